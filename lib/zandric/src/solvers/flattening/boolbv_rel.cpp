/*******************************************************************\
 Order relations and equalities between flattened terms.
\*******************************************************************/
#include "boolbv.h"

#include <cassert>
#include <iostream>

namespace
{

// the parts of an IEEE floating-point value in the bits bv (least
// significant first) of a format with f fraction bits
struct float_partst
{
  literalt sign, is_nan, is_zero;
  bvt magnitude; // every bit but the sign: orders values of one sign
};

// Bits 0 to f-1 are the fraction, f up to the last but one the exponent, and the last one the
// sign. With 32 bits and f = 23 that is 0 to 22, 23 to 30 and 31.
float_partst float_parts(propt &prop, const bvt &bv, unsigned f)
{
  // One fraction bit and one exponent bit are the least that the slices below need.
  // convert_float_rel tests the same bounds first and falls back, so its calls do not trip this.
  assert(f > 0 && f + 1 < bv.size());
  float_partst parts;
  parts.sign = bv.back();
  parts.magnitude = bvt(bv.begin(), bv.end() - 1);
  const bvt fraction(bv.begin(), bv.begin() + f);
  const bvt exponent(bv.begin() + f, bv.end() - 1);
  // An exponent of all ones with a zero fraction is an infinity, not a NaN, so the fraction must
  // have a bit set as well.
  parts.is_nan = prop.land(prop.land(exponent), prop.lor(fraction));
  // The sign is left out, so both zero patterns count as zero.
  parts.is_zero = prop.lnot(prop.lor(parts.magnitude));
  return parts;
}

} // namespace

literalt boolbvt::convert_bv_rel(const exprt &expr)
{
  if(expr.operands().size() != 2)
    return base_fallback(expr);

  const exprt &op0 = expr.op0();
  const exprt &op1 = expr.op1();

  bvt bv0, bv1;
  convert_bv(op0, bv0);
  convert_bv(op1, bv1);

  const bvtypet bvtype0 = get_bvtype(op0.type());
  const bvtypet bvtype1 = get_bvtype(op1.type());

  // The comparison circuits pair the bits one by one and read a sign bit, so both sides need the
  // same kind, the same width and at least one bit.
  if(bv0.size() != bv1.size() || bv0.empty() || bvtype0 != bvtype1)
    return base_fallback(expr);

  if(bvtype0 == BVTYPE_FLOAT)
    return convert_float_rel(expr, bv0, bv1);

  // A range value is held as its distance from the lower bound, as convert_constant builds it. The
  // bits of two ranges compare correctly only if the bounds agree: 5 is held as 2 in 3..10 but as
  // 5 in 0..10.
  if(op0.type().id() == "range")
  {
    if(op0.type() != op1.type())
      return base_fallback(expr);
  }
  else if(bvtype0 != BVTYPE_SIGNED && bvtype0 != BVTYPE_UNSIGNED && bvtype0 != BVTYPE_FIXED)
    return base_fallback(expr);

  const irep_idt &id = expr.id();
  const bool or_equal = id == "<=" || id == ">=";
  // Ranges end up unsigned here, which fits distances that start at 0.
  const bv_utilst::representationt rep =
    bvtype0 == BVTYPE_SIGNED || bvtype0 == BVTYPE_FIXED ? bv_utilst::SIGNED : bv_utilst::UNSIGNED;

  // There is one circuit for both directions: a > b is built as b < a by swapping the operands.
  literalt result;
  if(id == "<" || id == "<=")
    result = bv_utils.lt_or_le(or_equal, bv0, bv1, rep);
  else if(id == ">" || id == ">=")
    result = bv_utils.lt_or_le(or_equal, bv1, bv0, rep);
  else
    return base_fallback(expr);

  // ties the relation to the shared equality literal of the operands,
  // which the solver can then reuse
  if(prop.has_set_to() && bv0.size() > 8 && op0.type() == op1.type())
  {
    // Equal operands make "<=" and ">=" true and "<" and ">" false. The added constraint states
    // just that, so it excludes no assignment the circuit permits. The type test above matters
    // because equality over differing types is an error in this class.
    const literalt equal_literal = equality(op0, op1);
    if(or_equal)
      prop.l_set_to(prop.limplies(equal_literal, result), true);
    else
      prop.l_set_to(prop.limplies(equal_literal, prop.lnot(result)), true);
  }

  return result;
}

literalt boolbvt::convert_equality(const exprt &expr)
{
  const exprt &op0 = expr.op0();
  const exprt &op1 = expr.op1();

  if(op0.type() != op1.type())
  {
    // The exception carries only a fixed text, so the offending expression is printed before it is
    // thrown.
    std::cout << expr.pretty() << '\n';
    throw "equality without matching types";
  }

  // This has to come before convert_bv: such an array has no fixed number of bits to compare and
  // is recorded instead.
  if(is_unbounded_array(op0.type()))
    return record_array_equality(expr);

  bvt bv0, bv1;
  convert_bv(op0, bv0);
  convert_bv(op1, bv1);

  if(bv0.size() != bv1.size())
    throw "unexpected size mismatch on equality";
  // A comparison over no bits would hold for any two values, so it is refused rather than
  // answered.
  if(bv0.empty())
    throw "got zero-size BV";

  // A digit of this type is a value bit paired with an unknown bit, so plain equality of the bits
  // is not used as the answer.
  if(op0.type().id() == "verilogbv")
    return base_fallback(expr);

  return bv_utils.equal(bv0, bv1);
}

literalt boolbvt::convert_ieee_float_rel(const exprt &expr)
{
  if(expr.operands().size() != 2)
    return base_fallback(expr);

  const exprt &op0 = expr.op0();
  const exprt &op1 = expr.op1();
  // Identical types guarantee one fraction width for both sides; convert_float_rel reads it from
  // the first operand alone.
  if(op0.type().id() != "floatbv" || op0.type() != op1.type())
    return base_fallback(expr);

  bvt bv0, bv1;
  convert_bv(op0, bv0);
  convert_bv(op1, bv1);
  return convert_float_rel(expr, bv0, bv1);
}

literalt boolbvt::convert_float_rel(const exprt &expr, const bvt &bv0, const bvt &bv1)
{
  // IEEE comparisons on the bit patterns: a NaN is unordered and unequal
  // to everything, itself included; +0 and -0 are equal; other values
  // of one sign order as their magnitudes, the negative ones reversed
  const unsigned f = to_floatbv_type(expr.op0().type()).get_f();
  // These tests establish what float_parts asserts, and they must stay ahead of its two calls.
  if(bv0.size() != bv1.size() || f == 0 || f + 1 >= bv0.size())
    return base_fallback(expr);

  const float_partst a = float_parts(prop, bv0, f);
  const float_partst b = float_parts(prop, bv1, f);
  const literalt ordered = prop.lnot(prop.lor(a.is_nan, b.is_nan));
  const literalt both_zero = prop.land(a.is_zero, b.is_zero);
  // Bit equality alone fails twice: +0 and -0 differ in the sign bit yet are equal, and a NaN
  // matches its own pattern yet is not. The first is added by both_zero, the second removed by
  // ordered.
  const literalt equal = prop.land(ordered, prop.lor(both_zero, bv_utils.equal(bv0, bv1)));

  // a < b for ordered a and b
  const auto less = [&](const float_partst &x, const float_partst &y)
  {
    // A negative x is below a positive y whatever the magnitudes. The pair -0 and +0 also fits
    // this, which is why both_zero is excluded in the result.
    const literalt opposite_signs = prop.land(x.sign, prop.lnot(y.sign));
    const literalt both_positive = prop.land(prop.lnot(x.sign), prop.lnot(y.sign));
    const literalt both_negative = prop.land(x.sign, y.sign);
    // The exponent lies above the fraction, so a larger absolute value has the larger unsigned
    // pattern. For -2 < -1 the operands are swapped: the magnitude of 1 is below that of 2, hence
    // true.
    const literalt by_magnitude =
      prop.lor(prop.land(both_positive, bv_utils.unsigned_less_than(x.magnitude, y.magnitude)),
               prop.land(both_negative, bv_utils.unsigned_less_than(y.magnitude, x.magnitude)));
    return prop.land(ordered,
                     prop.land(prop.lnot(both_zero), prop.lor(opposite_signs, by_magnitude)));
  };

  const irep_idt &id = expr.id();
  if(id == "ieee_float_equal")
    return equal;
  // With a NaN on either side equal is false, so this is true, as IEEE asks.
  if(id == "ieee_float_notequal")
    return prop.lnot(equal);
  if(id == "<")
    return less(a, b);
  if(id == ">")
    return less(b, a);
  // Negating b < a would make this true for a NaN; both terms used here require ordered operands.
  if(id == "<=")
    return prop.lor(less(a, b), equal);
  if(id == ">=")
    return prop.lor(less(b, a), equal);
  return base_fallback(expr);
}
