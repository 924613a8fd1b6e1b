// The decision procedure of one probe of a simulator: the bit-vector
// flattening with pointers over a SAT checker that the object owns, so that
// a probe is one object, created, filled with set_to, solved with dec_solve
// and destroyed; nothing of it survives into the next probe.
//
// The checker is the first base and is therefore built before the
// flattening over it and destroyed after it. The message sender shared with
// the flattening starts with verbosity 10 and no handler; the user sets both
// before dec_solve.
#ifndef VELMIRA_QCEGAR_QSIMULATOR_DEC_SIMULATOR_SAT_DEC_H
#define VELMIRA_QCEGAR_QSIMULATOR_DEC_SIMULATOR_SAT_DEC_H

#include <string>

#include <solvers/flattening/bv_pointers.h>
#include <solvers/sat/satcheck.h>

class simulator_sat_dect: public satcheck_wrappert, public bv_pointerst
{
public:
  simulator_sat_dect();
  ~simulator_sat_dect() override;

  // "Bit vector SAT"
  virtual std::string description();
};

#endif
