/*******************************************************************\
 Reading a member of a union after another member was written.
\*******************************************************************/
#include "union_member.h"

#include "arith_tools.h"
#include "config.h"
#include "std_types.h"

namespace
{

bool is_integer(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "signedbv" || id == "unsignedbv" || id == "bv";
}

// the width of a bit-vector type, 0 for any other type
unsigned long width_of(const typet &type)
{
  const irep_idt &id = type.id();
  if(!is_integer(type) && id != "floatbv" && id != "fixedbv")
    return 0;
  return to_bitvector_type(type).get_width();
}

} // namespace

exprt union_member_after_write(const exprt &written, const typet &written_type,
                               const typet &read_type)
{
  if(written_type == read_type)
    return written;

  const unsigned long written_width = width_of(written_type);
  const unsigned long read_width = width_of(read_type);

  // an integer as wide as a pointer holds the bits of an address
  const unsigned long pointer_width = config.ansi_c.pointer_width;
  const bool same_bits =
    (is_integer(written_type) && is_integer(read_type) && written_width == read_width) ||
    (written_type.id() == "pointer" && read_type.id() == "pointer") ||
    (written_type.id() == "pointer" && is_integer(read_type) && read_width == pointer_width) ||
    (is_integer(written_type) && read_type.id() == "pointer" && written_width == pointer_width);
  if(same_bits)
  {
    exprt value = written;
    value.make_typecast(read_type);
    return value;
  }

  if(is_integer(read_type) && read_width != 0 && read_width < written_width)
  {
    exprt extract("byte_extract_little_endian", read_type);
    extract.copy_to_operands(written, from_integer(0, signedbv_typet(32)));
    return extract;
  }

  return static_cast<const exprt &>(get_nil_irep());
}
