/*******************************************************************\
 Struct, union and array values, array comprehensions, the constrained
 choice "constraint_select_one", and expressions that carry literal
 vectors.
\*******************************************************************/
#include "boolbv.h"

#include <cstdlib>

#include <util/arith_tools.h>
#include <util/replace_expr.h>

// Each operand's literals are copied to bv at a running offset in declaration order, so components
// of 8, 0 and 16 bits fill bits 0 to 7, nothing, and 8 to 23. A type that is no struct or has no
// width goes to conversion_failed, while operands that do not fit the components throw.
void boolbvt::convert_struct(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();

  unsigned width;
  if(type.id() != "struct" || boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  const struct_typet::componentst &components = to_struct_type(type).components();
  const exprt::operandst &operands = expr.operands();
  if(operands.size() != components.size())
    throw "struct: wrong number of arguments";

  bv.resize(width);
  std::size_t offset = 0;

  for(std::size_t i = 0; i < components.size(); i++)
  {
    const typet &component_type = components[i].type();
    if(component_type != operands[i].type())
      throw "struct: component type does not match: " + component_type.to_string() + " vs. " +
        operands[i].type().to_string();

    unsigned component_width;
    // Such a component takes no bits. Its type has been compared above, but its operand is not
    // converted and the offset stays where it is.
    if(boolbv_get_width(component_type, component_width) || component_width == 0)
      continue;

    bvt op;
    convert_bv(operands[i], op);
    if(op.size() != component_width || offset + component_width > width)
      throw "struct: unexpected operand width";

    for(unsigned k = 0; k < component_width; k++)
      bv[offset + k] = op[k];
    offset += component_width;
  }

  // A shortfall would leave literals in bv that no operand has written, so the component widths
  // must add up to the struct's width exactly.
  if(offset != width)
    throw "struct: unexpected operand width";
}

// The element width is derived from the total width and the number of operands, not from the
// element type: 32 bits over 4 operands give 8, and operand 2 fills bits 16 to 23. An array of
// width 0 without operands is valid and yields no literals.
void boolbvt::convert_array(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();

  unsigned width;
  if(boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  bv.resize(width);

  if(type.id() != "array")
    return conversion_failed(expr, bv);

  const exprt::operandst &operands = expr.operands();
  // no operands leave the element width undefined
  if(operands.empty())
  {
    if(width == 0)
      return;
    return conversion_failed(expr, bv);
  }

  const std::size_t element_width = width / operands.size();
  std::size_t offset = 0;
  for(const exprt &operand : operands)
  {
    bvt op;
    convert_bv(operand, op);
    if(op.size() != element_width)
      throw "convert_array: unexpected operand width";
    for(std::size_t k = 0; k < element_width; k++)
      bv[offset + k] = op[k];
    offset += element_width;
  }
}

// The body is converted once for each index from 0 to size-1, so the size must be a constant and
// the work grows with it. With size 4 and a body of 8 bits, the instance for index 2 fills bits 16
// to 23.
void boolbvt::convert_lambda(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();

  unsigned width;
  if(boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  if(expr.operands().size() != 2)
    throw "lambda takes two operands";

  mp_integer size;
  if(type.id() != "array" || to_integer(to_array_type(type).size(), size))
    return conversion_failed(expr, bv);

  bv.resize(width);

  const exprt &bound = expr.op0();
  for(mp_integer i = 0; i < size; i += 1)
  {
    // the body with the index symbol replaced by i
    exprt element = expr.op1();
    // The replacement changes element in place, hence the new copy of the body in each round. The
    // constant takes the bound symbol's own type, which keeps the body well typed.
    replace_expr(bound, from_integer(i, bound.type()), element);

    bvt op;
    convert_bv(element, op);
    // Compared as a product because a division would hide a remainder: 3 elements of 10 bits make
    // 30 and are refused for a width of 32. The check also keeps the copy below inside bv.
    if(size * mp_integer(static_cast<unsigned long>(op.size())) != mp_integer(width))
      throw "convert_lambda: unexpected operand width";

    const std::size_t offset = integer2long(i) * op.size();
    for(std::size_t k = 0; k < op.size(); k++)
      bv[offset + k] = op[k];
  }
}

void boolbvt::convert_constraint_select_one(const exprt &expr, bvt &bv)
{
  if(expr.id() != "constraint_select_one")
    throw "expected constraint_select_one expression";

  const exprt::operandst &operands = expr.operands();
  if(operands.size() < 2)
    throw "constraint_select_one takes at least two operands";

  if(expr.type() != operands[0].type())
    throw "constraint_select_one expects matching types";

  // With a back end that takes asserted literals, the result is the first operand itself and the
  // choice among the others becomes a side constraint.
  if(prop.has_set_to())
  {
    std::vector<bvt> ops(operands.size());
    for(std::size_t i = 0; i < operands.size(); i++)
      convert_bv(operands[i], ops[i]);

    bv = ops[0];

    // the value equals at least one of the choices
    bvt equal_literals;
    for(std::size_t i = 1; i < ops.size(); i++)
    {
      if(ops[i].size() != bv.size())
        throw "constraint_select_one expects matching width";
      equal_literals.push_back(bv_utils.equal(bv, ops[i]));
    }
    // Asserted, not returned: if the choices are 3 and 7, a model must give the first operand one
    // of these values. With two operands the disjunction has one member and forces plain equality.
    prop.l_set_to(prop.lor(equal_literals), true);
    return;
  }

  convert_bv(operands[0], bv);
  for(std::size_t i = 1; i < operands.size(); i++)
  {
    bvt op;
    convert_bv(operands[i], op);
    if(op.size() != bv.size())
      return conversion_failed(expr, bv);
    for(std::size_t k = 0; k < bv.size(); k++)
      bv[k] = prop.lselect(prop.new_variable(), bv[k], op[k]);
  }
}

// Reads back what make_bv_expr stored: the sub-nodes of "bv" hold literal codes in decimal, bit 0
// first. The codes refer to literals of the back end that created them, so no new variables are
// made here.
void boolbvt::convert_bv_literals(const exprt &expr, bvt &bv)
{
  unsigned width;
  if(boolbv_get_width(expr.type(), width))
    return conversion_failed(expr, bv);

  bv.resize(width);

  const irept::subt &codes = expr.find("bv").get_sub();
  if(codes.size() != width)
    throw "bv_literals with wrong size";

  for(unsigned i = 0; i < width; i++)
    bv[i].set_code(static_cast<std::uint32_t>(std::strtoul(codes[i].id().c_str(), nullptr, 10)));
}

// The number of literals is not compared with the type's width here; a mismatch shows up when
// convert_bv_literals converts the expression.
void boolbvt::make_bv_expr(const typet &type, const bvt &bv, exprt &dest)
{
  dest = exprt("bv_literals", type);
  irept::subt &codes = dest.add("bv").get_sub();
  codes.reserve(bv.size());
  for(const literalt &l : bv)
    codes.push_back(irept(std::to_string(l.get())));
}

// Each call draws new variables, so two calls for one type give independent values.
void boolbvt::make_free_bv_expr(const typet &type, exprt &dest)
{
  unsigned width;
  if(boolbv_get_width(type, width))
    throw "failed to get width of " + type.to_string();

  make_bv_expr(type, prop.new_variables(width), dest);
}

// With a width of 34, a tag of 2 bits and a value of 8 bits, bits 0 to 7 hold the value, 8 to 31
// are unconstrained, and 32 and 33 hold the component number.
void boolbvt::convert_union(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();

  unsigned width;
  if(type.id() != "union" || boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  if(expr.operands().size() != 1)
    throw "union expects one argument";

  bvt op;
  convert_bv(expr.op0(), op);
  if(op.size() > width)
    throw "union: unexpected operand op width";

  // the value, fresh bits above it, the component number on top
  bv = op;
  for(std::size_t i = op.size(); i < width; i++)
    bv.push_back(prop.new_variable());

  const union_typet &union_type = to_union_type(type);
  const irep_idt &name = expr.get("component_name");
  if(union_type.get_component(name).is_nil())
    throw "union: component not found";

  // Comes last because the tag replaces the fresh literals already placed in the top bits.
  set_union_tag(union_type, union_type.component_number(name), bv);
}

// The tag is constant and least significant bit first: number 2 in 2 bits makes the lower tag bit
// false and the top bit true.
void boolbvt::set_union_tag(const union_typet &type, unsigned number, bvt &bv)
{
  const unsigned tag_bits = union_tag_bits(type.components().size());
  // Without this guard the unsigned subtraction below would wrap and the writes would miss the
  // vector.
  if(tag_bits > bv.size())
    return;

  const std::size_t first = bv.size() - tag_bits;
  for(unsigned i = 0; i < tag_bits; i++)
    bv[first + i] = const_literal(((number >> i) & 1) != 0);
}
