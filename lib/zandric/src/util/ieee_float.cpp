/*******************************************************************\
 Exact IEEE-754 binary floating point of any fraction and exponent
 width, computed on arbitrary-precision integers.
\*******************************************************************/
#include "ieee_float.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "arith_tools.h"
#include "std_expr.h"

static mp_integer pow2(const mp_integer &n)
{
  return power(2, n);
}

// The format

void ieee_float_spect::from_type(const floatbv_typet &type)
{
  unsigned width = type.get_width();
  f = type.get_f();
  assert(f != 0);
  assert(f < width);
  e = width - f - 1;
}

floatbv_typet ieee_float_spect::to_type() const
{
  floatbv_typet result;
  result.set_f(f);
  result.set_width(width());
  return result;
}

mp_integer ieee_float_spect::bias() const
{
  return pow2(e - 1) - 1;
}

mp_integer ieee_float_spect::max_exponent() const
{
  return pow2(e) - 1;
}

mp_integer ieee_float_spect::max_fraction() const
{
  return pow2(f) - 1;
}

// Special values

void ieee_floatt::make_NaN()
{
  NaN_flag = true;
  infinity_flag = false;
  sign = false;
  exponent = 0;
  fraction = 0;
}

// Every infinity is kept in the form that unpack gives it (all-ones
// exponent, zero fraction), so that no test on the stored exponent and
// fraction can mistake it for a finite value.
void ieee_floatt::make_infinity(bool negative)
{
  NaN_flag = false;
  infinity_flag = true;
  sign = negative;
  exponent = spec.max_exponent();
  fraction = 0;
}

// Bit patterns

void ieee_floatt::unpack(const mp_integer &bits)
{
  assert(spec.f != 0);
  assert(spec.e != 0);

  mp_integer tmp(bits);
  fraction = tmp % pow2(spec.f);
  tmp /= pow2(spec.f);
  mp_integer biased = tmp % pow2(spec.e);
  tmp /= pow2(spec.e);
  sign = !tmp.is_zero();

  NaN_flag = infinity_flag = false;

  if(biased == spec.max_exponent())
  {
    if(!fraction.is_zero())
      make_NaN();
    else
      make_infinity(sign);
  }
  else if(biased.is_zero() && fraction.is_zero())
    exponent = 0;
  else if(biased.is_zero())
    exponent = mp_integer(1) - spec.bias(); // subnormal
  else
  {
    fraction += pow2(spec.f); // the hidden bit
    exponent = biased - spec.bias();
  }
}

mp_integer ieee_floatt::pack() const
{
  mp_integer result = 0;

  if(sign)
    result += pow2(spec.e + spec.f);

  if(NaN_flag)
    result += spec.max_exponent() * pow2(spec.f) + 1;
  else if(infinity_flag)
    result += spec.max_exponent() * pow2(spec.f);
  else if(fraction.is_zero() && exponent.is_zero())
  {
    // a signed zero
  }
  else if(fraction < pow2(spec.f))
    result += fraction; // subnormal
  else
  {
    result += fraction - pow2(spec.f);
    result += (exponent + spec.bias()) * pow2(spec.f);
  }

  return result;
}

void ieee_floatt::from_float(float value)
{
  static_assert(sizeof(float) == sizeof(std::uint32_t));
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  spec = ieee_float_spect::single_precision();
  unpack(mp_integer(static_cast<unsigned long long>(bits)));
}

void ieee_floatt::from_double(double value)
{
  static_assert(sizeof(double) == sizeof(std::uint64_t));
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  spec = ieee_float_spect::double_precision();
  unpack(mp_integer(static_cast<unsigned long long>(bits)));
}

double ieee_floatt::to_double() const
{
  ieee_floatt d(*this);
  d.rounding_mode = ROUND_TO_EVEN;
  d.change_spec(ieee_float_spect::double_precision());
  const std::uint64_t bits = d.pack().to_ulong();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Expressions

void ieee_floatt::from_expr(const exprt &expr)
{
  assert(expr.is_constant());
  spec.from_type(to_floatbv_type(expr.type()));
  unpack(binary2integer(expr.get_string("value"), false));
}

exprt ieee_floatt::to_expr() const
{
  constant_exprt result(spec.to_type());
  result.set_value(integer2binary(pack(), spec.width()));
  return result;
}

// Rounding

void ieee_floatt::divide_and_round(mp_integer &dividend, const mp_integer &divisor)
{
  mp_integer remainder = dividend % divisor;
  dividend /= divisor;

  if(remainder.is_zero())
    return;

  switch(rounding_mode)
  {
  case ROUND_TO_EVEN:
  {
    // compare the remainder with half the divisor without losing the
    // half of an odd divisor
    int c = (remainder * 2).compare(divisor);
    if(c > 0 || (c == 0 && (dividend % 2) != 0))
      dividend += 1;
  }
  break;

  case ROUND_TO_ZERO: break;

  case ROUND_TO_PLUS_INF:
    if(!sign)
      dividend += 1;
    break;

  case ROUND_TO_MINUS_INF:
    if(sign)
      dividend += 1;
    break;

  default: assert(false);
  }
}

void ieee_floatt::align()
{
  if(NaN_flag)
  {
    exponent = 0;
    fraction = 0;
    sign = false;
    return;
  }

  if(infinity_flag)
  {
    make_infinity(sign);
    return;
  }

  if(fraction.is_negative())
  {
    sign = !sign;
    fraction.negate();
  }

  if(fraction.is_zero())
  {
    exponent = 0;
    return;
  }

  // the shift that brings the fraction into [2^f, 2^(f+1))
  const mp_integer bits = static_cast<unsigned long long>(fraction.bit_length());
  mp_integer s = bits - (spec.f + 1);

  const mp_integer bias = spec.bias();
  const mp_integer biased = exponent + s + bias;

  if(biased >= spec.max_exponent())
  {
    overflow();
    return;
  }

  if(biased <= 0)
    s = (mp_integer(1) - bias) - exponent; // subnormal at the smallest exponent

  exponent += s;

  if(s > 0)
  {
    // Far below the rounding position every shift gives a zero quotient
    // with a remainder below one half, so a shift of bits+2 rounds alike.
    mp_integer divisor = s > bits + 2 ? pow2(bits + 2) : pow2(s);
    divide_and_round(fraction, divisor);

    if(fraction == pow2(spec.f + 1))
    {
      fraction = pow2(spec.f);
      exponent += 1;
      // rounding up may carry out of the largest binade
      if(exponent + bias >= spec.max_exponent())
      {
        overflow();
        return;
      }
    }
  }
  else if(s < 0)
    fraction *= pow2(-s);

  if(fraction.is_zero())
    exponent = 0;
}

// A result too large for the format: infinity, unless the rounding mode
// rounds toward zero for this sign, which gives the largest finite value.
void ieee_floatt::overflow()
{
  bool to_largest = rounding_mode == ROUND_TO_ZERO ||
    (rounding_mode == ROUND_TO_PLUS_INF && sign) || (rounding_mode == ROUND_TO_MINUS_INF && !sign);

  if(!to_largest)
  {
    make_infinity(sign);
    return;
  }

  infinity_flag = false;
  fraction = pow2(spec.f + 1) - 1;
  exponent = spec.max_exponent() - 1 - spec.bias();
}

// Keeps the remainder of a truncated division as a sticky bit below the
// last quotient bit (the value fraction*2^(exponent-f) is unchanged but
// for that bit), so that the rounding in align sees that the exact value
// lies above the truncated quotient.
static void keep_sticky(mp_integer &fraction, mp_integer &exponent, const mp_integer &remainder)
{
  if(remainder.is_zero())
    return;
  fraction.shift_left(1);
  fraction += 1;
  exponent -= 1;
}

void ieee_floatt::from_integer(const mp_integer &n)
{
  NaN_flag = infinity_flag = sign = false;
  exponent = spec.f;
  fraction = n;
  align();
}

void ieee_floatt::from_base10(const mp_integer &significand, const mp_integer &exponent10)
{
  NaN_flag = infinity_flag = false;
  sign = significand < 0;
  fraction = significand;
  if(sign)
    fraction.negate();

  if(fraction.is_zero())
  {
    exponent = 0;
    return;
  }

  // Decimal exponents far outside the range of the format overflow or
  // underflow whatever the significand; they are clamped to a value that
  // rounds alike, so that a literal such as 1e999999999 stays cheap.
  mp_integer e10(exponent10);
  const mp_integer upper = spec.bias() / 3 + 3;
  const mp_integer digits10 = static_cast<unsigned long long>(fraction.bit_length() / 3 + 1);
  const mp_integer lower = -(digits10 + (spec.bias() + spec.f + 1) / 3 + 2);
  if(e10 > upper)
    e10 = upper;
  else if(e10 < lower)
    e10 = lower;

  exponent = e10 + spec.f;

  if(e10 < 0)
  {
    // 2^e extra bits carry the precision that the quotient needs
    assert(spec.e <= 24);
    const unsigned extra = 1u << spec.e;
    fraction.shift_left(extra);
    exponent -= extra;
    mp_integer divisor = power(5, -e10);
    mp_integer remainder;
    BigInt::div(fraction, divisor, fraction, remainder);
    keep_sticky(fraction, exponent, remainder);
  }
  else if(e10 > 0)
    fraction *= power(5, e10);

  align();
}

void ieee_floatt::build(const mp_integer &mantissa, const mp_integer &exponent2)
{
  NaN_flag = infinity_flag = false;
  sign = mantissa < 0;
  fraction = mantissa;
  if(sign)
    fraction.negate();
  exponent = exponent2 + spec.f;
  align();
}

void ieee_floatt::change_spec(const ieee_float_spect &dest)
{
  if(NaN_flag)
  {
    spec = dest;
    make_NaN();
    return;
  }

  if(infinity_flag)
  {
    spec = dest;
    make_infinity(sign);
    return;
  }

  bool old_sign = sign;
  mp_integer m = fraction;
  if(sign)
    m.negate();
  mp_integer x = exponent - spec.f;
  spec = dest;
  build(m, x);

  // a zero keeps its sign
  if(m.is_zero())
    sign = old_sign;
}

// Arithmetic

ieee_floatt &ieee_floatt::operator+=(const ieee_floatt &_other)
{
  assert(_other.spec == spec);
  ieee_floatt other(_other);

  if(other.NaN_flag)
    make_NaN();
  if(NaN_flag)
    return *this;

  if(infinity_flag)
  {
    if(other.infinity_flag && sign != other.sign)
      make_NaN();
    return *this;
  }

  if(other.infinity_flag)
  {
    make_infinity(other.sign);
    return *this;
  }

  // bring both to the smaller exponent
  if(exponent > other.exponent)
  {
    fraction *= pow2(exponent - other.exponent);
    exponent = other.exponent;
  }
  else if(exponent < other.exponent)
  {
    other.fraction *= pow2(other.exponent - exponent);
    other.exponent = exponent;
  }

  assert(exponent == other.exponent);

  mp_integer sum = sign ? -fraction : fraction;
  sum += other.sign ? -other.fraction : other.fraction;

  if(sum.is_zero())
  {
    // An exact zero sum of operands of opposite signs is +0, or -0 when
    // rounding toward minus infinity; of two zeros of one sign it keeps
    // that sign.
    if(sign != other.sign)
      sign = rounding_mode == ROUND_TO_MINUS_INF;
    fraction = 0;
  }
  else
  {
    sign = sum.is_negative();
    if(sign)
      sum.negate();
    fraction.swap(sum);
  }

  align();
  return *this;
}

ieee_floatt &ieee_floatt::operator-=(const ieee_floatt &other)
{
  ieee_floatt tmp(other);
  tmp.negate();
  return *this += tmp;
}

ieee_floatt &ieee_floatt::operator*=(const ieee_floatt &other)
{
  assert(other.spec.f == spec.f);

  if(other.NaN_flag)
    make_NaN();
  if(NaN_flag)
    return *this;

  bool result_sign = sign != other.sign;

  if(!infinity_flag && !other.infinity_flag)
  {
    exponent += other.exponent - spec.f;
    fraction *= other.fraction;
    sign = result_sign;
    align();
  }
  else if(is_zero() || other.is_zero())
    make_NaN();
  else
    make_infinity(result_sign);

  return *this;
}

ieee_floatt &ieee_floatt::operator/=(const ieee_floatt &other)
{
  assert(other.spec.f == spec.f);

  if(NaN_flag)
    return *this;

  if(other.NaN_flag)
  {
    make_NaN();
    return *this;
  }

  // the sign of a quotient is the exclusive or of the signs
  bool result_sign = sign != other.sign;

  if(infinity_flag)
  {
    if(other.infinity_flag)
      make_NaN();
    else
      make_infinity(result_sign);
    return *this;
  }

  if(other.is_zero())
  {
    if(is_zero())
      make_NaN();
    else
      make_infinity(result_sign);
    return *this;
  }

  if(other.infinity_flag || is_zero())
  {
    exponent = 0;
    fraction = 0;
    sign = result_sign;
    return *this;
  }

  // Scale the dividend by 2^(2f), or more when it is a subnormal with
  // fewer bits than the divisor, so that the quotient has at least f+3
  // bits: the rounding then sees every bit it needs.
  unsigned long long shift = 2 * static_cast<unsigned long long>(spec.f);
  unsigned long long needed = spec.f + 3 + other.fraction.bit_length();
  if(fraction.bit_length() + shift < needed)
    shift = needed - fraction.bit_length();

  exponent -= other.exponent;
  fraction.shift_left(shift);
  exponent += spec.f;
  exponent -= shift;

  mp_integer remainder;
  BigInt::div(fraction, other.fraction, fraction, remainder);
  keep_sticky(fraction, exponent, remainder);

  sign = result_sign;
  align();
  return *this;
}

// Comparison, integers and text

void ieee_floatt::extract(mp_integer &m, mp_integer &e2) const
{
  assert(!fraction.is_zero());
  m = fraction;
  e2 = exponent - spec.f;
  while((m % 2) == 0)
  {
    m.shift_right(1);
    e2 += 1;
  }
}

mp_integer ieee_floatt::to_integer() const
{
  if(NaN_flag || infinity_flag || is_zero())
    return 0;

  mp_integer r = fraction;
  mp_integer x = exponent - spec.f;

  if(x < 0)
  {
    mp_integer shift = -x;
    if(mp_integer(static_cast<unsigned long long>(r.bit_length())) <= shift)
      return 0;
    r.shift_right(shift.to_ulong());
  }
  else
    r *= pow2(x);

  if(sign)
    r.negate();

  return r;
}

std::string ieee_floatt::format(const format_spect &format_spec) const
{
  std::string result;

  if(sign)
    result += '-';

  if(NaN_flag || infinity_flag)
  {
    if(!sign)
      result += '+';
    result += NaN_flag ? "NaN" : "inf";
  }
  else if(fraction.is_zero() && exponent.is_zero())
    result += '0';
  else
  {
    mp_integer m, x;
    extract(m, x);

    if(x >= 0)
      result += integer2string(m * pow2(x), 10);
    else
    {
      // m*2^x = m*5^l/10^l with l=-x decimal places
      mp_integer l = -x;
      m *= power(5, l);

      if(l > format_spec.precision)
      {
        mp_integer D = power(10, l - format_spec.precision);
        mp_integer remainder;
        BigInt::div(m, D, m, remainder);
        if(remainder * 2 >= D)
          m += 1; // halves round up
        l = format_spec.precision;
      }

      std::string digits = integer2string(m, 10);
      std::size_t places = l.to_ulong();
      if(digits.size() <= places)
        digits.insert(digits.begin(), places + 1 - digits.size(), '0');
      digits.insert(digits.end() - static_cast<std::ptrdiff_t>(places), '.');
      result += digits;
    }
  }

  if(result.size() < format_spec.min_width)
    result.insert(result.begin(), format_spec.min_width - result.size(), ' ');

  return result;
}

void ieee_floatt::print(std::ostream &out) const
{
  out << format(format_spect());
}

bool operator<(const ieee_floatt &a, const ieee_floatt &b)
{
  if(a.NaN_flag || b.NaN_flag)
    return false;

  // Infinities and zeros are ordered by their flags and signs, not by the
  // stored exponent: a zero keeps exponent 0, which lies above the
  // exponent of every value below 1.
  if(a.infinity_flag || b.infinity_flag)
  {
    if(a.infinity_flag && b.infinity_flag)
      return a.sign && !b.sign;
    return a.infinity_flag ? a.sign : !b.sign;
  }

  bool a_zero = a.is_zero(), b_zero = b.is_zero();
  if(a_zero && b_zero)
    return false;
  if(a_zero)
    return !b.sign;
  if(b_zero)
    return a.sign;

  if(a.sign != b.sign)
    return a.sign;

  if(a.exponent != b.exponent)
    return a.sign ? a.exponent > b.exponent : a.exponent < b.exponent;

  return a.sign ? a.fraction > b.fraction : a.fraction < b.fraction;
}

bool operator<=(const ieee_floatt &a, const ieee_floatt &b)
{
  if(a.NaN_flag || b.NaN_flag)
    return false;

  if(a.is_zero() && b.is_zero())
    return true;

  if(a.infinity_flag == b.infinity_flag && a.sign == b.sign && a.exponent == b.exponent &&
     a.fraction == b.fraction)
    return true;

  return a < b;
}

bool operator>(const ieee_floatt &a, const ieee_floatt &b)
{
  return b < a;
}

bool operator>=(const ieee_floatt &a, const ieee_floatt &b)
{
  return b <= a;
}

bool operator==(const ieee_floatt &a, const ieee_floatt &b)
{
  // a NaN equals nothing, not even itself
  if(a.NaN_flag || b.NaN_flag)
    return false;

  if(a.infinity_flag || b.infinity_flag)
    return a.infinity_flag && b.infinity_flag && a.sign == b.sign;

  if(a.is_zero() && b.is_zero())
    return true;

  return a.exponent == b.exponent && a.fraction == b.fraction && a.sign == b.sign;
}

bool operator!=(const ieee_floatt &a, const ieee_floatt &b)
{
  return !(a == b);
}

bool operator==(const ieee_floatt &a, int n)
{
  ieee_floatt other(a.spec);
  other.from_integer(n);
  return a == other;
}

bool ieee_equal(const ieee_floatt &a, const ieee_floatt &b)
{
  assert(a.spec == b.spec);

  if(a.NaN_flag || b.NaN_flag)
    return false;
  if(a.is_zero() && b.is_zero())
    return true;
  if(a.infinity_flag && b.infinity_flag)
    return a.sign == b.sign;
  return a == b;
}

bool ieee_not_equal(const ieee_floatt &a, const ieee_floatt &b)
{
  assert(a.spec == b.spec);

  if(a.NaN_flag || b.NaN_flag)
    return true;
  if(a.is_zero() && b.is_zero())
    return false;
  if(a.infinity_flag && b.infinity_flag)
    return a.sign != b.sign;
  return a != b;
}
