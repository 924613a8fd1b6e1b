/*
 * Both functions walk the step list forward from its first step, so finding step n takes n
 * increments and printing follows the path's order.
 */
#include "qabstract_counterexample.h"

#include <cassert>
#include <ostream>

qabstract_counterexamplet::stepst::const_iterator
qabstract_counterexamplet::get_step_nr(unsigned n) const
{
  stepst::const_iterator it = steps.begin();
  for(; n > 0; n--)
  {
    assert(it != steps.end());
    ++it;
  }
  return it;
}

std::ostream &operator<<(std::ostream &out, const qabstract_counterexamplet &counterexample)
{
  for(const qabstract_stept &step : counterexample.steps)
    out << step;
  return out;
}
