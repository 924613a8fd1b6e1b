// Where a spurious abstract path fails, as the simulator found it: the path
// up to the failing step, the whole simulated path, the condition of the
// failing step's instruction and the predicate literals asserted there,
// both over program variables. The strategy refiner counts the steps to
// find the failing step and discovers new predicates in the guard and in
// the constraint.
#ifndef VELMIRA_QCEGAR_QSIMULATOR_QFAIL_INFO_H
#define VELMIRA_QCEGAR_QSIMULATOR_QFAIL_INFO_H

#include <list>

#include <qcegar/qmodelchecker/qabstract_state.h>
#include <util/expr.h>

class qfail_infot
{
public:
  typedef std::list<qabstract_stept> stepst;

  // copies of the path's steps from the first up to and including the
  // failing one, which is the last
  stepst steps;
  // a copy of every step of the simulated path
  stepst trace;
  // the condition of the failing step's instruction (a goto's negated when
  // the failing equation step's guard is false); the instruction's guard
  // as it stands (true or nil) for other instructions
  exprt guard;
  // the conjunction of the predicates asserted at the failing step, each
  // negated where its value is false, in ascending predicate number; true
  // when there is none
  exprt constraint;
};

#endif
