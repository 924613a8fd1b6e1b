// The start of the CEGAR loop: the control flow of the abstract program,
// one abstract instruction per concrete one with the same type, location
// and jump targets, and the first predicates, from the user or from the
// conditions of the assertions. The transition relations stay empty; the
// abstractor computes them.
#ifndef CEGAR_ABSTRACTOR_INITIAL_ABSTRACTION_H
#define CEGAR_ABSTRACTOR_INITIAL_ABSTRACTION_H

#include <vector>

#include <goto-programs/goto_functions.h>
#include <cegar/abstractor/predicates/predicates.h>
#include <util/message.h>
#include <cegar/base/concrete_model.h>

#include "abstract_model.h"

class initial_abstractiont: public messaget
{
public:
  initial_abstractiont() { }
  explicit initial_abstractiont(message_handlert &handler): messaget(handler) { }

  // For every concrete function, the abstract function of the same
  // identifier (created when missing) with the concrete type and
  // body-available flag, and the control flow of its body. Writes
  // "build_control_flow2 " and the identifier (or "no build_control_flow2 "
  // for a function without body) as a line to standard output.
  void build_control_flow(const goto_functionst &concrete, abstract_functionst &abstract);

  // Appends the abstract twins of the concrete instructions to abstract,
  // links them like the concrete ones and numbers the whole program.
  // Throws when a jump leaves the concrete program.
  void build_control_flow(const goto_programt &concrete, abstract_programt &abstract);

  // The atomic predicates of the assertions' conditions, new ones numbered
  // in the order of their set.
  void init_preds(const namespacet &ns, predicatest &predicates, const goto_programt &program);
  void init_preds(const namespacet &ns, predicatest &predicates,
                  const goto_functionst &goto_functions);
  void init_preds(const namespacet &ns, predicatest &predicates, const concrete_modelt &model);

  // The user's predicates, each in canonical form.
  void init_preds(const namespacet &ns, predicatest &predicates,
                  const std::vector<exprt> &initial_predicates);
};

#endif
