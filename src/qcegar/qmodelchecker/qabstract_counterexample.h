// An abstract counterexample: a path through the abstraction of the
// program, from an initial state to the state chosen for refinement.
#ifndef VELMIRA_QCEGAR_QMODELCHECKER_QABSTRACT_COUNTEREXAMPLE_H
#define VELMIRA_QCEGAR_QMODELCHECKER_QABSTRACT_COUNTEREXAMPLE_H

#include "qabstract_state.h"

#include <iosfwd>
#include <list>

class qabstract_counterexamplet
{
public:
  // A list: iterators to steps stay valid while others come and go, and
  // the path can be walked backwards.
  typedef std::list<qabstract_stept> stepst;
  stepst steps;

  // Step n, counting from 0; with n the number of steps, the end.  n must
  // not exceed the number of steps.
  stepst::const_iterator get_step_nr(unsigned n) const;
};

// Every step in order, nothing before or after.
std::ostream &operator<<(std::ostream &out, const qabstract_counterexamplet &counterexample);

#endif
