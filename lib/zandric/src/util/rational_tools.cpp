/*******************************************************************\
 Rationals from and to constant expressions.
\*******************************************************************/
#include "rational_tools.h"

#include "arith_tools.h"
#include "expr.h"

// Reads a constant's text by splitting its digits at one "." or "/" and combining the two halves
// with exact arithmetic. No sign is accepted, and r is assigned only at the end, once nothing can
// fail.
bool to_rational(const exprt &expr, rationalt &r)
{
  if(expr.id() != "constant")
    return true;

  const std::string &value = expr.get_string("value");

  std::string first, second;
  char separator = 0;

  for(char c : value)
  {
    if(c >= '0' && c <= '9')
      (separator == 0 ? first : second) += c;
    else if((c == '.' || c == '/') && separator == 0)
      separator = c;
    else
      return true;
  }

  rationalt result(string2integer(first, 10));

  if(separator == '.')
  {
    rationalt places(string2integer(second, 10));
    // The divisor comes from the digit count, so leading zeros matter: "1.05" adds 5/100 and
    // "1.25" adds 25/100, giving 5/4.
    places /= rationalt(power(10, static_cast<unsigned long long>(second.size())));
    result += places;
  }
  else if(separator == '/')
  {
    mp_integer d = string2integer(second, 10);
    // a zero denominator has no value
    if(d.is_zero())
      return true;
    result /= rationalt(d);
  }

  r = result;
  return false;
}

bool from_rational(const rationalt &, exprt &)
{
  return true;
}
