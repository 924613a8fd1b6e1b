/*******************************************************************\
 Object sizes and offsets in bytes.
\*******************************************************************/
#include "pointer_offset_size.h"

#include <cassert>
#include <cstdlib>
#include <iostream>

#include "arith_tools.h"
#include "base_type.h"
#include "config.h"
#include "namespace.h"

namespace
{

mp_integer bits_to_bytes(const mp_integer &bits)
{
  return (bits + 7) / 8;
}

mp_integer bytes_of_bits(unsigned width)
{
  return bits_to_bytes(width);
}

}

bool is_bit_field_member(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "signedbv" || id == "unsignedbv" || id == "fixedbv" || id == "floatbv" ||
    id == "bv" || id == "c_enum" || id == "incomplete_c_enum" ||
    (id == "bool" && type.get_bool("#bit_field"));
}

mp_integer member_bits(const typet &type)
{
  if(!is_bit_field_member(type))
    return pointer_offset_size(type) * 8;
  if(type.id() == "bool")
    return 1;
  // the bits that fill the byte of a _Bool member in the struct's value,
  // which its byte counts already
  if(type.get_bool("#bool_padding"))
    return 0;
  return bv_width(type);
}

mp_integer pointer_offset_size(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "array")
  {
    mp_integer element = pointer_offset_size(type.subtype());
    mp_integer size;
    if(to_integer(to_array_type(type).size(), size))
      return element;
    return element * size;
  }
  else if(id == "struct")
  {
    // bit-fields share bytes: the members' bits add up, and the struct
    // takes the bytes that hold them (the C type checker pads the members
    // that are no bit-fields to whole bytes)
    mp_integer bits = 0;
    for(const auto &c : to_struct_type(type).components())
      bits += member_bits(c.type());
    return bits_to_bytes(bits);
  }
  else if(id == "union")
  {
    mp_integer result = 0;
    for(const auto &c : to_union_type(type).components())
    {
      mp_integer s = pointer_offset_size(c.type());
      if(s > result)
        result = s;
    }
    return result;
  }
  else if(id == "signedbv" || id == "unsignedbv" || id == "fixedbv" || id == "floatbv" ||
          id == "bv" || id == "c_enum" || id == "incomplete_c_enum")
    return bytes_of_bits(bv_width(type));
  else if(id == "bool")
  {
    // one bit in a byte of its own: with no size, a _Bool member would
    // share its address with the member after it, and the elements of an
    // array of _Bool one address
    return 1;
  }
  else if(id == "pointer")
    return bytes_of_bits(config.ansi_c.pointer_width);

  return 0;
}

mp_integer pointer_offset_size(const typet &type, const namespacet &ns)
{
  typet expanded(type);
  base_type(expanded, ns);
  return pointer_offset_size(expanded);
}

mp_integer member_bits(const typet &type, const namespacet &ns)
{
  return is_bit_field_member(type) ? member_bits(type) : pointer_offset_size(type, ns) * 8;
}

bool component_at_byte(const struct_typet &type, const mp_integer &offset, const namespacet *ns,
                       std::size_t &number, mp_integer &start)
{
  const struct_typet::componentst &components = type.components();
  mp_integer bits = 0;
  for(std::size_t i = 0; i < components.size(); i++)
  {
    const typet &component_type = components[i].type();
    const mp_integer size =
      ns == nullptr ? member_bits(component_type) : member_bits(component_type, *ns);
    const mp_integer end = bits + size;
    if(end > offset * 8)
    {
      if(bits % 8 != 0 || size % 8 != 0)
        return false;
      number = i;
      start = bits / 8;
      return true;
    }
    bits = end;
  }
  return false;
}

mp_integer member_offset(const struct_typet &type, const irep_idt &member)
{
  mp_integer bits = 0;

  for(const auto &c : type.components())
  {
    if(c.get_name() == member)
      break;
    bits += member_bits(c.type());
  }

  // a bit-field lies in the byte that holds its first bit
  return bits / 8;
}

mp_integer compute_pointer_offset(const namespacet &ns, const exprt &expr)
{
  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "string-constant")
    return 0;
  else if(id == "index")
  {
    assert(expr.operands().size() == 2);
    assert(expr.op0().type().id() == "array");

    mp_integer element = pointer_offset_size(expr.op0().type().subtype());
    mp_integer index;
    if(to_integer(expr.op1(), index))
      return 0;

    // the element lies within the array, which may itself lie inside
    // another object
    return compute_pointer_offset(ns, expr.op0()) + index * element;
  }
  else if(id == "member")
  {
    assert(expr.operands().size() == 1);
    const typet &type = ns.follow(expr.op0().type());
    assert(type.id() == "struct" || type.id() == "union");

    mp_integer base = compute_pointer_offset(ns, expr.op0());
    if(type.id() == "union")
      return base;
    return base + member_offset(to_struct_type(type), expr.get("component_name"));
  }

  std::cout << expr.pretty() << '\n';
  assert(false);
  std::abort();
}
