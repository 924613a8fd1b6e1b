/*******************************************************************\
 The concrete program of the abstraction-refinement loop: the goto
 functions after inlining (one "main" that holds every instruction)
 with its value-set analysis, its invariant propagation and the facts
 of its values. The driver fills it during preprocessing; the
 components of the loop read it.
\*******************************************************************/
#ifndef CEGAR_BASE_CONCRETE_MODEL_H
#define CEGAR_BASE_CONCRETE_MODEL_H

#include <optional>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <goto-programs/invariant_propagation.h>
#include <goto-programs/program_facts.h>
#include <pointer-analysis/value_set_analysis.h>

class concrete_modelt
{
public:
  explicit concrete_modelt(const namespacet &_ns):
      value_set_analysis(_ns), invariant_propagation(_ns, value_set_analysis), ns(_ns)
  {
  }

  goto_functionst goto_functions;
  // an instruction list beside the functions; the driver leaves it empty
  goto_programt goto_program;
  value_set_analysist value_set_analysis;
  invariant_propagationt invariant_propagation;
  // the namespace both analyses were built over
  const namespacet &ns;

  // The facts of the values of main's places (see program_facts.h) under
  // the tool's limits, computed once, at the first call, on the program
  // as preprocessing left it; with states kept apart by split_by (the
  // refiner's counters) and the limits, which the first call fixes for
  // every later one. Knows nothing without a main.
  const program_factst &program_facts(const std::vector<program_facts_splitt> &split_by = {},
                                      const program_facts_limitst &limits = {})
  {
    if(!facts)
    {
      auto main = goto_functions.function_map.find("main");
      if(main == goto_functions.function_map.end())
        facts.emplace();
      else
      {
        main->second.body.number_locations();
        facts.emplace(ns, main->second.body, limits, split_by);
      }
    }
    return *facts;
  }

private:
  std::optional<program_factst> facts;
};

#endif
