/*******************************************************************\
 Member selection, constant arrays and the choices "if", "case" and
 "cond".
\*******************************************************************/
#include "boolbv.h"

#include <iostream>

#include <util/arith_tools.h>

// Builds the literals for values that are picked out of, or repeated from, other values. Members
// and constant arrays only copy literals of their converted operand. The choice "if" selects
// between two vectors, while "case" allocates fresh result literals and adds constraints that tie
// them to the chosen operand. "cond" does the same if prop accepts constraints and otherwise
// builds a chain of selections. The constrained forms carry a literal for earlier matches from
// pair to pair, so they must walk the operands in order.
void boolbvt::convert_member(const exprt &expr, bvt &bv)
{
  if(expr.operands().size() != 1)
    throw "member takes one operand";

  const exprt &compound = expr.op0();
  bvt compound_bv;
  convert_bv(compound, compound_bv);

  const typet &compound_type = compound.type();

  if(compound_type.id() == "union")
  {
    // every member starts at bit 0
    unsigned width;
    if(boolbv_get_width(expr.type(), width))
      return conversion_failed(expr, bv);
    if(width > compound_bv.size())
      throw "member: unexpected widths";
    bv.assign(compound_bv.begin(), compound_bv.begin() + width);
    return;
  }

  if(compound_type.id() != "struct")
    throw "member takes struct operand";

  const irep_idt &name = expr.get("component_name");

  unsigned offset;
  const struct_typet::componentt *c = find_component(to_struct_type(compound_type), name, offset);
  if(c == nullptr)
    throw "component " + name.as_string() + " not found in structure";

  if(c->type() != expr.type())
    throw "member: component type does not match: " + c->type().to_string() + " vs. " +
      expr.type().to_string();

  unsigned width;
  // A component without a width takes no bits, which leaves bv empty.
  if(boolbv_get_width(c->type(), width))
    width = 0;
  if(offset + width > compound_bv.size())
    throw "member: unexpected widths";

  // The offset counts bits from the start of the structure: offset 8 and width 4 copy literals 8
  // to 11.
  bv.assign(compound_bv.begin() + offset, compound_bv.begin() + offset + width);
}

void boolbvt::convert_if(const exprt &expr, bvt &bv)
{
  unsigned width;
  if(boolbv_get_width(expr.type(), width))
    return conversion_failed(expr, bv);

  if(expr.operands().size() != 3)
    throw "if takes three operands";

  const literalt cond = convert(expr.op0());
  bvt true_bv, false_bv;
  convert_bv(expr.op1(), true_bv);
  convert_bv(expr.op2(), false_bv);

  if(true_bv.size() != width || false_bv.size() != true_bv.size())
    throw "operand size mismatch for if";

  bv = bv_utils.select(cond, true_bv, false_bv);
}

// Repeats the literals of one converted element, so all elements share them and no variables are
// added per element. Size 3 and an 8-bit element give 24 literals, of which 8 to 15 belong to
// element 1. Unbounded arrays and sizes that are not constant go to conversion_failed.
void boolbvt::convert_array_of(const exprt &expr, bvt &bv)
{
  if(expr.operands().size() != 1)
    throw "array_of takes one operand";

  const typet &type = expr.type();
  if(type.id() != "array")
    throw "array_of takes array-typed operand";

  unsigned width;
  mp_integer size;
  if(is_unbounded_array(type) || boolbv_get_width(type, width) ||
     to_integer(to_array_type(type).size(), size))
    return conversion_failed(expr, bv);

  bvt element;
  convert_bv(expr.op0(), element);

  // The product is formed in mp_integer, so a large size cannot wrap around and match width by
  // accident.
  if(size * mp_integer(static_cast<unsigned long>(element.size())) != mp_integer(width))
    throw "convert_array_of: unexpected operand width";

  bv.clear();
  bv.reserve(width);
  for(unsigned long j = 0; j < integer2long(size); j++)
    bv.insert(bv.end(), element.begin(), element.end());
}

namespace
{

// the sizes of a mismatching operand, on standard error
void report_size(const char *what, std::size_t expected, const exprt &operand, std::size_t size)
{
  std::cerr << what << expected << '\n' << "operand: " << size << '\n' << operand.pretty() << '\n';
}

} // namespace

// Operand 0 is the value to compare; after it, odd positions hold compare values and even
// positions the results. With operands x, 1, a, 1, b and x = 1, the first pair forces bv to equal
// a. For the second pair previous is already true, so match is false and b has no effect. If
// nothing matches, bv stays unconstrained.
void boolbvt::convert_case(const exprt &expr, bvt &bv)
{
  unsigned width;
  if(boolbv_get_width(expr.type(), width))
    return conversion_failed(expr, bv);

  bv = prop.new_variables(width);

  const exprt::operandst &operands = expr.operands();
  if(operands.size() <= 2)
    throw "case takes at least three operands";
  if(operands.size() % 2 == 0)
    throw "number of case operands must be odd";

  // whether an earlier value matched: the first match decides
  literalt previous = const_literal(false);
  literalt match = const_literal(false);
  bvt compared;

  for(std::size_t i = 0; i < operands.size(); i++)
  {
    bvt op;
    convert_bv(operands[i], op);

    if(i == 0)
      compared = op;
    else if(i % 2 == 1)
    {
      if(op.size() != compared.size())
      {
        report_size("compare operand: ", compared.size(), operands[i], op.size());
        throw "size of compare operand does not match";
      }
      // This needs previous as the earlier pairs left it. If previous were updated first, it would
      // include this very match, and match would always be false.
      match = prop.land(prop.lnot(previous), bv_utils.equal(compared, op));
      previous = prop.lor(previous, match);
    }
    else
    {
      if(op.size() != width)
      {
        report_size("result size: ", width, operands[i], op.size());
        throw "size of value operand does not match";
      }
      prop.l_set_to(prop.limplies(match, bv_utils.equal(bv, op)), true);
    }
  }
}

// Conditions stand at even positions, each followed by its value. In both ways of building the
// result the first true condition wins, and if none holds, bv is left with the fresh literals,
// which can take any value.
void boolbvt::convert_cond(const exprt &expr, bvt &bv)
{
  unsigned width;
  if(boolbv_get_width(expr.type(), width))
    return conversion_failed(expr, bv);

  bv = prop.new_variables(width);

  const exprt::operandst &operands = expr.operands();
  if(operands.size() < 2)
    throw "cond takes at least two operands";
  if(operands.size() % 2 != 0)
    throw "number of cond operands must be even";

  if(prop.has_set_to())
  {
    // the first condition that holds decides
    literalt previous = const_literal(false);
    literalt guard = const_literal(false);

    for(std::size_t i = 0; i < operands.size(); i++)
    {
      if(i % 2 == 0)
      {
        guard = prop.land(prop.lnot(previous), convert(operands[i]));
        previous = prop.lor(previous, guard);
        continue;
      }

      bvt op;
      convert_bv(operands[i], op);
      if(op.size() != width)
      {
        report_size("result size: ", width, operands[i], op.size());
        throw "size of value operand does not match";
      }
      prop.l_set_to(prop.limplies(guard, bv_utils.equal(bv, op)), true);
    }
    return;
  }

  // selections from the last pair backwards
  for(std::size_t i = operands.size(); i >= 2; i -= 2)
  {
    // The operand count is even, so i steps down to exactly 0 and the loop ends without unsigned
    // wrap-around.
    const literalt cond = convert(operands[i - 2]);
    bvt op;
    convert_bv(operands[i - 1], op);
    if(op.size() != width)
      throw "unexpected operand size in convert_cond";
    // Going backwards makes the first pair the outermost selection: c0, v0, c1, v1 become c0 ? v0
    // : (c1 ? v1 : fresh literals).
    bv = bv_utils.select(cond, op, bv);
  }
}
