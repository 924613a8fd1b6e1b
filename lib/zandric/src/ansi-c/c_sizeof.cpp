/*******************************************************************\
 Sizes of C types in bytes.
\*******************************************************************/
#include "c_sizeof.h"

#include <vector>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/pointer_offset_size.h>
#include <util/std_types.h>

#include "c_typecast.h"
#include "c_types.h"

// Sizes, offsets and alignments of types are worked out here, sizes and offsets as expressions of
// size_type(), with nil for a size that cannot be given. sizeof_rec decides by the type's id; it
// passes arrays to array_size and members to member_bits, which calls sizeof_rec again for members
// that are no bit-fields. to_integer returns true on failure, so a member whose size is nil or
// known only at run time makes the whole struct or union nil.
static exprt nil_expr()
{
  exprt result;
  result.make_nil();
  return result;
}

static unsigned width_of(const typet &type)
{
  // a width that is not a number reads as 0
  return unsigned(string2integer(type.get_string("width"), 10).to_long());
}

exprt c_sizeoft::array_size(const array_typet &type, const exprt &element_size)
{
  if(element_size.is_nil())
    return element_size;

  const exprt &size = type.size();
  mp_integer element_value, size_value;
  // Two constants are folded at once: 10 elements of 4 bytes give the constant 40.
  if(!to_integer(element_size, element_value) && !to_integer(size, size_value))
    return from_integer(element_value * size_value, size_type());

  // a length known only at run time
  exprt result("*", size_type());
  result.copy_to_operands(size, element_size);
  // The length may have any integer type in the source, so both factors are converted to the type
  // of the product.
  c_implicit_typecast(result.op0(), size_type(), ns);
  c_implicit_typecast(result.op1(), size_type(), ns);
  return result;
}

// True means that the size is not a constant, and bits is then left unset. A 4-byte member gives
// 32.
bool c_sizeoft::member_bits(const typet &type, mp_integer &bits)
{
  if(is_bit_field_member(type))
  {
    bits = ::member_bits(type);
    return false;
  }
  mp_integer bytes;
  if(to_integer(sizeof_rec(type), bytes))
    return true;
  bits = bytes * 8;
  return false;
}

exprt c_sizeoft::member_offset(const struct_union_typet &type, const irep_idt &member)
{
  // Adds up the bits before the member and rounds down to the byte in which it starts: behind 8
  // bits and a bit-field of 3, a further bit-field starts at bit 11, thus at offset 1. Members of
  // a union stay at 0.
  mp_integer bits = 0;
  if(type.id() == "struct")
    for(const auto &component : type.components())
    {
      if(component.get_name() == member)
        break;
      mp_integer component_bits;
      if(component.type().id() == "code")
        continue;
      if(member_bits(component.type(), component_bits))
        return nil_expr();
      bits += component_bits;
    }
  return from_integer(bits / 8, size_type());
}

mp_integer c_sizeoft::alignment(const typet &type, bool preferred)
{
  const typet &followed = ns.follow(type);
  const irep_idt &id = followed.id();
  if(id == "array" || id == "incomplete_array")
    return alignment(followed.subtype(), preferred);

  mp_integer size;
  if((id == "signedbv" || id == "unsignedbv" || id == "floatbv" || id == "fixedbv" ||
      id == "c_enum" || id == "pointer") &&
     !to_integer(sizeof_rec(followed), size) && size > 1)
  {
    // Unless the preferred alignment is asked for, a scalar is aligned to at most the size of a
    // pointer: 8 bytes with 32-bit pointers give 4, or 8 when preferred.
    const mp_integer limit = config.ansi_c.pointer_width / 8;
    return preferred || size < limit ? size : limit;
  }
  return 1;
}

exprt c_sizeoft::sizeof_rec(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "signedbv" || id == "unsignedbv" || id == "floatbv" || id == "fixedbv")
    return from_integer(width_of(type) / 8, size_type());

  if(id == "c_enum" || id == "incomplete_c_enum")
    return from_integer(config.ansi_c.int_width / 8, size_type());

  if(id == "pointer")
  {
    // A reference has the size of the object it refers to, not that of a pointer.
    if(type.get_bool("#reference"))
      return sizeof_rec(type.subtype());
    if(config.ansi_c.pointer_width % 8 != 0)
      return nil_expr();
    return from_integer(config.ansi_c.pointer_width / 8, size_type());
  }

  if(id == "bool")
    return from_integer(1, size_type());

  if(id == "array")
  {
    // arrays of arrays nest as deep as their declarators: the chain is
    // walked with a list of its own, from the innermost element out
    std::vector<const array_typet *> chain;
    const typet *element = &type;
    for(; element->id() == "array"; element = &element->subtype())
      chain.push_back(&to_array_type(*element));

    exprt size = sizeof_rec(*element);
    // For int a[2][3] with 4-byte int the chain holds [2], then [3]; walked backwards it gives 4 *
    // 3 = 12, then 12 * 2 = 24. A nil size ends the walk.
    for(auto it = chain.rbegin(); it != chain.rend() && size.is_not_nil(); ++it)
      size = array_size(**it, size);
    return size;
  }

  if(id == "struct" || id == "union")
  {
    // in bits, as bit-fields share bytes: the struct takes the bytes
    // that hold its members' bits (the type checker pads the members that
    // are no bit-fields to whole bytes), a union its largest member's
    mp_integer total = 0;
    for(const auto &component : to_struct_union_type(type).components())
    {
      if(component.type().id() == "code")
        continue;

      mp_integer bits;
      if(member_bits(component.type(), bits))
        return nil_expr();

      if(id == "struct")
        total += bits;
      else if(bits > total)
        total = bits;
    }
    // Rounds up to whole bytes: 11 bits take 2 bytes, and a struct without members takes 0.
    return from_integer((total + 7) / 8, size_type());
  }

  if(id == "symbol")
    return sizeof_rec(ns.follow(type));

  // Function types, incomplete structs and other ids not handled above have no size.
  return nil_expr();
}
