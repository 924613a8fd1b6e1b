/*******************************************************************\
 Exact binary fixed-point numbers.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_FIXEDBV_H
#define ZANDRIC_UTIL_FIXEDBV_H

#include <string>

#include "format_spec.h"
#include "mp_arith.h"
#include "std_types.h"

// A fixed-point format: integer_bits bits before the binary point (the
// sign bit included) out of width bits.
class fixedbv_spect
{
public:
  unsigned integer_bits, width;

  fixedbv_spect(): integer_bits(0), width(0) { }
  fixedbv_spect(unsigned _width, unsigned _integer_bits): integer_bits(_integer_bits), width(_width)
  {
  }
  explicit fixedbv_spect(const fixedbv_typet &type);

  unsigned get_fraction_bits() const { return width - integer_bits; }
};

// A value in a format, kept as v, the number times 2^fraction bits.  The
// arithmetic does not wrap v; to_expr stores its low width bits.
class fixedbvt
{
public:
  fixedbv_spect spec;

  fixedbvt(): v(0) { }
  explicit fixedbvt(const fixedbv_spect &_spec): spec(_spec), v(0) { }
  explicit fixedbvt(const exprt &expr): v(0) { from_expr(expr); }

  void from_expr(const exprt &expr);
  exprt to_expr() const;

  void from_integer(const mp_integer &n);
  // the value truncated toward zero
  mp_integer to_integer() const;

  const mp_integer &get_value() const { return v; }
  void set_value(const mp_integer &_v) { v = _v; }

  void negate() { v.negate(); }
  bool operator==(int n) const;

  // the product in the format of this value, rounded to nearest with ties
  // away from zero
  fixedbvt &operator*=(const fixedbvt &other);
  // the quotient truncated toward zero; other must not be zero
  fixedbvt &operator/=(const fixedbvt &other);

  // converts to the fraction bits of dest, rounding to nearest with ties
  // away from zero, and takes dest as the format
  void round(const fixedbv_spect &dest);

  // the exact decimal value without trailing zeros
  std::string format(const format_spect &format_spec) const;

protected:
  mp_integer v;
};

#endif
