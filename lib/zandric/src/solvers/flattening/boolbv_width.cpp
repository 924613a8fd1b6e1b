/*******************************************************************\
 Widths of types.
\*******************************************************************/
#include "boolbv_width.h"

#include <cstdint>
#include <cstdlib>

#include <util/arith_tools.h>
#include <util/config.h>

namespace
{

// widths are unsigned 32-bit numbers; larger ones are failures
bool fits_width(const mp_integer &w)
{
  // Callers test this before they narrow the number to unsigned, where a larger one would lose its
  // upper bits.
  return !w.is_negative() && w <= mp_integer(static_cast<unsigned long>(UINT32_MAX));
}

// the number of binary digits needed to tell n things apart, at least 1
unsigned selector_bits(std::size_t n)
{
  // For example, 5 things need 3 bits and 8 need 3 as well.
  return static_cast<unsigned>(
    integer2long(address_bits(mp_integer(static_cast<unsigned long>(n)))));
}

} // namespace

// False means success, and width is written only then. Arrays, structs and unions call this method
// for their parts, and a part without a width makes the whole type fail.
bool boolbv_widtht::get_width(const typet &type, unsigned &width) const
{
  const irep_idt &id = type.id();

  if(id == "bool")
  {
    width = 1;
    return false;
  }

  if(id == "signedbv" || id == "unsignedbv" || id == "floatbv" || id == "fixedbv" || id == "bv" ||
     id == "c_enum" || id == "incomplete_c_enum")
  {
    // these kinds always have a width; none written means the type is
    // malformed, and the type is reported as having no width
    const unsigned w = bv_width(type);
    if(w == 0)
      return true;
    width = w;
    return false;
  }

  if(id == "verilogbv")
  {
    // Missing or non-numeric text gives 0, which the next test refuses.
    const long w = std::strtol(type.get("width").c_str(), nullptr, 10);
    // A digit takes two bits, so only half the limit is allowed: 2147483647 digits give 4294967294
    // bits, which still fits.
    if(w <= 0 || w > static_cast<long>(UINT32_MAX / 2))
      return true;
    width = static_cast<unsigned>(2 * w);
    return false;
  }

  if(id == "range")
  {
    const mp_integer from = string2integer(type.get_string("from"));
    const mp_integer to = string2integer(type.get_string("to"));
    // The bounds themselves need no room, only their distance: -2..5 has 8 values and takes 3
    // bits. An upper bound below the lower one leaves no values and is refused.
    const mp_integer size = to - from + 1;
    if(size < 1)
      return true;
    width = static_cast<unsigned>(integer2long(address_bits(size)));
    return false;
  }

  if(id == "array")
  {
    unsigned sub_width;
    if(get_width(type.subtype(), sub_width))
      return true;

    mp_integer size;
    // A size that is not a constant counts as width 0, not as a failure, so callers have to handle
    // 0 separately.
    if(to_integer(to_array_type(type).size(), size))
    {
      width = 0;
      return false;
    }

    // The product is formed in mp_integer and so cannot wrap: 2^28 elements of 32 bits give 2^33,
    // which is refused. A negative size is refused by the same test.
    const mp_integer total = size * sub_width;
    if(!fits_width(total))
      return true;
    width = static_cast<unsigned>(integer2long(total));
    return false;
  }

  if(id == "struct")
  {
    // A struct without components has width 0 and is still a success.
    mp_integer total = 0;
    for(const auto &c : to_struct_type(type).components())
    {
      unsigned w;
      if(get_width(c.type(), w))
        return true;
      total += w;
    }
    if(!fits_width(total))
      return true;
    width = static_cast<unsigned>(integer2long(total));
    return false;
  }

  if(id == "code")
  {
    width = 0;
    return false;
  }

  if(id == "union")
  {
    const auto &components = to_union_type(type).components();
    unsigned max_width = 0;
    for(const auto &c : components)
    {
      unsigned w;
      if(get_width(c.type(), w))
        return true;
      if(w > max_width)
        max_width = w;
    }
    // Components share the same bits, so the widest one counts, and the tag is added to it.
    // Members of 8 and 32 bits give 32 + 1 = 33.
    const mp_integer total = mp_integer(max_width) + union_tag_bits(components.size());
    if(!fits_width(total))
      return true;
    width = static_cast<unsigned>(integer2long(total));
    return false;
  }

  if(id == "enum")
  {
    // The number of elements sets the width, so adding one can widen the type.
    width = selector_bits(type.find("elements").get_sub().size());
    return false;
  }

  if(id == "pointer" || id == "reference")
  {
    // the offset, then 8 bits of object number
    width = config.ansi_c.pointer_width + 8;
    return false;
  }

  // Types without a case above, symbolic ones included, have no width.
  return true;
}

// Components lie one after another without padding, so the offset is the sum of the widths before
// the member: after 8 and 16 bits the third starts at 24. If a width fails, offset holds a partial
// sum and must not be used.
bool boolbv_widtht::member_offset(const struct_typet &type, const irep_idt &member,
                                  unsigned &offset) const
{
  offset = 0;
  for(const auto &c : type.components())
  {
    if(c.get_name() == member)
      return false;
    unsigned w;
    if(get_width(c.type(), w))
      return true;
    offset += w;
  }
  return false;
}

bool boolbv_get_width(const typet &type, unsigned &width)
{
  const boolbv_widtht boolbv_width;
  return boolbv_width.get_width(type, width);
}

bool boolbv_member_offset(const struct_typet &type, const irep_idt &member, unsigned &offset)
{
  const boolbv_widtht boolbv_width;
  return boolbv_width.member_offset(type, member, offset);
}

// The union case of get_width uses this same count, so code that places or reads the tag through
// it agrees with the total width.
unsigned union_tag_bits(std::size_t components)
{
  return selector_bits(components);
}
