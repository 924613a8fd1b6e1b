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
  return c=='f' || c=='F' || c=='l' || c=='L';
}

void parse_float(
  const std::string &src,
  BigInt &significand,
  BigInt &exponent,
  bool &is_float,
  bool &is_long)
{
  std::size_t p=0;
  const std::size_t n=src.size();

  std::string str_whole;
  while(p<n && src[p]!='.' && src[p]!='e' && src[p]!='E' && !is_suffix_letter(src[p]))
    str_whole+=src[p++];

  if(p<n && src[p]=='.')
    p++;

  std::string str_fraction;
  while(p<n && src[p]!='e' && src[p]!='E' && !is_suffix_letter(src[p]))
    str_fraction+=src[p++];

  if(p<n && (src[p]=='e' || src[p]=='E'))
    p++;
  if(p<n && src[p]=='+')
    p++;

  std::string str_exponent;
  while(p<n && !is_suffix_letter(src[p]))
    str_exponent+=src[p++];

  is_float=false;
  is_long=false;
  for(; p<n; p++)
  {
    if(src[p]=='f' || src[p]=='F')
      is_float=true;
    else if(src[p]=='l' || src[p]=='L')
      is_long=true;
  }

  std::string digits=str_whole+str_fraction;
  significand=digits.empty()?BigInt(0):string2integer(digits, 10);

  exponent=str_exponent.empty()?BigInt(0):string2integer(str_exponent, 10);
  exponent-=BigInt(static_cast<long>(str_fraction.size()));
}

// significand * 10^exponent in a fixed-point format of the given width
// with the given number of fraction bits, rounded down. A value beyond
// the range of the format saturates at its end, as the floating-point
// formats overflow to infinity, and exponents far outside the range are
// decided without computing their power, so that 1e999999999 is cheap.
static BigInt fixed_point_value(
  const BigInt &significand, const BigInt &exponent, unsigned width, unsigned fraction_bits)
{
  if(significand.is_zero() || width==0)
    return BigInt(0);

  const BigInt half=power(BigInt(2), BigInt(static_cast<long>(width-1)));
  const BigInt largest=half-BigInt(1);
  const BigInt smallest=-half;
  const bool negative=significand<0;

  BigInt value=significand*power(BigInt(2), BigInt(static_cast<long>(fraction_bits)));

  if(exponent>=0)
  {
    // 10^width alone is beyond every value of the format
    if(exponent>=BigInt(static_cast<long>(width)))
      return negative?smallest:largest;
    value*=power(BigInt(10), exponent);
  }
  else
  {
    // a divisor with more decimal digits than the value leaves less
    // than one unit, which rounds down to 0 or -1
    BigInt magnitude=value;
    if(negative)
      magnitude.negate();
    if(-exponent>BigInt(static_cast<long>(magnitude.digits(10))))
      return negative?BigInt(-1):BigInt(0);

    // integer division, rounding down
    BigInt divisor=power(BigInt(10), -exponent);
    BigInt quotient=value/divisor;
    if(value<0 && quotient*divisor!=value)
      quotient-=1;
    value=quotient;
  }

  if(value>largest)
    return largest;
  if(value<smallest)
    return smallest;
  return value;
}

void convert_float_literal(const std::string &src, exprt &dest)
{
  BigInt significand, exponent;
  bool is_float, is_long;
  parse_float(src, significand, exponent, is_float, is_long);

  dest=exprt("constant");
  dest.set("#cformat", src);

  if(is_float)
    dest.type()=float_type();
  else if(is_long)
    dest.type()=long_double_type();
  else
    dest.type()=double_type();

  if(config.ansi_c.use_fixed_for_float)
  {
    const fixedbv_typet &type=static_cast<const fixedbv_typet &>(dest.type());
    unsigned width=type.get_width();
    unsigned fraction_bits=type.find("integer_bits").is_nil()?
      width-width/2:type.get_fraction_bits();

    dest.set("value", integer2binary(
      fixed_point_value(significand, exponent, width, fraction_bits), width));
  }
  else
  {
    assert(dest.type().id()=="floatbv");
    ieee_floatt a(ieee_float_spect(to_floatbv_type(dest.type())));
    a.rounding_mode=ieee_floatt::ROUND_TO_EVEN;
    a.from_base10(significand, exponent);
    dest.set("value", integer2binary(a.pack(), a.spec.width()));
  }
}
