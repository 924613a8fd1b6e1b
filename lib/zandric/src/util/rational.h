/*******************************************************************\
 Exact rational numbers in lowest terms.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_RATIONAL_H
#define ZANDRIC_UTIL_RATIONAL_H

#include <iosfwd>

#include "mp_arith.h"

class rationalt
{
public:
  mp_integer numerator;
  mp_integer denominator;

  rationalt(): numerator(0), denominator(1) { }
  rationalt(const mp_integer &n): numerator(n), denominator(1) { }
  rationalt(const mp_integer &n, const mp_integer &d): numerator(n), denominator(d) { }

  // a positive denominator and no common divisor
  void normalize();
  // brings this and n to one denominator, changing both
  void same_denominator(rationalt &n);

  rationalt &operator+=(const rationalt &n);
  rationalt &operator-=(const rationalt &n);
  rationalt &operator*=(const rationalt &n);
  rationalt &operator/=(const rationalt &n);

  // swaps numerator and denominator without normalising
  void invert();
};

rationalt inverse(const rationalt &r);

std::ostream &operator<<(std::ostream &out, const rationalt &r);

#endif
