/*******************************************************************\
 Array access. Bounded arrays are flattened: a constant index picks
 the element's literals, any other index gets fresh literals tied to
 every element by one implication per element. Reads of unbounded
 arrays get fresh literals that the array theory constrains.
\*******************************************************************/
#include "boolbv.h"

#include <cstdint>
#include <iostream>

#include <util/arith_tools.h>

void boolbvt::convert_index(const index_exprt &expr, bvt &bv)
{
  if(expr.id() != "index")
    throw "expected index expression";
  if(expr.operands().size() != 2)
    throw "index takes two operands";

  const exprt &array = expr.array();
  const exprt &index = expr.index();
  const typet &array_type = array.type();

  if(array_type.id() != "array")
    throw "index expects array type argument";

  if(is_unbounded_array(array_type))
  {
    unsigned width;
    if(boolbv_get_width(expr.type(), width))
      return conversion_failed(expr, bv);

    bv = prop.new_variables(width);
    record_array_index(expr);

    if(array.id() == "symbol")
      map.get_map_entry(array.get("identifier"), array_type);

    // the index gets its literals, for the constraints of the theory
    bvt index_bv;
    convert_bv(index, index_bv);
    return;
  }

  mp_integer index_value;
  if(!to_integer(index, index_value))
    return convert_index(array, index_value, bv);

  unsigned width;
  if(boolbv_get_width(expr.type(), width))
    return conversion_failed(expr, bv);

  mp_integer size;
  if(to_integer(to_array_type(array_type).size(), size))
  {
    std::cout << to_array_type(array_type).size().pretty() << '\n';
    throw "failed to convert array size";
  }

  bvt array_bv;
  convert_bv(array, array_bv);
  if(size * width != mp_integer(static_cast<unsigned long>(array_bv.size())))
    throw "unexpected array size";

  const unsigned long elements = integer2long(size);

  bv = prop.new_variables(width);

  if(prop.has_set_to())
  {
    // one implication per element: index j selects element j
    equality_exprt index_equality(index, exprt());
    for(unsigned long j = 0; j < elements; j++)
    {
      index_equality.op1() = from_integer(mp_integer(j), index.type());
      if(index_equality.op1().is_nil())
        throw "number conversion failed (1)";

      const literalt selected = convert(index_equality);

      bvt equal_bits(width);
      for(unsigned i = 0; i < width; i++)
        equal_bits[i] = prop.lequal(bv[i], array_bv[j * width + i]);

      prop.l_set_to(prop.limplies(selected, prop.land(equal_bits)), true);
    }
  }
  else
  {
    // without constraints: a chain of selections, starting from the
    // fresh literals that stand for an index out of range
    select_element(index, array_bv, elements, width, bv);
    return;
  }

  // an index outside 0 to size-1 makes every bit false
  const literalt zero = prop.new_variable();
  prop.l_set_to(zero, false);

  const exprt lower = from_integer(mp_integer(0), index.type());
  const exprt upper = from_integer(size, index.type());

  if(lower.is_not_nil())
  {
    const literalt below = convert(binary_relation_exprt(index, "<", lower));
    prop.l_set_to(prop.limplies(below, prop.lequal(prop.lor(bv), zero)), true);
  }

  if(upper.is_not_nil())
  {
    const literalt above = convert(binary_relation_exprt(index, ">=", upper));
    prop.l_set_to(prop.limplies(above, prop.lequal(prop.lor(bv), zero)), true);
  }
}

void boolbvt::select_element(const exprt &index, const bvt &array_bv, unsigned long elements,
                             unsigned width, bvt &bv)
{
  for(unsigned long j = elements; j-- > 0;)
  {
    const exprt constant = from_integer(mp_integer(j), index.type());
    if(constant.is_nil())
      throw "number conversion failed (1)";

    const literalt selected = convert(equality_exprt(index, constant));
    for(unsigned i = 0; i < width; i++)
      bv[i] = prop.lselect(selected, array_bv[j * width + i], bv[i]);
  }
}

void boolbvt::convert_index(const exprt &array, const mp_integer &index, bvt &bv)
{
  const typet &array_type = array.type();
  if(array_type.id() != "array")
    throw "index expects array typed array";

  unsigned width;
  if(boolbv_get_width(array_type.subtype(), width))
    return conversion_failed(array, bv);

  bv.resize(width);
  const mp_integer offset = index * width;

  if(array.id() == "symbol")
  {
    // only the accessed element's bits are taken from the symbol map
    const literalt outside = prop.new_variable();
    prop.l_set_to(outside, false);

    unsigned array_width;
    if(boolbv_get_width(array_type, array_width))
      return conversion_failed(array, bv);

    const irep_idt &identifier = array.get("identifier");
    for(unsigned i = 0; i < width; i++)
    {
      const mp_integer bit = offset + i;
      if(offset.is_negative() || bit.is_negative() || bit >= array_width)
        bv[i] = outside;
      else
        bv[i] = map.get_literal(identifier, static_cast<unsigned>(integer2long(bit)), array_type);
    }
    return;
  }

  bvt array_bv;
  convert_bv(array, array_bv);

  if(offset.is_negative() ||
     offset + width > mp_integer(static_cast<unsigned long>(array_bv.size())))
  {
    const literalt outside = prop.new_variable();
    prop.l_set_to(outside, false);
    bv.assign(width, outside);
    return;
  }

  const std::size_t first = static_cast<std::size_t>(integer2long(offset));
  for(unsigned i = 0; i < width; i++)
    bv[i] = array_bv[first + i];
}
