/*******************************************************************\
 The expression simplifier: rewrites an expression in place into a
 simpler, equivalent one.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SIMPLIFY_EXPR_H
#define ZANDRIC_UTIL_SIMPLIFY_EXPR_H

#include "expr.h"

// true when the expression was left unchanged
bool simplify(exprt &expr);

#endif
