/*******************************************************************\
 Quantifiers by instantiation. Each quantified expression stands for a
 fresh literal while the formula is built; before solving, every
 quantifier is tied to the conjunction ("forall") or disjunction
 ("exists") of its body instantiated over the values that the instance
 lists of all quantifiers name together.
\*******************************************************************/
#include "boolbv.h"

#include <cassert>
#include <set>

#include <util/replace_expr.h>

literalt boolbvt::convert_quantifier(const exprt &expr)
{
  if(expr.operands().size() != 3)
    return base_fallback(expr);

  const literalt l = prop.new_variable();
  quantifier_list.push_back(std::make_pair(expr, l));
  return l;
}

void boolbvt::post_process_quantifiers()
{
  if(quantifier_list.empty())
    return;

  std::set<exprt> instances;
  for(const auto &entry : quantifier_list)
    for(const exprt &instance : entry.first.op1().operands())
      instances.insert(instance);

  if(instances.empty())
    throw "post_process_quantifiers: no instances";

  // the list may grow while bodies are converted; those quantifiers are
  // taken in turn
  for(auto it = quantifier_list.begin(); it != quantifier_list.end(); it++)
  {
    const exprt quantifier = it->first;
    const literalt l = it->second;
    const exprt &bound = quantifier.op0();

    bvt instantiated;
    instantiated.reserve(instances.size());
    for(const exprt &instance : instances)
    {
      exprt value = instance;
      if(value.type() != bound.type())
        value.make_typecast(bound.type());

      exprt body = quantifier.op2();
      replace_expr(bound, value, body);
      instantiated.push_back(convert(body));
    }

    if(quantifier.id() == "forall")
      prop.set_equal(l, prop.land(instantiated));
    else if(quantifier.id() == "exists")
      prop.set_equal(l, prop.lor(instantiated));
    else
      assert(false);
  }
}
