/*******************************************************************\
 Integer constants: reading and writing the values of constant
 expressions, powers and bit counts.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_ARITH_TOOLS_H
#define ZANDRIC_UTIL_ARITH_TOOLS_H

#include "mp_arith.h"

class exprt;
class typet;

// the value of an integer, bit-vector, enumeration or null-pointer
// constant; true on failure, with value untouched
bool to_integer(const exprt &expr, mp_integer &value);

// the constant of the type with value n, or nil when the type cannot
// hold it or has no integer constants
exprt from_integer(const mp_integer &n, const typet &type);

// base to the power exponent (exponent>=0); 0 to the power 0 is 1
mp_integer power(const mp_integer &base, const mp_integer &exponent);

// the smallest n>=1 with 2^n>=x
mp_integer address_bits(const mp_integer &x);

void mp_min(mp_integer &a, const mp_integer &b);
void mp_max(mp_integer &a, const mp_integer &b);

#endif
