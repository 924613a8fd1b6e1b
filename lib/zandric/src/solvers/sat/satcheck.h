/*******************************************************************\
 The SAT back ends used by default.
\*******************************************************************/
#ifndef ZANDRIC_SAT_SATCHECK_H
#define ZANDRIC_SAT_SATCHECK_H

#include "satcheck_minisat2.h"

typedef satcheck_minisat_simpt satcheckt;
typedef satcheck_minisatt satcheck_no_simplifiert;

// Owns one SAT checker of the default kind. As the first base of a
// decision procedure that flattens onto its own checker, it makes the
// checker exist before the flattening is built over it and outlive it.
struct satcheck_wrappert
{
  satcheck_minisat_simpt satcheck;
};

#endif
