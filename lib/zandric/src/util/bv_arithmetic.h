/*******************************************************************\
 Wrap-around arithmetic on bit-vector values of a given width and
 signedness.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_BV_ARITHMETIC_H
#define ZANDRIC_UTIL_BV_ARITHMETIC_H

#include <iosfwd>
#include <string>

#include "format_spec.h"
#include "mp_arith.h"

class exprt;
class typet;

// The format of a bit vector. Two formats are equal only if both width and signedness agree, which
// the compound operators of bv_arithmetict demand of their operands.
class bv_spect
{
public:
  unsigned width;
  bool is_signed;

  bv_spect(): width(0), is_signed(false) { }
  bv_spect(unsigned _width, bool _is_signed): width(_width), is_signed(_is_signed) { }
  // Explicit, so that a type does not turn into a format unnoticed.
  explicit bv_spect(const typet &type) { from_type(type); }

  void from_type(const typet &type);
  typet to_type() const;

  mp_integer min_value() const;
  mp_integer max_value() const;

  bool operator==(const bv_spect &other) const
  {
    return width == other.width && is_signed == other.is_signed;
  }
  bool operator!=(const bv_spect &other) const { return !(*this == other); }
};

// A number kept together with its format. Results are computed on unbounded integers and then
// wrapped by adjust.
class bv_arithmetict
{
public:
  // Assigning to it directly leaves the value unwrapped; change_spec does both steps.
  bv_spect spec;

  // The default format has width 0, which holds only 0, so a format must be set before
  // from_integer can keep another number.
  bv_arithmetict(): value(0) { }
  explicit bv_arithmetict(const bv_spect &_spec): spec(_spec), value(0) { }

  void from_expr(const exprt &expr);
  exprt to_expr() const;

  // the bit pattern as a non-negative number
  mp_integer pack() const;
  // wraps the value into the range of the format
  void adjust();

  // Wraps n into the present format, so spec has to be set first.
  void from_integer(const mp_integer &n);
  void change_spec(const bv_spect &s);

  // The signed or unsigned number, in contrast to pack, which gives the bits.
  const mp_integer &get_value() const { return value; }

  bv_arithmetict &operator+=(const bv_arithmetict &other);
  bv_arithmetict &operator-=(const bv_arithmetict &other);
  bv_arithmetict &operator*=(const bv_arithmetict &other);
  // a zero divisor gives 0
  bv_arithmetict &operator/=(const bv_arithmetict &other);
  // a zero divisor keeps the dividend
  bv_arithmetict &operator%=(const bv_arithmetict &other);

  std::string format(const format_spect &format_spec) const;
  void print(std::ostream &out) const;

  friend bool operator==(const bv_arithmetict &a, int n);

protected:
  // Within min_value and max_value of spec after from_integer, change_spec and adjust; comparisons
  // and pack rely on that.
  mp_integer value;
};

bool operator==(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator!=(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator<(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator<=(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator>(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator>=(const bv_arithmetict &a, const bv_arithmetict &b);
bool operator==(const bv_arithmetict &a, int n);

#endif
