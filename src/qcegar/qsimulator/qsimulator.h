// The interface of the simulators of the probabilistic loop: they decide
// whether the concrete program can follow an abstract path.
#ifndef VELMIRA_QCEGAR_QSIMULATOR_QSIMULATOR_H
#define VELMIRA_QCEGAR_QSIMULATOR_QSIMULATOR_H

#include <cegar/simulator/concrete_counterexample.h>
#include <qcegar/qabstractor/qabstract_model.h>
#include <qcegar/qmodelchecker/qabstract_counterexample.h>
#include <velmira/base/loop_component.h>

#include "qfail_info.h"

namespace velmira
{

class qsimulatort: public qloop_componentt
{
public:
  qsimulatort(const argst &_args, velmirat &_driver): qloop_componentt(_args, _driver) { }

  ~qsimulatort() override { }

  // True when the path is spurious, and then fail_info says where it
  // fails; false when it is genuine. The concrete counterexample is
  // cleared; the abstract one may lose relevance flags (path slicing).
  virtual bool do_simulation(const qabstract_modelt &model,
                             qabstract_counterexamplet &abstract_counterexample,
                             concrete_counterexamplet &concrete_counterexample,
                             qfail_infot &fail_info) = 0;
};

}

#endif
