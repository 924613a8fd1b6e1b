/*******************************************************************\
 Exact rational numbers in lowest terms.
\*******************************************************************/
#include "rational.h"

#include <cassert>
#include <ostream>

#include "gcd.h"

// Keeps fractions exact by reducing after each arithmetic operator: the sign moves to the
// numerator and the common divisor is taken out, so 6/-4 becomes -3/2.
void rationalt::normalize()
{
  if(denominator.is_negative())
  {
    numerator.negate();
    denominator.negate();
  }

  mp_integer g = gcd(denominator, numerator);
  // A divisor of 0 arises when both parts are 0, and dividing by it must be avoided.
  if(g != 1 && g != 0)
  {
    numerator /= g;
    denominator /= g;
  }
}

void rationalt::same_denominator(rationalt &n)
{
  if(denominator == n.denominator)
    return;

  numerator *= n.denominator;
  n.numerator *= denominator;

  // The plain product serves, not the least common multiple: 1/4 and 1/6 become 6/24 and 4/24, and
  // their sum 10/24 is reduced to 5/12.
  mp_integer t = denominator * n.denominator;
  denominator = t;
  n.denominator = t;
}

rationalt &rationalt::operator+=(const rationalt &n)
{
  // same_denominator changes both sides, so it works on a copy; n may then be this rational too.
  rationalt t(n);
  same_denominator(t);
  numerator += t.numerator;
  normalize();
  return *this;
}

rationalt &rationalt::operator-=(const rationalt &n)
{
  rationalt t(n);
  same_denominator(t);
  numerator -= t.numerator;
  normalize();
  return *this;
}

rationalt &rationalt::operator*=(const rationalt &n)
{
  numerator *= n.numerator;
  denominator *= n.denominator;
  normalize();
  return *this;
}

rationalt &rationalt::operator/=(const rationalt &n)
{
  assert(!n.numerator.is_zero());
  // read n first: it may be this rational itself
  mp_integer n_numerator = n.numerator, n_denominator = n.denominator;
  numerator *= n_denominator;
  denominator *= n_numerator;
  normalize();
  return *this;
}

void rationalt::invert()
{
  // A zero numerator would become the denominator.
  assert(numerator != 0);
  numerator.swap(denominator);
}

rationalt inverse(const rationalt &r)
{
  rationalt tmp(r);
  tmp.invert();
  return tmp;
}

std::ostream &operator<<(std::ostream &out, const rationalt &r)
{
  out << r.numerator;
  if(r.denominator != 1)
    out << '/' << r.denominator;
  return out;
}
