/*******************************************************************\
 Integer constants: reading and writing the values of constant
 expressions, powers and bit counts.
\*******************************************************************/
#include "arith_tools.h"

#include <cassert>

#include "expr.h"

// Returns true on failure, in which case value is untouched, and false once value is set. Of the
// pointer constants only NULL has a value.
bool to_integer(const exprt &expr, mp_integer &value)
{
  if(!expr.is_constant())
    return true;

  const std::string &text = expr.get_string(exprt::ID_value());
  const irep_idt &type_id = expr.type().id();

  if(type_id == "pointer")
  {
    if(text != "NULL")
      return true;
    value = 0;
    return false;
  }
  else if(type_id == "integer" || type_id == "natural" || type_id == "c_enum")
  {
    value = string2integer(text, 10);
    return false;
  }
  else if(type_id == "unsignedbv")
  {
    value = binary2integer(text, false);
    return false;
  }
  else if(type_id == "signedbv")
  {
    value = binary2integer(text, true);
    return false;
  }

  return true;
}

// Gives nil when the type cannot take n: a negative natural, a bool other than 0 or 1, or a type
// not listed, such as a pointer or c_enum.
exprt from_integer(const mp_integer &n, const typet &type)
{
  exprt result(exprt::ID_constant(), type);
  const irep_idt &type_id = type.id();

  if(type_id == "integer")
  {
    result.set(exprt::ID_value(), integer2string(n, 10));
    return result;
  }
  else if(type_id == "natural")
  {
    if(n >= 0)
    {
      result.set(exprt::ID_value(), integer2string(n, 10));
      return result;
    }
  }
  else if(type_id == "unsignedbv" || type_id == "signedbv")
  {
    result.set(exprt::ID_value(), integer2binary(n, bv_width(type)));
    return result;
  }
  else if(type_id == "bool")
  {
    if(n == 0 || n == 1)
    {
      result.make_bool(n == 1);
      return result;
    }
  }

  result.make_nil();
  return result;
}

mp_integer power(const mp_integer &base, const mp_integer &exponent)
{
  assert(exponent >= 0);

  // Tested before the base, so 0 to the power 0 is 1.
  if(exponent.is_zero())
    return 1;

  if(base == 2 && exponent.is_ulong())
  {
    mp_integer result = 1;
    result.shift_left(exponent.to_ulong());
    return result;
  }

  // The bases 0, 1 and -1 are settled before the assertion below, so their exponents may exceed 64
  // bits.
  if(base.is_zero() || base == 1)
    return base;

  if(base == -1)
    return (exponent % 2) == 0 ? 1 : -1;

  // Square and multiply over the bits of the exponent, highest first.  Any
  // other base to an exponent beyond 64 bits has no representation.
  assert(exponent.is_ulong());
  const unsigned long long e = exponent.to_ulong();
  mp_integer result = 1;
  // Leading zero bits only square 1. For 3 to the power 5 (101) the result goes 3, 9, then 81 * 3
  // = 243.
  for(unsigned bit = 64; bit-- > 0;)
  {
    result *= result;
    if((e >> bit) & 1)
      result *= base;
  }
  return result;
}

// The bits needed to number x objects, at least 1 even for x of 0 or 1. For x = 8, y is 7 and the
// result 3; for x = 9, y is 8 and the result 4.
mp_integer address_bits(const mp_integer &x)
{
  if(x <= 2)
    return 1;
  // 2^n>=x exactly when 2^n>x-1, that is n is the bit length of x-1
  mp_integer y = x - 1;
  return static_cast<unsigned long long>(y.bit_length());
}

// Updates a in place, so a running minimum can be kept in it.
void mp_min(mp_integer &a, const mp_integer &b)
{
  if(b < a)
    a = b;
}

void mp_max(mp_integer &a, const mp_integer &b)
{
  if(b > a)
    a = b;
}
