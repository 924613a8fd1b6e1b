/*******************************************************************\
 Order relations and equalities between flattened terms.
\*******************************************************************/
#include "boolbv.h"

#include <iostream>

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

  if(bv0.size() != bv1.size() || bv0.empty() || bvtype0 != bvtype1 || bvtype0 == BVTYPE_FLOAT)
    return base_fallback(expr);

  if(op0.type().id() == "range")
  {
    if(op0.type() != op1.type())
      return base_fallback(expr);
  }
  else if(bvtype0 != BVTYPE_SIGNED && bvtype0 != BVTYPE_UNSIGNED && bvtype0 != BVTYPE_FIXED)
    return base_fallback(expr);

  const irep_idt &id = expr.id();
  const bool or_equal = id == "<=" || id == ">=";
  const bv_utilst::representationt rep =
    bvtype0 == BVTYPE_SIGNED || bvtype0 == BVTYPE_FIXED ? bv_utilst::SIGNED : bv_utilst::UNSIGNED;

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
    std::cout << expr.pretty() << '\n';
    throw "equality without matching types";
  }

  if(is_unbounded_array(op0.type()))
    return record_array_equality(expr);

  bvt bv0, bv1;
  convert_bv(op0, bv0);
  convert_bv(op1, bv1);

  if(bv0.size() != bv1.size())
    throw "unexpected size mismatch on equality";
  if(bv0.empty())
    throw "got zero-size BV";

  if(op0.type().id() == "verilogbv")
    return base_fallback(expr);

  return bv_utils.equal(bv0, bv1);
}

literalt boolbvt::convert_ieee_float_rel(const exprt &expr)
{
  // floating-point equality is not modelled
  return base_fallback(expr);
}
