/*
 * Reads and checks the probability given to a random choice. An operand is first folded to a plain
 * constant, then its bits are turned into a double, whose range, complement and text are separate
 * questions. bias_value does no range check, so a result of 2 or -1 has to go through
 * is_probability.
 */
#include "prob_bias.h"

#include <charconv>
#include <cmath>

#include <util/arith_tools.h>
#include <util/ieee_float.h>
#include <util/simplify_expr.h>
#include <util/std_types.h>

double complement_bias(double bias)
{
  const double complement = 1 - bias;
  // nextafter gives the largest double below 1; a bias of exactly 0 keeps the complement 1.
  return complement == 1 && bias > 0 ? std::nextafter(1.0, 0.0) : complement;
}

bool bias_value(const exprt &operand, double &bias)
{
  if(!operand.is_constant())
    return false;

  const typet &type = operand.type();
  const irep_idt &id = type.id();
  if(id != "floatbv" && id != "signedbv" && id != "unsignedbv")
    return false;

  const std::string &value = operand.get_string("value");
  const unsigned width = bv_width(type);
  if(width == 0 || !is_bit_string(value, width))
    return false;

  if(id == "floatbv")
  {
    const unsigned fraction_bits = to_floatbv_type(type).get_f();
    // One bit is the sign, so this leaves at least one bit for the exponent.
    if(fraction_bits == 0 || fraction_bits + 1 >= width)
      return false;
    ieee_floatt f(ieee_float_spect(fraction_bits, width - fraction_bits - 1));
    f.unpack(binary2integer(value, false));
    bias = f.to_double();
  }
  else
  {
    // an integer beyond 64 bits is no probability either way
    const mp_integer n = binary2integer(value, id == "signedbv");
    bias = n.is_long() ? double(n.to_long()) : n < 0 ? -HUGE_VAL : HUGE_VAL;
  }
  return true;
}

exprt folded_bias(const exprt &operand, const namespacet &ns)
{
  // the signs and conversions down to a constant, a plus dropped (the
  // simplifier has no rule for it)
  exprt folded = operand;
  exprt *e = &folded;
  while((e->id() == "unary-" || e->id() == "unary+" || e->id() == "typecast") &&
        e->operands().size() == 1)
  {
    // The plus is cut out by swapping its operand up, and e stays to look at what took its place.
    if(e->id() == "unary+")
    {
      exprt inner;
      inner.swap(e->op0());
      e->swap(inner);
    }
    else
      e = &e->op0();
  }
  if(!e->is_constant())
    return operand;

  simplify(folded, ns);
  if(folded.is_constant() && folded.type().id() == "floatbv")
  {
    ieee_floatt f;
    f.from_expr(folded);
    if(f.is_zero() && f.get_sign())
    {
      f.set_sign(false);
      folded = f.to_expr();
    }
  }
  return folded;
}

bool is_probability(double bias)
{
  return bias >= 0 && bias <= 1;
}

std::string bias_text(double bias)
{
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, bias);
  // to_chars writes no terminating zero, so the end comes from r.ptr.
  return std::string(text, r.ptr);
}
