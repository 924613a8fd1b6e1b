// The simulators of the CEGAR mode decide whether an abstract
// counterexample can happen in the concrete program.
#ifndef CEGAR_SIMULATOR_SIMULATOR_H
#define CEGAR_SIMULATOR_SIMULATOR_H

#include <cegar/abstractor/abstract_model.h>
#include <cegar/modelchecker/abstract_counterexample.h>
#include <cegar/abstractor/predicates/predicates.h>
#include <cegar/base/loop_component.h>

#include "concrete_counterexample.h"
#include "fail_info.h"

class simulatort: public loop_componentt
{
public:
  explicit simulatort(const argst &args): loop_componentt(args) { }
  ~simulatort() override { }

  // True when the path is impossible in the concrete program (fail_info
  // filled), false when it is possible (concrete_counterexample filled).
  virtual bool is_spurious(const predicatest &predicates, const abstract_modelt &abstract_model,
                           abstract_counterexamplet &abstract_counterexample,
                           concrete_counterexamplet &concrete_counterexample,
                           fail_infot &fail_info) = 0;
};

#endif
