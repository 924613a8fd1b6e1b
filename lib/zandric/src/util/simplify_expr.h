/*******************************************************************\
 The expression simplifier: rewrites an expression in place into a
 simpler, equivalent one.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SIMPLIFY_EXPR_H
#define ZANDRIC_UTIL_SIMPLIFY_EXPR_H

#include "expr.h"

class namespacet;

// true when the expression was left unchanged
bool simplify(exprt &expr);

// the same, with the sizes behind pointers to symbol types (a struct named
// by its tag) taken from their definitions in the namespace, so that the
// offsets of arithmetic on such pointers fold too
bool simplify(exprt &expr, const namespacet &ns);

#endif
