/*******************************************************************\
 Greatest common divisor of arbitrary-precision integers.
\*******************************************************************/
#include "gcd.h"

#include <cassert>

mp_integer gcd(const mp_integer &a_in, const mp_integer &b_in)
{
  mp_integer a(a_in), b(b_in);
  if(a.is_negative())
    a.negate();
  if(b.is_negative())
    b.negate();

  if(a == 1 || b == 1)
    return 1;
  if(a == b)
    return a;

  // Euclid's algorithm
  while(!b.is_zero())
  {
    mp_integer tmp_b(b);
    // The remainder is smaller than b, so the loop ends. For 12 and 18 the pairs are (18, 12),
    // (12, 6) and (6, 0), giving 6; a zero b leaves a as the result.
    b = a % b;
    assert(b < tmp_b);
    a.swap(tmp_b);
  }

  assert(!a.is_negative());
  return a;
}
