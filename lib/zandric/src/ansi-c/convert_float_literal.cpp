/*******************************************************************\
 Floating constants as exact constants.
\*******************************************************************/
#include "c_literals.h"

#include <cassert>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/ieee_float.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

#include "c_types.h"

static bool is_suffix_letter(char c)
{
  return c == 'f' || c == 'F' || c == 'l' || c == 'L';
}

// Decimal digits of a significand that are kept. The rounding of a
// value to a binary format can depend on a digit only so far down as
// the exact midpoints between neighbouring values of the format reach:
// about 11,500 significant digits for the 128-bit format, fewer for
// the others. Beyond that the digits only tell whether the rest is
// zero, which one last digit 1 keeps.
static const std::size_t max_significant_digits = 20000;

// Leaves a long significand with at most max_significant_digits + 1
// digits of the same rounding, and tells how many digits went from
// its end. Converting the digits costs time that grows with the square
// of their number, so a million-digit constant would take seconds.
static void shorten_significand(std::string &digits, std::size_t &dropped)
{
  std::size_t first = 0;
  while(first < digits.size() && digits[first] == '0')
    first++;
  digits.erase(0, first);
  dropped = 0;
  if(digits.size() <= max_significant_digits)
    return;

  const bool rest_is_zero =
    digits.find_first_not_of('0', max_significant_digits) == std::string::npos;
  dropped = digits.size() - max_significant_digits;
  digits.resize(max_significant_digits);
  if(!rest_is_zero)
  {
    // a digit below the kept ones: the value lies strictly between the
    // kept digits and the next number of as many digits
    digits += '1';
    dropped--;
  }
}

// The exponent of a decimal floating constant, an optional sign and
// digits. One of more than 18 digits is beyond every format, whatever
// the significand of a constant in a file of a size that can be read:
// it stands as 10^18 with its sign, for the conversions to saturate.
static BigInt decimal_exponent(const std::string &text)
{
  const std::size_t sign = (!text.empty() && text[0] == '-') ? 1 : 0;
  std::size_t first = sign;
  while(first < text.size() && text[first] == '0')
    first++;
  if(text.size() - first <= 18)
    return string2integer(text, 10);
  BigInt huge = power(BigInt(10), BigInt(18));
  if(sign != 0)
    huge.negate();
  return huge;
}

void parse_float(const std::string &src, BigInt &significand, BigInt &exponent, bool &is_float,
                 bool &is_long)
{
  std::size_t p = 0;
  const std::size_t n = src.size();

  std::string str_whole;
  while(p < n && src[p] != '.' && src[p] != 'e' && src[p] != 'E' && !is_suffix_letter(src[p]))
    str_whole += src[p++];

  if(p < n && src[p] == '.')
    p++;

  std::string str_fraction;
  while(p < n && src[p] != 'e' && src[p] != 'E' && !is_suffix_letter(src[p]))
    str_fraction += src[p++];

  if(p < n && (src[p] == 'e' || src[p] == 'E'))
    p++;
  if(p < n && src[p] == '+')
    p++;

  std::string str_exponent;
  while(p < n && !is_suffix_letter(src[p]))
    str_exponent += src[p++];

  is_float = false;
  is_long = false;
  for(; p < n; p++)
  {
    if(src[p] == 'f' || src[p] == 'F')
      is_float = true;
    else if(src[p] == 'l' || src[p] == 'L')
      is_long = true;
  }

  std::string digits = str_whole + str_fraction;
  // the digits left out at the end, which raise the exponent
  std::size_t dropped = 0;
  if(digits.size() > max_significant_digits)
    shorten_significand(digits, dropped);
  significand = digits.empty() ? BigInt(0) : string2integer(digits, 10);

  exponent = str_exponent.empty() ? BigInt(0) : decimal_exponent(str_exponent);
  exponent -= BigInt(static_cast<long>(str_fraction.size()));
  exponent += BigInt(static_cast<long>(dropped));
}

// significand * 10^exponent in a fixed-point format of the given width
// with the given number of fraction bits, rounded down. A value beyond
// the range of the format saturates at its end, as the floating-point
// formats overflow to infinity, and exponents far outside the range are
// decided without computing their power, so that 1e999999999 is cheap.
static BigInt fixed_point_value(const BigInt &significand, const BigInt &exponent, unsigned width,
                                unsigned fraction_bits)
{
  if(significand.is_zero() || width == 0)
    return BigInt(0);

  const BigInt half = power(BigInt(2), BigInt(static_cast<long>(width - 1)));
  const BigInt largest = half - BigInt(1);
  const BigInt smallest = -half;
  const bool negative = significand < 0;

  BigInt value = significand * power(BigInt(2), BigInt(static_cast<long>(fraction_bits)));

  if(exponent >= 0)
  {
    // 10^width alone is beyond every value of the format
    if(exponent >= BigInt(static_cast<long>(width)))
      return negative ? smallest : largest;
    value *= power(BigInt(10), exponent);
  }
  else
  {
    // a divisor with more decimal digits than the value leaves less
    // than one unit, which rounds down to 0 or -1
    BigInt magnitude = value;
    if(negative)
      magnitude.negate();
    if(-exponent > BigInt(static_cast<long>(magnitude.digits(10))))
      return negative ? BigInt(-1) : BigInt(0);

    // integer division, rounding down
    BigInt divisor = power(BigInt(10), -exponent);
    BigInt quotient = value / divisor;
    if(value < 0 && quotient * divisor != value)
      quotient -= 1;
    value = quotient;
  }

  if(value > largest)
    return largest;
  if(value < smallest)
    return smallest;
  return value;
}

void convert_float_literal(const std::string &src, exprt &dest)
{
  BigInt significand, exponent;
  bool is_float, is_long;
  parse_float(src, significand, exponent, is_float, is_long);

  dest = exprt("constant");
  dest.set("#cformat", src);

  if(is_float)
    dest.type() = float_type();
  else if(is_long)
    dest.type() = long_double_type();
  else
    dest.type() = double_type();

  if(config.ansi_c.use_fixed_for_float)
  {
    const fixedbv_typet &type = static_cast<const fixedbv_typet &>(dest.type());
    unsigned width = type.get_width();
    unsigned fraction_bits =
      type.find("integer_bits").is_nil() ? width - width / 2 : type.get_fraction_bits();

    dest.set("value",
             integer2binary(fixed_point_value(significand, exponent, width, fraction_bits), width));
  }
  else
  {
    assert(dest.type().id() == "floatbv");
    ieee_floatt a(ieee_float_spect(to_floatbv_type(dest.type())));
    a.rounding_mode = ieee_floatt::ROUND_TO_EVEN;
    a.from_base10(significand, exponent);
    dest.set("value", integer2binary(a.pack(), a.spec.width()));
  }
}
