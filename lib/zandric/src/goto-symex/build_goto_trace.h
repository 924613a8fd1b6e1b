/*******************************************************************\
 Reading a goto trace out of a solved SSA equation: the steps on the
 path of the model, up to the first assertion that the model violates.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_BUILD_GOTO_TRACE_H
#define ZANDRIC_GOTO_SYMEX_BUILD_GOTO_TRACE_H

#include <solvers/prop/prop_conv.h>

#include "goto_trace.h"
#include "symex_target_equation.h"

// appends to the trace, numbered from 1, every step whose guard holds in
// the model of the decision procedure, except the hidden assignments;
// the first assertion that fails in the model ends the trace
void build_goto_trace(const symex_target_equationt &target, const prop_convt &prop_conv,
                      goto_tracet &goto_trace);

#endif
