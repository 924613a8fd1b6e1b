/*******************************************************************\
 Rationals from and to constant expressions.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_RATIONAL_TOOLS_H
#define ZANDRIC_UTIL_RATIONAL_TOOLS_H

#include "rational.h"

class exprt;

// reads the value text of a constant: digits, or digits with one "." or
// "/"; true on failure, with r unchanged
bool to_rational(const exprt &expr, rationalt &r);

// no rational constants are written: always true (failure)
bool from_rational(const rationalt &r, exprt &expr);

#endif
