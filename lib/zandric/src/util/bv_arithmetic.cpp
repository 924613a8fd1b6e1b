/*******************************************************************\
 Wrap-around arithmetic on bit-vector values of a given width and
 signedness.
\*******************************************************************/
#include "bv_arithmetic.h"

#include <cassert>
#include <cstdlib>
#include <ostream>

#include "arith_tools.h"
#include "std_expr.h"

// The type must be one of the two bit-vector kinds, and its width attribute is read as a decimal
// number.
void bv_spect::from_type(const typet &type)
{
  if(type.id() == "unsignedbv")
    is_signed = false;
  else if(type.id() == "signedbv")
    is_signed = true;
  else
    assert(0);

  width = static_cast<unsigned>(std::strtol(type.get("width").c_str(), nullptr, 10));
}

typet bv_spect::to_type() const
{
  bitvector_typet type(is_signed ? "signedbv" : "unsignedbv", width);
  return type;
}

mp_integer bv_spect::min_value() const
{
  // Tested first because width is unsigned: width - 1 would wrap to a huge exponent for width 0.
  if(width == 0)
    return 0; // a vector without bits holds only 0
  return is_signed ? -power(2, width - 1) : mp_integer(0);
}

mp_integer bv_spect::max_value() const
{
  if(width == 0)
    return 0;
  // For 8 bits this gives 127 signed and 255 unsigned.
  return is_signed ? power(2, width - 1) - 1 : power(2, width) - 1;
}

void bv_arithmetict::from_expr(const exprt &expr)
{
  assert(expr.is_constant());
  // Set before the value, as the signedness decides how the digits are read.
  spec = bv_spect(expr.type());
  value = binary2integer(expr.get_string("value"), spec.is_signed);
}

exprt bv_arithmetict::to_expr() const
{
  constant_exprt result(spec.to_type());
  result.set_value(integer2binary(value, spec.width));
  return result;
}

mp_integer bv_arithmetict::pack() const
{
  if(value >= 0)
    return value;
  // A signed 8-bit -1 becomes 255. One addition is enough because the value is expected to lie
  // within the format already.
  return value + power(2, spec.width);
}

// With 8 signed bits p is 256: 200 is at least half of p and becomes -56, while -300 leaves the
// remainder -44, is lifted to 212 and then lowered to -44 again. Unsigned, it would stay 212.
// Width 0 makes p equal to 1, so the result is 0.
void bv_arithmetict::adjust()
{
  mp_integer p = power(2, spec.width);
  value %= p;
  if(value.is_negative())
    value += p;

  if(spec.is_signed && value * 2 >= p)
    value -= p;
}

void bv_arithmetict::from_integer(const mp_integer &n)
{
  value = n;
  adjust();
}

// Reinterprets the number: a signed 8-bit -1 becomes 255 in 8 unsigned bits and 65535 in 16, and
// narrowing 300 to 8 unsigned bits gives 44.
void bv_arithmetict::change_spec(const bv_spect &s)
{
  spec = s;
  adjust();
}

bv_arithmetict &bv_arithmetict::operator+=(const bv_arithmetict &other)
{
  // Both sides must share one format. The sum is formed without a limit and wrapped afterwards, so
  // 250 + 10 gives 4 in 8 unsigned bits.
  assert(other.spec == spec);
  value += other.value;
  adjust();
  return *this;
}

bv_arithmetict &bv_arithmetict::operator-=(const bv_arithmetict &other)
{
  assert(other.spec == spec);
  value -= other.value;
  adjust();
  return *this;
}

bv_arithmetict &bv_arithmetict::operator*=(const bv_arithmetict &other)
{
  assert(other.spec == spec);
  value *= other.value;
  adjust();
  return *this;
}

bv_arithmetict &bv_arithmetict::operator/=(const bv_arithmetict &other)
{
  assert(other.spec == spec);

  if(other.value.is_zero())
    value = 0;
  else
  {
    value /= other.value;
    // Needed for the one signed quotient out of range: in 8 bits -128 / -1 is 128, which wraps to
    // -128.
    adjust();
  }

  return *this;
}

bv_arithmetict &bv_arithmetict::operator%=(const bv_arithmetict &other)
{
  assert(other.spec == spec);

  // a zero divisor leaves the dividend as it is
  if(!other.value.is_zero())
  {
    value %= other.value;
    adjust();
  }

  return *this;
}

// The format argument is ignored; the output is decimal.
std::string bv_arithmetict::format(const format_spect &) const
{
  return integer2string(value, 10);
}

void bv_arithmetict::print(std::ostream &out) const
{
  out << format(format_spect());
}

// Like the orderings below, this looks at the numbers and not at the formats: a signed -1 and an
// unsigned 255 of 8 bits differ although their bits agree.
bool operator==(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return a.get_value() == b.get_value();
}

bool operator!=(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return a.get_value() != b.get_value();
}

bool operator<(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return a.get_value() < b.get_value();
}

bool operator<=(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return a.get_value() <= b.get_value();
}

bool operator>(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return a.get_value() > b.get_value();
}

bool operator>=(const bv_arithmetict &a, const bv_arithmetict &b)
{
  return a.get_value() >= b.get_value();
}

bool operator==(const bv_arithmetict &a, int n)
{
  return a.value == n;
}
