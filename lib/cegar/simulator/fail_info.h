// What a simulation that found an abstract counterexample spurious tells
// the refiner: the failing prefix of the path, the whole path, the
// condition at which the concrete simulation became infeasible, and for
// the loop-detecting simulation the loops it summarised.
#ifndef CEGAR_SIMULATOR_FAIL_INFO_H
#define CEGAR_SIMULATOR_FAIL_INFO_H

#include <cassert>
#include <list>
#include <map>

#include <cegar/modelchecker/abstract_counterexample.h>
#include <goto-programs/goto_program.h>
#include <util/expr.h>
#include <util/std_code.h>

class fail_infot
{
public:
  typedef std::list<abstract_stept> stepst;

  // one loop of the counterexample summarised by closed forms in an
  // induction parameter
  class induction_infot
  {
  public:
    // ordered by location number, so that the recurrence predicates come in
    // program order whatever the addresses of the instructions are
    struct location_less
    {
      bool operator()(const goto_programt::const_targett &a,
                      const goto_programt::const_targett &b) const
      {
        if(a->location_number != b->location_number)
          return a->location_number < b->location_number;
        return &*a < &*b;
      }
    };
    typedef std::map<goto_programt::const_targett, code_assignt, location_less> instructionst;
    typedef std::map<goto_programt::const_targett, exprt, location_less> recurrencest;

    induction_infot():
        parameter(static_cast<const exprt &>(get_nil_irep())), parameter_is_variable(false)
    {
    }

    // equations of a variable and its closed form, in program names, one
    // per entry of recurrences in its key order
    std::list<exprt> recurrence_predicates;
    // per location of an assignment of the loop, the assignment of the
    // closed form (nil for a variable without one)
    instructionst instructions;
    // per location whose variable really changes in the loop, its
    // recurrence predicate
    recurrencest recurrences;
    // stands for the number of iterations
    exprt parameter;
    // an induction variable of the program rather than a fresh symbol
    bool parameter_is_variable;
    // the loop head, the step after it and the last step of the loop
    abstract_programt::targett head_pc, body_pc, tail_pc;
    // the steps before, inside and after the loop markers
    stepst prefix_steps, loop_steps, suffix_steps;
  };

  fail_infot():
      guard(static_cast<const exprt &>(get_nil_irep())), use_invariants(false),
      warn_on_failure(true)
  {
  }

  // the failing prefix: the steps of the simulated path up to and including
  // the one at which the simulation became infeasible
  stepst steps;
  // every step of the simulated path
  stepst all_steps;
  // the condition of the instruction at which the simulation failed
  exprt guard;
  // the failure was found on the equation in which loops are summarised
  bool use_invariants;
  // the weakest-precondition refiner warns when it cannot refute the path
  bool warn_on_failure;
  // one per summarised loop with recurrence predicates, in the order in
  // which the loops end
  std::list<induction_infot> induction_infos;

  abstract_stept &last_step()
  {
    assert(!steps.empty());
    return steps.back();
  }
};

#endif
