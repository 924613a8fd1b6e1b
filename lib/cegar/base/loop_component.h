/*******************************************************************\
 The base of the components of the loops (abstractors, model
 checkers, simulators, refiners): each is a message sender built from
 one bundle of arguments, the run's message handler, its namespace and
 its concrete model. Header only.
\*******************************************************************/
#ifndef CEGAR_BASE_LOOP_COMPONENT_H
#define CEGAR_BASE_LOOP_COMPONENT_H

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

#endif
