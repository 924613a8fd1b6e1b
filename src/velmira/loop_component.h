/*******************************************************************\
 The bases of the components of the loops (abstractors, model
 checkers, simulators, refiners): each is a message sender built from
 one bundle of arguments, the run's message handler, its namespace and
 its concrete model. The probabilistic components also keep the driver,
 through which they read their options, and add a hook for their lines
 of the final report. Header only, so that the components need no
 library of the driver.
\*******************************************************************/
#ifndef VELMIRA_VELMIRA_LOOP_COMPONENT_H
#define VELMIRA_VELMIRA_LOOP_COMPONENT_H

#include <ostream>

#include <util/message.h>
#include <util/namespace.h>

#include "concrete_model.h"

class loop_componentt: public messaget
{
public:
  struct argst
  {
    argst(message_handlert &_message_handler, const namespacet &_ns,
          concrete_modelt &_concrete_model):
        message_handler(_message_handler),
        ns(_ns), concrete_model(_concrete_model)
    {
    }

    message_handlert &message_handler;
    const namespacet &ns;
    concrete_modelt &concrete_model;
  };

  explicit loop_componentt(const argst &args):
      messaget(args.message_handler), ns(args.ns), concrete_model(args.concrete_model)
  {
  }

  ~loop_componentt() override { }

protected:
  const namespacet &ns;
  concrete_modelt &concrete_model;
};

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
