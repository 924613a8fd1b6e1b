// The transition refiner: checks each abstract transition of a failing
// prefix on its own, asking a SAT solver whether the concrete instruction
// can take the abstract from-state to the abstract to-state. A transition
// that it cannot take gets a constraint in the instruction's transition
// relation, so that the model checker never takes it again. The other way
// to refine, new predicates along the prefix, is the subclasses'
// refine_prefix; refine runs both in the order prefix_first gives, until
// one of them changes the abstract model.
#ifndef CEGAR_REFINER_TRANSITION_REFINER_H
#define CEGAR_REFINER_TRANSITION_REFINER_H

#include <solvers/flattening/bv_pointers.h>

#include "refiner.h"
#include "transition_cache.h"

class transition_refinert: public refinert
{
public:
  explicit transition_refinert(const argst &args, bool _prefix_first = false):
      refinert(args), prefix_first(_prefix_first)
  {
  }
  ~transition_refinert() override { }

  // False when a constraint or a predicate was added. When neither way
  // changes anything, prints the failing prefix and the predicates to
  // standard output and throws "refinement failure".
  bool refine(predicatest &predicates, abstract_modelt &abstract_model,
              const fail_infot &fail_info) override;

  // the predicate refinement: false when a predicate was added
  virtual bool refine_prefix(predicatest &predicates, abstract_modelt &abstract_model,
                             const fail_infot &fail_info) = 0;

  // Checks every transition between consecutive states of the failing
  // prefix (loop markers skipped; a state whose relevant flag is clear is
  // no from-state, the state after it is): false when some check added a
  // constraint.
  virtual bool check_transitions(predicatest &predicates, abstract_modelt &abstract_model,
                                 const fail_infot &fail_info);

  // True when a constraint was added for the transition; by the kind of
  // the from-step's concrete instruction. flag is not used.
  virtual bool check_transition(const predicatest &predicates, const abstract_stept &from_step,
                                const abstract_stept &to_step, bool &flag);

  // An assignment-like instruction: its equation with the from-values of
  // the predicates it reads before it and the to-values of those it
  // defines after it. A spurious transition gets the clause that excludes
  // the conflicting values.
  virtual bool check_assignment_transition(const predicatest &predicates,
                                           const abstract_stept &from_step,
                                           const abstract_stept &to_step);

  // A goto or assumption: whether its condition (negated at a goto not
  // taken) can hold under the from-values. A condition decided by the
  // from-values becomes a cube of the goto's "bp_schoose" or an
  // assumption's constraint.
  virtual bool check_guarded_transition(const predicatest &predicates,
                                        const abstract_stept &from_step,
                                        const abstract_stept &to_step);

  // Under cube the goto's condition is always false (branch: the jump was
  // taken) or always true (branch false): cube joins operand 1 or operand
  // 0 of the relation's single "bp_schoose".
  virtual void constrain_goto_transition(abstract_transition_relationt &relation, const exprt &cube,
                                         bool branch);

  // Under cube the assumption fails: appends the negated cube.
  virtual void constrain_assume_transition(abstract_transition_relationt &relation,
                                           const exprt &cube);

  // chooses the order of the two ways to refine
  bool prefix_first;
  // the transitions found feasible so far
  transition_cachet transition_cache;

protected:
  // A state with the instruction it was taken at; the walks over prefixes
  // pass over anything else, like loop markers.
  static bool checkable(const abstract_stept &step) { return step.is_state() && step.has_pc; }

  // Solves the check of one transition: a feasible one is cached ("Transition
  // is OK", false), an infeasible one is reported ("Transition is spurious,
  // refining", true). Throws "unexpected result from dec_solve()" otherwise.
  bool transition_spurious(bv_pointerst &solver, const abstract_stept &from_step,
                           const abstract_stept &to_step);
};

#endif
