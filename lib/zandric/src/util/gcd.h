/*******************************************************************\
 Greatest common divisor of arbitrary-precision integers.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_GCD_H
#define ZANDRIC_UTIL_GCD_H

#include "mp_arith.h"

// the greatest common divisor of |a| and |b|; gcd(0, 0) is 0
mp_integer gcd(const mp_integer &a, const mp_integer &b);

#endif
