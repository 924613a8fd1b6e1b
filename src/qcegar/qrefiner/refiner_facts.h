// What the refiner knows of the concrete program before it refines: the
// counters, the few-valued cells, the variables that position cells, the
// values of the variables where they are few and the program's
// allocations. All of it is a function of the
// concrete program, which preprocessing and unrolling have finished when
// the refiner is made and which the run does not change: it is found
// once, there, and only read afterwards. Each query is a question a value
// analysis of the whole program answers, so that one analysis can answer
// them all.
#ifndef VELMIRA_QCEGAR_QREFINER_REFINER_FACTS_H
#define VELMIRA_QCEGAR_QREFINER_REFINER_FACTS_H

#include <map>
#include <set>

#include <cegar/base/concrete_model.h>
#include <goto-programs/goto_functions.h>
#include <goto-programs/program_facts.h>
#include <util/find_symbols.h>
#include <util/mp_arith.h>
#include <util/namespace.h>

#include "counters.h"

namespace velmira
{

class refiner_factst
{
public:
  // the facts of a program without main: none
  refiner_factst() = default;
  // the facts of the model's main under the limits, the values of its
  // places those of the model's program facts, kept apart by the counters
  refiner_factst(concrete_modelt &model, const limitst &limits);

  // main's body, or null
  const goto_programt *main() const { return main_body; }

  // the values that the variable can have just before the instruction
  // where they are few (see program_facts.h), or null
  const std::set<exprt> *values(goto_programt::const_targett instruction,
                                const irep_idt &variable) const
  {
    return program_facts == nullptr ? nullptr : program_facts->values(instruction, variable);
  }
  // whether an execution may come to the instruction (false only where
  // the analysis found that none does)
  bool reached(goto_programt::const_targett instruction) const
  {
    return program_facts == nullptr || program_facts->reached(instruction);
  }
  // the analysis that answers values and reached, or null
  const program_factst *analysis() const { return program_facts; }
  // the most values the facts keep for a place
  unsigned max_values() const { return most_values; }
  // the program facts of main (see program_facts.h), or null; a path
  // through main is followed by their step
  const program_factst *program() const { return program_facts; }

  // the counters (see counters.h)
  const counterst &counters() const { return counters_found; }
  // the few-valued cells (see counters.h)
  const few_valuedt &few_valued() const { return few_valued_found; }

  // whether the variable positions cells of an array of Booleans, and of
  // an array of other cells (see cell_positions)
  bool positions_booleans(const irep_idt &id) const { return boolean_positions.count(id) != 0; }
  bool positions_others(const irep_idt &id) const { return integer_positions.count(id) != 0; }
  bool positions(const irep_idt &id) const
  {
    return positions_booleans(id) || positions_others(id);
  }

  // the program allocates (has a heap)
  bool heap() const { return allocating; }
  // the size in bytes of the object that the allocation at a location
  // number makes, -1 where it is not a constant (or there is none)
  mp_integer allocation_size(const mp_integer &location_number) const;

private:
  const goto_programt *main_body = nullptr;
  unsigned most_values = program_facts_limitst().max_values;
  few_valuedt few_valued_found;
  counterst counters_found;
  find_symbols_sett boolean_positions, integer_positions;
  const program_factst *program_facts = nullptr;
  bool allocating = false;
  std::map<mp_integer, mp_integer> allocation_sizes;
};

}

#endif
