// The decision-diagram operation library: every MTBDD computation of the
// system goes through these DD_ functions over the package's ADDs.
#ifndef VELMIRA_DD_H
#define VELMIRA_DD_H

#include "dd_abstr.h"
#include "dd_basics.h"
#include "dd_cudd.h"
#include "dd_export.h"
#include "dd_info.h"
#include "dd_matrix.h"
#include "dd_term.h"
#include "dd_vars.h"

#endif
