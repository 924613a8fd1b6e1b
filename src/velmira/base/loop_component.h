/*******************************************************************\
 The base of the probabilistic components of the loop: a loop
 component (cegar/base/loop_component.h) that also keeps the driver,
 through which it reads its options, and adds a hook for its lines of
 the final report. Header only.
\*******************************************************************/
#ifndef VELMIRA_BASE_LOOP_COMPONENT_H
#define VELMIRA_BASE_LOOP_COMPONENT_H

#include <ostream>

#include <cegar/base/loop_component.h>

namespace velmira
{

class velmirat;

class qloop_componentt: public loop_componentt
{
public:
  qloop_componentt(const argst &_args, velmirat &_driver):
      loop_componentt(_args), driver(_driver), args(_args)
  {
  }

  // the component's lines of the final report
  virtual void print_statistics(std::ostream &) { }

  // the driver and the arguments the component was built from (the output
  // of the model writers builds its writer from them)
  velmirat &driver;
  argst args;
};

}

#endif
