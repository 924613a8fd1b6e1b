// The base of the quantitative model checkers of the loop: a component of
// the loop whose pass over an abstract model fills the results that the
// refiners read.
#ifndef VELMIRA_GAMECHECKER_QMODELCHECKER_H
#define VELMIRA_GAMECHECKER_QMODELCHECKER_H

#include <qcegar/qabstractor/qabstract_model.h>
#include <velmira/base/loop_component.h>

#include "qresults.h"

namespace velmira
{

class qmodelcheckert: public qloop_componentt, public qresultst
{
public:
  qmodelcheckert(const argst &_args, velmirat &_driver): qloop_componentt(_args, _driver) { }

  // one pass over the abstract model of the iteration
  virtual void do_modelchecking(qabstract_modelt &model) = 0;
};

}

#endif
