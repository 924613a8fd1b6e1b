/*
 * Finds the valuations of the marked variables by solving, reading off their values and adding a
 * clause that rules these out, then solving again on the same solver. All variables have to be
 * marked before prop_solve, which takes their number once at the start. The receivers are
 * optional, and each one that is set gets every model.
 */
#include "satqe_satcheck.h"

#include <cassert>
#include <iostream>

#include <cadical.hpp>

#include <util/i2string.h>

void satqe_satcheckt::quantify(literalt l)
{
  assert(!l.sign());
  important_variables.push_back(l.var_no());
}

void satqe_satcheckt::freeze_important_variables()
{
  // The solver has to know the variables before one can be frozen. The frozen index survives
  // between calls, so each round handles just the variables not yet done.
  add_variables();
  for(; frozen < important_variables.size(); frozen++)
  {
    const unsigned v = important_variables[frozen];
    if(v != 0 && v < no_variables())
      on_solver([v](CaDiCaL::Solver &s) { s.freeze(int(v)); });
  }
}

void satqe_satcheckt::restart()
{
  important_variables.clear();
  frozen = 0;
  cube_set = nullptr;
  second_cube_set = nullptr;
  models = nullptr;
  activation = const_literal(true);
}

void satqe_satcheckt::freeze(literalt l)
{
  if(l.is_constant())
    return;
  add_variables();
  on_solver([&l](CaDiCaL::Solver &s) { s.freeze(int(l.var_no())); });
}

propt::resultt satqe_satcheckt::prop_solve()
{
  print(6, i2string(no_variables()) + " variables, " + i2string(no_clauses()) + " clauses");

  const std::size_t n = important_variables.size();
  const cubest::bitvt stars(n, false);
  cubest::bitvt bits(n, false);
  // Each round overwrites every entry. With no important variable the clause stays empty, so the
  // first model already ends an enumeration that has no activation literal.
  bvt clause(n);

  while(true)
  {
    freeze_important_variables();

    const resultt result = satcheck_minisat_baset::prop_solve();

    if(result == P_SATISFIABLE)
    {
      std::cout << '.' << std::flush;

      // The clause takes the opposite of each value: for a true and b false the bits are 10 and
      // the clause is "not a, or b".
      for(std::size_t i = 0; i < n; i++)
      {
        const unsigned v = important_variables[i];
        assert(v < no_variables());
        const literalt positive(v, false);
        switch(l_get(positive).get_value())
        {
        case tvt::TV_TRUE:
          bits.set(i, true);
          clause[i] = !positive;
          break;
        case tvt::TV_FALSE:
          bits.set(i, false);
          clause[i] = positive;
          break;
        default: assert(false);
        }
      }

      if(cube_set != nullptr)
        cube_set->insert(stars, bits);
      if(second_cube_set != nullptr)
        second_cube_set->insert(stars, bits);
      if(models != nullptr)
        models->push_back(bits);

      // false in exactly this projection (under the activation literal)
      if(activation.is_true())
        lcnf(clause);
      else
      {
        bvt guarded = clause;
        guarded.push_back(!activation);
        lcnf(guarded);
      }
    }
    else if(result == P_UNSATISFIABLE)
    {
      std::cout << '\n';
      return P_UNSATISFIABLE;
    }
    else
      return P_ERROR;
  }
}
