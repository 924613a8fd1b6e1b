/*******************************************************************\
 Exact binary fixed-point numbers.
\*******************************************************************/
#include "fixedbv.h"

#include <cassert>

#include "arith_tools.h"
#include "std_expr.h"

fixedbv_spect::fixedbv_spect(const fixedbv_typet &type)
{
  integer_bits = type.get_integer_bits();
  width = type.get_width();
}

void fixedbvt::from_expr(const exprt &expr)
{
  spec = fixedbv_spect(to_fixedbv_type(expr.type()));
  // The bit string is read as two's complement: with 4 fraction bits, 11101000 gives v = -24, the
  // number -1.5.
  v = binary2integer(expr.get_string("value"), true);
}

exprt fixedbvt::to_expr() const
{
  // A default-constructed value has width 0 and so no bits to write; it needs a format first.
  assert(spec.width != 0);
  fixedbv_typet type;
  type.set_width(spec.width);
  type.set_integer_bits(spec.integer_bits);
  constant_exprt result(type);
  result.set_value(integer2binary(v, spec.width));
  return result;
}

void fixedbvt::from_integer(const mp_integer &n)
{
  v = n * power(2, spec.get_fraction_bits());
}

mp_integer fixedbvt::to_integer() const
{
  return v / power(2, spec.get_fraction_bits());
}

bool fixedbvt::operator==(int n) const
{
  // Scaling n up, rather than v down, keeps the test exact: 1.5 does not equal 1.
  return v == mp_integer(n) * power(2, spec.get_fraction_bits());
}

void fixedbvt::round(const fixedbv_spect &dest)
{
  unsigned old_fraction_bits = spec.get_fraction_bits();
  unsigned new_fraction_bits = dest.get_fraction_bits();

  if(old_fraction_bits < new_fraction_bits)
    v *= power(2, new_fraction_bits - old_fraction_bits);
  else if(old_fraction_bits > new_fraction_bits)
  {
    mp_integer p = power(2, old_fraction_bits - new_fraction_bits);
    mp_integer q, r;
    BigInt::div(v, p, q, r);
    // The remainder has the sign of v, so its magnitude is compared. Dropping 4 fraction bits from
    // v = -24 gives p = 16, q = -1, r = -8; 8 * 2 >= 16, so q becomes -2.
    if(r.is_negative())
      r.negate();
    // ties round away from zero
    if(r * 2 >= p)
    {
      // The sign comes from v because q may already be 0: v = -8 with p = 16 must give -1.
      if(v.is_negative())
        q -= 1;
      else
        q += 1;
    }
    v.swap(q);
  }

  spec = dest;
}

fixedbvt &fixedbvt::operator*=(const fixedbvt &other)
{
  fixedbv_spect old_spec = spec;

  // the exact product has the fraction bits of both factors
  v *= other.v;
  // Adding both widths and integer bits also adds the fraction bits. With 4 each, 1.5 * 1.5 is 24
  // * 24 = 576 with 8 fraction bits, which round turns into 36, or 2.25.
  spec.integer_bits += other.spec.integer_bits;
  spec.width += other.spec.width;

  round(old_spec);
  return *this;
}

fixedbvt &fixedbvt::operator/=(const fixedbvt &other)
{
  assert(!other.v.is_zero());
  // This cancels the scale of the divisor, so the quotient stays in this value's format.
  v *= power(2, other.spec.get_fraction_bits());
  v /= other.v;
  return *this;
}

std::string fixedbvt::format(const format_spect &format_spec) const
{
  unsigned fraction_bits = spec.get_fraction_bits();
  std::string result;

  mp_integer magnitude = v;
  if(magnitude.is_negative())
  {
    result += '-';
    magnitude.negate();
  }

  // v*10^F/2^F=v*5^F, the value with F decimal places
  std::string digits = integer2string(magnitude * power(5, fraction_bits), 10);
  // Leaves at least one digit before the point: v = 1 with 4 fraction bits gives 625, padded to
  // 00625 and printed as 0.0625.
  if(digits.size() <= fraction_bits)
    digits.insert(digits.begin(), fraction_bits + 1 - digits.size(), '0');

  std::size_t point = digits.size() - fraction_bits;
  result.append(digits, 0, point);

  std::string places = digits.substr(point);
  while(!places.empty() && places.back() == '0')
    places.pop_back();
  if(!places.empty())
    result += "." + places;

  if(result.size() < format_spec.min_width)
    result.insert(result.begin(), format_spec.min_width - result.size(), ' ');

  return result;
}
