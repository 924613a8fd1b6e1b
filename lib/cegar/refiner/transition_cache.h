// The transitions of abstract counterexamples that the transition refiner
// found feasible: a transition is the concrete instruction of its
// from-state with the values that the from-state gives the predicates the
// instruction reads and the values that the to-state gives those it
// defines. Feasibility never changes with the predicates, and an entry
// names its own predicate sets, so entries are never removed.
#ifndef CEGAR_REFINER_TRANSITION_CACHE_H
#define CEGAR_REFINER_TRANSITION_CACHE_H

#include <cstddef>
#include <map>
#include <unordered_set>

#include <cegar/modelchecker/abstract_counterexample.h>
#include <goto-programs/goto_program.h>

class transition_cachet
{
public:
  class entryt
  {
  public:
    // the concrete instruction of the from-step's abstract instruction
    goto_programt::const_targett pc;
    // predicate number -> the from-step's value, for each predicate the
    // instruction reads
    typedef std::map<unsigned, bool> valuest;
    valuest from_values;
    // predicate number -> the to-step's value, for each predicate the
    // instruction defines
    valuest to_values;

    void build(const abstract_stept &from_step, const abstract_stept &to_step);

    bool operator==(const entryt &other) const
    {
      return &*pc == &*other.pc && from_values == other.from_values && to_values == other.to_values;
    }
  };

  // The instruction's identity with the sizes of the two maps: no walk
  // over the maps, which are compared only within a bucket.
  struct entry_hasht
  {
    std::size_t operator()(const entryt &entry) const
    {
      return reinterpret_cast<std::size_t>(&*entry.pc) ^ entry.from_values.size() ^
        entry.to_values.size();
    }
  };

  bool in_cache(const abstract_stept &from_step, const abstract_stept &to_step) const;
  void insert(const abstract_stept &from_step, const abstract_stept &to_step);

  std::size_t size() const { return cache.size(); }

protected:
  typedef std::unordered_set<entryt, entry_hasht> cachet;
  cachet cache;
};

#endif
