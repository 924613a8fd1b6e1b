// Values of the predicates after an instruction from their weakest
// preconditions.
#include "abstractor_wp.h"

#include <list>

#include <cegar/abstractor/predicates/build_equation.h>

// Finds how an instruction changes each predicate by comparing it with its weakest precondition
// from build_equation. The result is true when some new value is nil, which tells a caller that
// the values alone are not exact.
bool abstract_values(const namespacet &ns, concrete_modelt &concrete_model,
                     goto_programt::const_targett c_pc, const predicatest &predicates,
                     abstract_transition_relationt &relation, symex_target_equationt &equation,
                     std::vector<exprt> &curr, std::vector<exprt> &next)
{
  std::list<exprt> constraints;
  std::vector<exprt> wp;
  build_equation(ns, predicates, concrete_model, c_pc, constraints, equation, curr, next, wp);

  for(unsigned i = 0; i < predicates.size(); i++)
  {
    // For x := x + 1, y > 0 is its own precondition and loses any entry from an earlier pass,
    // while x > 0 becomes x + 1 > 0 and is recorded.
    if(wp[i] == predicates[i])
      relation.values.erase(i);
    else
    {
      relation.values[i] = abstractort::get_value(i, predicates, wp[i]);
      relation.to_predicates.insert(i);
    }
  }

  for(const auto &value : relation.values)
    if(value.second.is_nil())
      return true;
  return false;
}

void abstractor_wpt::pred_abstract_block(goto_programt::const_targett c_pc,
                                         const predicatest &predicates,
                                         abstract_transition_relationt &relation)
{
  symex_target_equationt equation(ns);
  std::vector<exprt> curr, next;
  // The result is ignored: this variant leaves nil values as arbitrary.
  abstract_values(ns, concrete_model, c_pc, predicates, relation, equation, curr, next);
}
