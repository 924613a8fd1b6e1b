/*******************************************************************\
 Exact IEEE-754 binary floating point of any fraction and exponent
 width, computed on arbitrary-precision integers.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_IEEE_FLOAT_H
#define ZANDRIC_UTIL_IEEE_FLOAT_H

#include <iosfwd>
#include <string>

#include "format_spec.h"
#include "mp_arith.h"
#include "std_types.h"

// A floating-point format: f stored fraction bits and e exponent bits.
class ieee_float_spect
{
public:
  unsigned f, e;

  ieee_float_spect(): f(0), e(0) { }
  ieee_float_spect(unsigned _f, unsigned _e): f(_f), e(_e) { }
  explicit ieee_float_spect(const floatbv_typet &type) { from_type(type); }

  void from_type(const floatbv_typet &type);
  floatbv_typet to_type() const;

  mp_integer bias() const;
  mp_integer max_exponent() const;
  mp_integer max_fraction() const;
  unsigned width() const { return e + f + 1; }

  static ieee_float_spect single_precision() { return ieee_float_spect(23, 8); }
  static ieee_float_spect double_precision() { return ieee_float_spect(52, 11); }

  bool operator==(const ieee_float_spect &other) const { return f == other.f && e == other.e; }
  bool operator!=(const ieee_float_spect &other) const { return !(*this == other); }
};

// A value in a format, with the rounding mode that its operations use.
// A finite value is (-1)^sign * fraction * 2^(exponent-f), where the
// fraction includes the hidden bit.
class ieee_floatt
{
public:
  enum rounding_modet
  {
    ROUND_TO_EVEN = 0,
    ROUND_TO_ZERO = 1,
    ROUND_TO_PLUS_INF = 2,
    ROUND_TO_MINUS_INF = 3
  };

  int rounding_mode;
  ieee_float_spect spec;

  ieee_floatt():
      rounding_mode(ROUND_TO_EVEN), sign(false), exponent(0), fraction(0), NaN_flag(false),
      infinity_flag(false)
  {
  }

  explicit ieee_floatt(const ieee_float_spect &_spec):
      rounding_mode(ROUND_TO_EVEN), spec(_spec), sign(false), exponent(0), fraction(0),
      NaN_flag(false), infinity_flag(false)
  {
  }

  void make_NaN();

  bool get_sign() const { return sign; }
  void set_sign(bool _sign) { sign = _sign; }
  void negate() { sign = !sign; }
  bool is_NaN() const { return NaN_flag; }
  bool is_infinity() const { return !NaN_flag && infinity_flag; }
  bool is_zero() const
  {
    return !NaN_flag && !infinity_flag && fraction.is_zero() && exponent.is_zero();
  }
  const mp_integer &get_exponent() const { return exponent; }
  const mp_integer &get_fraction() const { return fraction; }

  // the IEEE bit pattern
  void unpack(const mp_integer &bits);
  mp_integer pack() const;

  void from_float(float f);
  void from_double(double d);
  // the value as a double: exact for every format that a double holds
  // (single and double precision), rounded to nearest for wider ones
  double to_double() const;

  void from_expr(const exprt &expr);
  exprt to_expr() const;

  void divide_and_round(mp_integer &dividend, const mp_integer &divisor);
  void align();

  void from_integer(const mp_integer &n);
  void from_base10(const mp_integer &significand, const mp_integer &exponent10);
  void build(const mp_integer &mantissa, const mp_integer &exponent2);
  void change_spec(const ieee_float_spect &dest);

  ieee_floatt &operator+=(const ieee_floatt &other);
  ieee_floatt &operator-=(const ieee_floatt &other);
  ieee_floatt &operator*=(const ieee_floatt &other);
  ieee_floatt &operator/=(const ieee_floatt &other);

  // m*2^e2 with m odd; the value must not be zero
  void extract(mp_integer &m, mp_integer &e2) const;
  // the value truncated toward zero; NaN, infinities and zeros give 0
  mp_integer to_integer() const;

  std::string format(const format_spect &format_spec) const;
  void print(std::ostream &out) const;

  friend bool operator<(const ieee_floatt &a, const ieee_floatt &b);
  friend bool operator<=(const ieee_floatt &a, const ieee_floatt &b);
  friend bool operator==(const ieee_floatt &a, const ieee_floatt &b);
  friend bool ieee_equal(const ieee_floatt &a, const ieee_floatt &b);
  friend bool ieee_not_equal(const ieee_floatt &a, const ieee_floatt &b);

protected:
  bool sign;
  mp_integer exponent;
  mp_integer fraction;
  bool NaN_flag, infinity_flag;

  void make_infinity(bool negative);
  void overflow();
};

bool operator<(const ieee_floatt &a, const ieee_floatt &b);
bool operator<=(const ieee_floatt &a, const ieee_floatt &b);
bool operator>(const ieee_floatt &a, const ieee_floatt &b);
bool operator>=(const ieee_floatt &a, const ieee_floatt &b);
bool operator==(const ieee_floatt &a, const ieee_floatt &b);
bool operator!=(const ieee_floatt &a, const ieee_floatt &b);
bool operator==(const ieee_floatt &a, int n);
bool ieee_equal(const ieee_floatt &a, const ieee_floatt &b);
bool ieee_not_equal(const ieee_floatt &a, const ieee_floatt &b);

#endif
