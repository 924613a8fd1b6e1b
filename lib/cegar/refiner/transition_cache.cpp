// Entries of the cache of feasible transitions.
#include "transition_cache.h"

#include <cassert>

namespace
{
// Keeps only the listed predicates, so steps that differ elsewhere give equal maps: for numbers 1
// and 4 and values false, true, true, false, false, dest becomes 1 to true and 4 to false.
void record_values(const abstract_transition_relationt::predicate_sett &numbers,
                   const abstract_stept &step, transition_cachet::entryt::valuest &dest)
{
  // Without this a second build of the same entry would keep old keys.
  dest.clear();
  for(unsigned nr : numbers)
  {
    assert(nr < step.predicate_values.size());
    dest[nr] = step.predicate_values[nr];
  }
}
} // namespace

// Both predicate sets come from the from-step's instruction; to_step contributes nothing but its
// values.
void transition_cachet::entryt::build(const abstract_stept &from_step,
                                      const abstract_stept &to_step)
{
  const abstract_codet &code = from_step.pc->code;
  pc = code.concrete_pc;
  record_values(code.transition_relation.from_predicates, from_step, from_values);
  record_values(code.transition_relation.to_predicates, to_step, to_values);
}

bool transition_cachet::in_cache(const abstract_stept &from_step,
                                 const abstract_stept &to_step) const
{
  entryt entry;
  entry.build(from_step, to_step);
  return cache.find(entry) != cache.end();
}

void transition_cachet::insert(const abstract_stept &from_step, const abstract_stept &to_step)
{
  entryt entry;
  entry.build(from_step, to_step);
  cache.insert(entry);
}
