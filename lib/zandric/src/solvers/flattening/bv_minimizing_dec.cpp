/*******************************************************************\
 The minimizing bit-vector decision procedure.
\*******************************************************************/
#include "bv_minimizing_dec.h"

#include <cassert>

#include <util/arith_tools.h>
#include <util/mp_arith.h>

bool bv_minimizing_dect::minimize(const std::set<exprt> &symbols)
{
  bvt assumptions;

  for(const exprt &s : symbols)
  {
    print(6, "Minimizing... ");

    assert(s.type().id() == "unsignedbv");

    unsigned width;
    if(boolbv_get_width(s.type(), width))
      assert(false);

    mp_integer value = 0;

    for(unsigned b = width; b-- > 0;)
    {
      literalt l;
      if(literal(s, b, l) || l.is_constant())
        continue;

      // try the bit as 0
      assumptions.push_back(satcheck.lnot(l));

      if(satcheck.l_get(l).is_false())
        continue; // 0 already in the current model

      satcheck.set_assumptions(assumptions);
      if(satcheck.prop_solve() != propt::P_UNSATISFIABLE)
        continue; // a model with the bit 0 exists and is the current one

      // the bit must be 1; solving again restores a model
      assumptions.back() = l;
      value += power(2, b);
      satcheck.set_assumptions(assumptions);
      const propt::resultt result = satcheck.prop_solve();
      assert(result != propt::P_UNSATISFIABLE);
      (void)result;
    }

    print(6, s.get_string("identifier") + " = " + integer2string(value, 10));
  }

  return true;
}
