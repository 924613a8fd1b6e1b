/*******************************************************************\
 The SAT back ends used by default.
\*******************************************************************/
#ifndef ZANDRIC_SAT_SATCHECK_H
#define ZANDRIC_SAT_SATCHECK_H

#include "satcheck_minisat2.h"

typedef satcheck_minisat_simpt satcheckt;
typedef satcheck_minisatt satcheck_no_simplifiert;

#endif
