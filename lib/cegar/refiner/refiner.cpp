// Predicates of one expression at one abstract instruction.
#include "refiner.h"

#include <set>

#include <cegar/abstractor/predicates/discover_predicates.h>

// Puts the predicates that occur in an expression into one of the two predicate sets of an
// abstract instruction, as numbered entries of the shared predicate set.
void refinert::add_predicates(abstract_programt::targett pc, predicatest &predicates,
                              const exprt &expr, bool &changed, wheret where)
{
  std::set<exprt> found;
  discover_predicates(expr, found, ns);

  abstract_transition_relationt &relation = pc->code.transition_relation;
  abstract_transition_relationt::predicate_sett &dest =
    where == FROM ? relation.from_predicates : relation.to_predicates;
  // Compared below, as a predicate already in the set must not cause re-abstraction.
  const std::size_t old_size = dest.size();

  for(const exprt &predicate : found)
    dest.insert(predicates.lookup(predicate));

  if(dest.size() > old_size)
  {
    changed = true;
    pc->code.re_abstract = true;
  }
}
