/*******************************************************************\
 Shifts, bitwise operators and reductions over the bits of a value.
\*******************************************************************/
#include "boolbv.h"

// Builds the literals for shifts, bitwise operators and reductions. Each converter gets its
// operands' literals from convert_bv and then combines them through bv_utils or single gates of
// prop. Shifts and bitwise operators fill a vector as wide as the expression's type and hand a
// type without a width to conversion_failed, while a reduction returns a single literal. Wrong
// operand counts, widths or operators throw.
void boolbvt::convert_shift(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();
  if(type.id() != "unsignedbv" && type.id() != "signedbv")
    return conversion_failed(expr, bv);

  unsigned width;
  if(boolbv_get_width(type, width))
    return conversion_failed(expr, bv);
  if(width == 0)
    throw "zero length bit vector type: " + type.to_string();

  if(expr.operands().size() != 2)
    throw "shifting takes two operands";

  bvt op, distance;
  convert_bv(expr.op0(), op);
  convert_bv(expr.op1(), distance);
  // Only the shifted operand must match the result width; the distance may have a width of its
  // own.
  if(op.size() != width)
    throw "convert_shift: unexpected operand width";

  const irep_idt &id = expr.id();
  bv_utilst::shiftt shift;
  if(id == "shl")
    shift = bv_utilst::LEFT;
  else if(id == "ashr")
    shift = bv_utilst::ARIGHT;
  else if(id == "lshr")
    shift = bv_utilst::LRIGHT;
  else
    throw "unexpected operand";

  // a distance of at least the width leaves only fill bits
  bv = bv_utils.shift(op, shift, distance);
}

// Folds the operands into bv one after the other, so a single operand keeps its value. For bitand
// over 1100 and 1010, bv goes from 1111 to 1100 to 1000.
void boolbvt::convert_bitwise(const exprt &expr, bvt &bv)
{
  unsigned width;
  if(boolbv_get_width(expr.type(), width))
    return conversion_failed(expr, bv);

  const irep_idt &id = expr.id();
  const exprt::operandst &operands = expr.operands();

  if(id == "bitnot")
  {
    if(operands.size() != 1)
      throw "bitnot takes one operand";

    bvt op;
    convert_bv(operands[0], op);
    if(op.size() != width)
      throw "convert_bitwise: unexpected operand width";

    bv = bv_utils.inverted(op);
    return;
  }

  // Checked up front, because the last branch in the loop takes whatever is left as bitxor.
  if(id != "bitand" && id != "bitor" && id != "bitxor")
    throw "unexpected bitwise operand";

  // the neutral element of the operator
  bv.assign(width, const_literal(id == "bitand"));

  for(const exprt &operand : operands)
  {
    bvt op;
    convert_bv(operand, op);
    if(op.size() != width)
      throw "convert_bitwise: unexpected operand width";

    for(unsigned i = 0; i < width; i++)
    {
      if(id == "bitand")
        bv[i] = prop.land(bv[i], op[i]);
      else if(id == "bitor")
        bv[i] = prop.lor(bv[i], op[i]);
      else
        bv[i] = prop.lxor(bv[i], op[i]);
    }
  }
}

literalt boolbvt::convert_reduction(const exprt &expr)
{
  if(expr.operands().size() != 1)
    throw "reduction operators take one operand";

  bvt op;
  convert_bv(expr.op0(), op);
  // The chain below starts from op[0], so at least one bit must exist.
  if(op.empty())
    throw "reduction operators take one non-empty operand";

  const irep_idt &id = expr.id();
  enum
  {
    OR,
    AND,
    XOR
  } gate;
  if(id == "reduction_or" || id == "reduction_nor")
    gate = OR;
  else if(id == "reduction_and" || id == "reduction_nand")
    gate = AND;
  else if(id == "reduction_xor" || id == "reduction_xnor")
    gate = XOR;
  else
    throw "unexpected reduction operator";

  // a chain of two-operand gates
  literalt l = op[0];
  for(std::size_t i = 1; i < op.size(); i++)
  {
    switch(gate)
    {
    case OR: l = prop.lor(l, op[i]); break;
    case AND: l = prop.land(l, op[i]); break;
    case XOR: l = prop.lxor(l, op[i]); break;
    }
  }

  // The negation has to wait for the end of the chain: nand over 1, 1, 1 is not(1) = 0, whereas
  // chained nand gates would give nand(nand(1, 1), 1) = 1.
  if(id == "reduction_nor" || id == "reduction_nand" || id == "reduction_xnor")
    l = prop.lnot(l);

  return l;
}
