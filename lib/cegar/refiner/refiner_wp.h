// The weakest-precondition refiner: it carries the failing condition of a
// spurious counterexample backwards along the failing prefix, through the
// weakest precondition of every assignment and the conditions of the
// branches taken, and gives every instruction on the way the predicates
// of the precondition after it (to-predicates) and before it
// (from-predicates). Loops that the simulation summarised are walked with
// their closed forms, and their recurrence predicates are then proved by
// induction over the iteration count: the steps before the loop with the
// predicates for zero iterations, one iteration from n to n + 1, and the
// steps after the loop.
//
// The lifting refiner adds no predicates: it refines by transition
// constraints only.
#ifndef CEGAR_REFINER_REFINER_WP_H
#define CEGAR_REFINER_REFINER_WP_H

#include <list>
#include <map>
#include <set>

#include "transition_refiner.h"

class refiner_wpt: public transition_refinert
{
public:
  typedef std::list<fail_infot::induction_infot> induction_stackt;
  typedef std::map<abstract_programt::targett, std::set<exprt>, abstract_programt::target_less>
    induction_predicatest;

  explicit refiner_wpt(const argst &args, bool _prefix_first = false):
      transition_refinert(args, _prefix_first)
  {
  }
  ~refiner_wpt() override { }

  // the backward walk, after its message
  bool refine_prefix(predicatest &predicates, abstract_modelt &abstract_model,
                     const fail_infot &fail_info) override;

  // The backward walk over fail_info.steps from its failing condition:
  // false when some instruction received a predicate. A prefix of one
  // step gives its instruction the condition's predicates as
  // from-predicates; an empty one does nothing.
  virtual bool refine_prefix_async(predicatest &predicates, abstract_modelt &abstract_model,
                                   const fail_infot &fail_info);

  // The induction over every summarised loop of fail_info, after a walk
  // that added predicates through the summaries.
  virtual void add_induction_predicates(const fail_infot &fail_info,
                                        abstract_modelt &abstract_model, predicatest &predicates);

  // Hands the hook the assignments of the iteration count: zero at the
  // head of each loop whose count is a fresh symbol, one more at its tail.
  virtual void add_induction_transitions(const fail_infot &fail_info,
                                         abstract_modelt &abstract_model, predicatest &predicates);

  // One assignment of an iteration count for the instruction at pc; does
  // nothing here.
  virtual void add_induction_instruction(abstract_programt::targett pc, exprt &code,
                                         abstract_modelt &abstract_model, predicatest &predicates);

  // When the innermost loop of the stack has a recurrence for c_pc: code
  // becomes its summarised assignment, whose right-hand side is replaced
  // by an arbitrary value ("loop$", the variable's identifier, "_" and the
  // depth of the stack), loop_condition becomes the recurrence conjoined
  // with it, and the result is true. Otherwise false, nothing changed.
  static bool get_instruction(goto_programt::const_targett c_pc,
                              const induction_stackt &induction_stack, codet &code,
                              exprt &loop_condition);

  // Pushes the summary of the loop that ends at the LOOP_END step c_it of
  // fail_info.steps, the one whose tail is the state just before c_it.
  // False, and nothing pushed, when the loop has no summary.
  static bool push_induction_info(const fail_infot &fail_info,
                                  fail_infot::stepst::const_iterator c_it, induction_stackt &stack);

  // the recurrence of c_pc in the innermost summary of the stack
  static bool get_recurrence(goto_programt::const_targett c_pc, const induction_stackt &stack,
                             exprt &recurrence);

  // both maps hold a (maybe empty) entry at both positions
  void initialize_from_to_predicates(abstract_programt::targett head_pc,
                                     abstract_programt::targett tail_pc);

  // per loop head and tail of the last induction, the induction
  // predicates of the state before and after the instruction
  induction_predicatest from_induction_predicates;
  induction_predicatest to_induction_predicates;
};

class refiner_liftert: public refiner_wpt
{
public:
  explicit refiner_liftert(const argst &args, bool _prefix_first = false):
      refiner_wpt(args, _prefix_first)
  {
  }
  ~refiner_liftert() override { }

  // only the message: no predicates
  bool refine_prefix(predicatest &predicates, abstract_modelt &abstract_model,
                     const fail_infot &fail_info) override;
};

#endif
