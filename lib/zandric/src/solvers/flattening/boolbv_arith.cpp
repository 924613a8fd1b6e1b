/*******************************************************************\
 Arithmetic conversions: sums and differences, products, quotients,
 remainders, negation and absolute value over signed, unsigned,
 fixed-point and range types. Floating-point arithmetic is not
 modelled and becomes unconstrained literals.
\*******************************************************************/
#include "boolbv.h"

#include <iostream>

namespace
{

// Fixed-point numbers count as signed; anything else that is not "signedbv", range types included,
// is read as unsigned.
bv_utilst::representationt representation(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "signedbv" || id == "fixedbv" ? bv_utilst::SIGNED : bv_utilst::UNSIGNED;
}

} // namespace

// Folds the operands from the left, so a - b - c is (a - b) - c, with bv holding the partial
// result at the full width throughout. A single operand is returned as it is.
void boolbvt::convert_add_sub(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  unsigned width;
  if((type_id != "unsignedbv" && type_id != "signedbv" && type_id != "fixedbv" &&
      type_id != "floatbv" && type_id != "range") ||
     boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  const exprt::operandst &operands = expr.operands();
  if(operands.empty())
    throw "operand " + expr.id_string() + " takes at least one operand";

  // Operands must have exactly the result type, since no extension or conversion happens here. The
  // whole expression is printed first because the thrown text does not identify it.
  const auto check_type = [&](const exprt &op)
  {
    if(op.type() != type)
    {
      std::cerr << expr.pretty() << '\n';
      throw "add/sub with mixed types";
    }
  };

  check_type(operands[0]);
  convert_bv(operands[0], bv);
  if(bv.size() != width)
    throw "convert_add_sub: unexpected operand width";

  const irep_idt &id = expr.id();
  const bool subtract = id == "-" || id == "no-overflow-minus";
  const bool no_overflow = id == "no-overflow-plus" || id == "no-overflow-minus";
  const bv_utilst::representationt rep = representation(type);

  for(std::size_t i = 1; i < operands.size(); i++)
  {
    check_type(operands[i]);

    bvt op;
    convert_bv(operands[i], op);
    if(op.size() != width)
      throw "convert_add_sub: unexpected operand width";

    // Placed inside the loop, so a floating-point sum with one operand still passes its literals
    // through; only a real addition or subtraction is refused.
    if(type_id == "floatbv")
      return conversion_failed(expr, bv);

    // Plain two's-complement addition gives the same bits for signed and unsigned operands, so
    // only the overflow variant needs the representation. That variant is applied to every partial
    // result: for signed 8-bit 100 + 100 + -100 it already meets 200, although the total would
    // fit.
    bv = no_overflow ? bv_utils.add_sub_no_overflow(bv, op, subtract, rep)
                     : bv_utils.add_sub(bv, op, subtract);
  }
}

// Multiplies from the left like convert_add_sub, but refuses floating-point types before any
// operand is converted, even for a single operand, and does not accept range types.
void boolbvt::convert_mult(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();

  unsigned width;
  if(boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  const exprt::operandst &operands = expr.operands();
  if(operands.empty())
    throw "mult without operands";

  const bool no_overflow = expr.id() == "no-overflow-mult";
  const irep_idt &type_id = type.id();

  if(type_id == "floatbv")
    return conversion_failed(expr, bv);

  if(type_id != "fixedbv" && type_id != "unsignedbv" && type_id != "signedbv")
    return conversion_failed(expr, bv);

  // the operands in order, each checked before the next is converted
  const auto convert_operand = [&](const exprt &op, bvt &op_bv)
  {
    if(op.type() != type)
      throw "multiplication with mixed types";
    convert_bv(op, op_bv);
    if(op_bv.size() != width)
      throw "convert_mult: unexpected operand width";
  };

  convert_operand(operands[0], bv);

  if(type_id == "fixedbv")
  {
    // the exact product at w+f bits, with the lowest f bits dropped:
    // rounded towards minus infinity, modulo 2^w
    const unsigned fraction_bits = to_fixedbv_type(type).get_fraction_bits();

    for(std::size_t i = 1; i < operands.size(); i++)
    {
      bvt op;
      convert_operand(operands[i], op);

      // With w = 8 and f = 4, 1.5 * 2.5 is 24 * 40 = 960, and dropping 4 bits leaves 60, which is
      // 3.75. Raw -1 * 8 gives -8 and then -1, not 0. Both factors need the extra f bits, or the
      // top of the result would be lost before the shift.
      const bvt a = bv_utilst::extension(bv, width + fraction_bits, bv_utilst::SIGNED);
      const bvt b = bv_utilst::extension(op, width + fraction_bits, bv_utilst::SIGNED);
      const bvt product = bv_utils.signed_multiplier(a, b);
      // bv is back at w bits for the next factor. Rounding happens after each product, so the
      // order counts: with f = 4, raw 1 * 8 * 32 gives 0, whereas 8 * 32 * 1 gives 1.
      bv.assign(product.begin() + fraction_bits, product.end());
    }
    return;
  }

  const bv_utilst::representationt rep = representation(type);
  for(std::size_t i = 1; i < operands.size(); i++)
  {
    bvt op;
    convert_operand(operands[i], op);
    bv =
      no_overflow ? bv_utils.multiplier_no_overflow(bv, op, rep) : bv_utils.multiplier(bv, op, rep);
  }
}

// The operands must share the result's kind of type, and the width check after their conversion
// settles the rest. A zero divisor gets no special treatment here; its result is what
// bv_utils.divider yields.
void boolbvt::convert_div(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  unsigned width;
  if((type_id != "unsignedbv" && type_id != "signedbv" && type_id != "fixedbv" &&
      type_id != "floatbv") ||
     boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  if(expr.operands().size() != 2)
    throw "division takes two operands";

  const exprt &op0 = expr.op0();
  const exprt &op1 = expr.op1();
  if(op0.type().id() != type_id || op1.type().id() != type_id)
    return conversion_failed(expr, bv);

  bvt dividend, divisor;
  convert_bv(op0, dividend);
  convert_bv(op1, divisor);
  if(dividend.size() != width || divisor.size() != dividend.size())
    throw "convert_div: unexpected operand width";

  if(type_id == "floatbv")
    return conversion_failed(expr, bv);

  bvt remainder;

  if(type_id == "fixedbv")
  {
    // the dividend times 2^f over the sign-extended divisor, cut to w
    // bits: the exact quotient rounded towards zero, modulo 2^w
    const unsigned fraction_bits = to_fixedbv_type(type).get_fraction_bits();

    // Bit 0 comes first, so f false literals in front multiply by 2^f, and the dividend's sign bit
    // stays on top. With w = 8 and f = 4, 3.75 / 1.5 is 60 * 16 / 24 = 40, which is 2.5.
    bvt scaled(fraction_bits, const_literal(false));
    scaled.insert(scaled.end(), dividend.begin(), dividend.end());
    const bvt wide_divisor =
      bv_utilst::extension(divisor, width + fraction_bits, bv_utilst::SIGNED);

    bvt quotient;
    bv_utils.divider(scaled, wide_divisor, quotient, remainder, bv_utilst::SIGNED);
    // Drops the top f bits, so a quotient that is too large wraps: raw 127 / 1 gives 2032, whose
    // low 8 bits read as -16.
    quotient.resize(width);
    bv = quotient;
    return;
  }

  bv_utils.divider(dividend, divisor, bv, remainder, representation(type));
}

// Uses the same divider as convert_div but keeps the remainder and discards the quotient. Operands
// of another kind of type throw here, where convert_div reports a failed conversion.
void boolbvt::convert_mod(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  unsigned width;
  if((type_id != "unsignedbv" && type_id != "signedbv") || boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  if(expr.operands().size() != 2)
    throw "mod takes two operands";

  const exprt &op0 = expr.op0();
  const exprt &op1 = expr.op1();
  if(op0.type().id() != type_id || op1.type().id() != type_id)
    throw "mod got mixed-type operands";

  bvt dividend, divisor;
  convert_bv(op0, dividend);
  convert_bv(op1, divisor);
  if(dividend.size() != width || divisor.size() != width)
    throw "convert_mod: unexpected operand width";

  bvt quotient;
  bv_utils.divider(dividend, divisor, quotient, bv, representation(type));
}

// Integers and fixed-point numbers share one negation, because the position of the binary point
// does not affect two's complement: in 8 bits, 5 becomes 251, which reads as -5 when signed.
void boolbvt::convert_unary_minus(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();

  unsigned width;
  if(boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  if(expr.operands().size() != 1)
    throw "unary minus takes one operand";

  const exprt &op = expr.op0();
  bvt op_bv;
  convert_bv(op, op_bv);
  // An operand without literals has no sign bit, and back() further down needs at least one.
  if(op_bv.empty())
    return conversion_failed(expr, bv);

  const bvtypet bvtype = get_bvtype(type);
  const bvtypet op_bvtype = get_bvtype(op.type());
  const bool no_overflow = expr.id() == "no-overflow-unary-minus";

  const auto is_integer = [](bvtypet t) { return t == BVTYPE_SIGNED || t == BVTYPE_UNSIGNED; };

  // Signed and unsigned integers may be mixed between operand and result, but fixed-point only
  // goes with fixed-point.
  if((bvtype == BVTYPE_FIXED && op_bvtype == BVTYPE_FIXED) ||
     (is_integer(bvtype) && is_integer(op_bvtype)))
  {
    bv = no_overflow ? bv_utils.negate_no_overflow(op_bv) : bv_utils.negate(op_bv);
    return;
  }

  if(bvtype == BVTYPE_FLOAT && op.type() == type)
  {
    // IEEE negation flips the sign bit alone, of zeros and NaNs too
    bv = op_bv;
    // Vectors start at the least significant bit, so the sign is the last literal.
    bv.back() = prop.lnot(bv.back());
    return;
  }

  conversion_failed(expr, bv);
}

// The operand must have exactly the result type, and floating-point values are not handled, unlike
// in convert_unary_minus.
void boolbvt::convert_abs(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();

  unsigned width;
  if(boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  if(expr.operands().size() != 1)
    throw "abs takes one operand";

  const exprt &op = expr.op0();
  bvt op_bv;
  convert_bv(op, op_bv);

  const bvtypet bvtype = get_bvtype(type);
  if(op.type() != type ||
     (bvtype != BVTYPE_SIGNED && bvtype != BVTYPE_UNSIGNED && bvtype != BVTYPE_FIXED))
    return conversion_failed(expr, bv);

  // an unsigned value is its own absolute value; only two's-complement
  // readings are negated
  if(bvtype == BVTYPE_UNSIGNED)
  {
    bv = op_bv;
    return;
  }

  // The result keeps the operand's width, where the most negative value has no positive
  // counterpart: in 8 bits, 128 has the same bits as -128.
  bv = bv_utils.absolute_value(op_bv);
}
