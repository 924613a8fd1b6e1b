/*******************************************************************\
 Functional updates ("with") of arrays, bit-vectors, structs and
 unions. A constant position copies literals; any other position ties
 each element or bit to one equality literal per possible position.
\*******************************************************************/
#include "boolbv.h"

#include <util/arith_tools.h>

// Takes the old value followed by position and value pairs, so the operand count is odd and at
// least three. The old value is flattened into bv, and each pair then goes through the overload
// below, which picks the update by the type of operand 0.
void boolbvt::convert_with(const exprt &expr, bvt &bv)
{
  const exprt::operandst &operands = expr.operands();
  if(operands.size() < 3)
    throw "with takes at least three operands";
  if(operands.size() % 2 == 0)
    throw "with takes an odd number of operands";

  convert_bv(operands[0], bv);

  unsigned width;
  if(boolbv_get_width(expr.type(), width))
    return conversion_failed(expr, bv);
  if(bv.size() != width)
    throw "unexpected operand 0 width";

  // the pairs in order: a later one sees the earlier ones
  for(std::size_t i = 1; i < operands.size(); i += 2)
  {
    // The update reads the old bits while it writes the new ones into bv, so the old bits are
    // copied out first for each pair.
    const bvt prev_bv = bv;
    convert_with(operands[0].type(), operands[i], operands[i + 1], prev_bv, bv);
  }
}

void boolbvt::convert_with(const typet &type, const exprt &position, const exprt &value,
                           const bvt &prev_bv, bvt &next_bv)
{
  // The branches for a position that is not constant assign next_bv by index and rely on this
  // size; the other branches replace the whole vector with prev_bv first.
  next_bv.resize(prev_bv.size());

  const irep_idt &id = type.id();

  if(id == "array")
    return convert_with_array(to_array_type(type), position, value, prev_bv, next_bv);
  if(id == "bv" || id == "unsignedbv" || id == "signedbv")
    return convert_with_bv(type, position, value, prev_bv, next_bv);
  if(id == "struct")
    return convert_with_struct(to_struct_type(type), position, value, prev_bv, next_bv);
  if(id == "union")
    return convert_with_union(to_union_type(type), position, value, prev_bv, next_bv);

  throw "unexpected with type";
}

void boolbvt::convert_with_bv(const typet &, const exprt &position, const exprt &value,
                              const bvt &prev_bv, bvt &next_bv)
{
  const literalt l = convert(value);

  mp_integer p;
  // to_integer returns true on failure, so this branch handles a constant position. One outside
  // the vector, such as 8 or -1 for 8 bits, leaves the value unchanged.
  if(!to_integer(position, p))
  {
    next_bv = prev_bv;
    if(p >= 0 && p < mp_integer(static_cast<unsigned long>(prev_bv.size())))
      next_bv[integer2long(p)] = l;
    return;
  }

  for(std::size_t i = 0; i < prev_bv.size(); i++)
  {
    // For 4 bits this builds four equalities, position = 0 up to position = 3. Bit i becomes l
    // where its equality holds and keeps its old literal otherwise, so a position equal to none of
    // them changes nothing.
    const literalt selected = convert(equality_exprt(
      position, from_integer(mp_integer(static_cast<unsigned long>(i)), position.type())));
    next_bv[i] = prop.lselect(selected, l, prev_bv[i]);
  }
}

void boolbvt::convert_with_array(const array_typet &type, const exprt &position, const exprt &value,
                                 const bvt &prev_bv, bvt &next_bv)
{
  if(is_unbounded_array(type))
    throw "convert_with_array called for unbounded array";

  mp_integer size;
  if(to_integer(type.size(), size))
    throw "convert_with_array expects constant array size";

  bvt element;
  convert_bv(value, element);
  const std::size_t width = element.size();

  // The element width comes from the flattened value, not from the array type, so this product
  // also catches a value of the wrong width: 4 elements of 8 bits need exactly 32 literals.
  if(size * mp_integer(static_cast<unsigned long>(width)) !=
     mp_integer(static_cast<unsigned long>(prev_bv.size())))
    throw "convert_with_array: unexpected operand 2 width";

  mp_integer p;
  if(!to_integer(position, p))
  {
    next_bv = prev_bv;
    if(p >= 0 && p < size)
    {
      // With 8-bit elements, position 2 gives offset 16 and replaces the literals 16 to 23.
      const std::size_t offset = integer2long(p) * width;
      for(std::size_t k = 0; k < width; k++)
        next_bv[offset + k] = element[k];
    }
    return;
  }

  const unsigned long elements = integer2long(size);
  for(unsigned long j = 0; j < elements; j++)
  {
    // One equality serves all bits of element j, so the circuit has one comparison per element and
    // one select per bit.
    const literalt selected =
      convert(equality_exprt(position, from_integer(mp_integer(j), position.type())));
    for(std::size_t k = 0; k < width; k++)
      next_bv[j * width + k] = prop.lselect(selected, element[k], prev_bv[j * width + k]);
  }
}

void boolbvt::convert_with_struct(const struct_typet &type, const exprt &position,
                                  const exprt &value, const bvt &prev_bv, bvt &next_bv)
{
  next_bv = prev_bv;

  bvt value_bv;
  convert_bv(value, value_bv);

  const irep_idt &name = position.get("component_name");

  unsigned offset;
  const struct_typet::componentt *c = find_component(type, name, offset);
  // no such component: the value stays as it was
  if(c == nullptr)
    return;

  if(c->type() != value.type())
    throw "with/struct: component `" + name.as_string() +
      "' type does not match: " + c->type().to_string() + " vs. " + value.type().to_string();

  unsigned width;
  // A component without a width counts as 0 bits: it is accepted only with a value that flattens
  // to nothing, and the copy loop then does no step.
  if(boolbv_get_width(c->type(), width))
    width = 0;
  if(width != value_bv.size())
    throw "convert_with_struct: unexpected operand op2 width";

  for(unsigned k = 0; k < width; k++)
    next_bv[offset + k] = value_bv[k];
}

void boolbvt::convert_with_union(const union_typet &type, const exprt &position, const exprt &value,
                                 const bvt &prev_bv, bvt &next_bv)
{
  next_bv = prev_bv;

  bvt value_bv;
  convert_bv(value, value_bv);
  if(next_bv.size() < value_bv.size())
    throw "convert_with_union: unexpected operand op2 width";

  // Members start at bit 0, so a value narrower than the union leaves the bits above it as they
  // were, apart from the tag.
  for(std::size_t i = 0; i < value_bv.size(); i++)
    next_bv[i] = value_bv[i];

  const irep_idt &name = position.get("component_name");
  if(type.get_component(name).is_nil())
    throw "with/union: component not found";

  // the number of the active component in the top bits
  const unsigned number = type.component_number(name);
  // Set after the copy, so that the value's bits cannot overwrite the tag.
  // bv_pointerst::convert_union_member reads these top bits to tell which member was written last.
  set_union_tag(type, number, next_bv);
}
