/*******************************************************************\
 Type compatibility of dereferencing, and the memory model that reads
 a value of one type out of an object of another: a conversion of the
 whole value for bit vectors of one width, otherwise an extraction of
 bytes at the pointer's offset, with the word-bounds checks of each.
\*******************************************************************/
#include "dereference.h"

#include <cassert>

#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/std_types.h>

bool is_a_bv_type(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "unsignedbv" || id == "signedbv" || id == "bv" || id == "fixedbv" || id == "floatbv";
}

static unsigned width_of(const typet &type)
{
  return to_bitvector_type(type).get_width();
}

static exprt offset_is_not_zero(const exprt &offset)
{
  exprt equal("=", bool_typet());
  equal.copy_to_operands(offset, gen_zero(offset.type()));
  equal.make_not();
  return equal;
}

bool dereferencet::dereference_type_compare(exprt &object, const typet &dereference_type) const
{
  // a void pointer takes every object
  if(dereference_type.id() == "empty")
    return true;

  if(base_type_eq(object.type(), dereference_type, ns))
    return true;

  typet object_type = object.type(), expected = dereference_type;
  base_type(object_type, ns);
  base_type(expected, ns);

  // a struct read as a struct that its first components repeat
  if(object_type.id() == "struct" && expected.id() == "struct" &&
     to_struct_type(expected).is_prefix_of(to_struct_type(object_type)))
  {
    object.make_typecast(dereference_type);
    return true;
  }

  // every pointer has the configured pointer width, so a pointer object
  // (a void * that holds an int *) is read as a pointer of another type
  if(object_type.id() == "pointer" && expected.id() == "pointer")
  {
    object.make_typecast(dereference_type);
    return true;
  }

  return object_type.id() == "code" && expected.id() == "code";
}

bool dereferencet::memory_model(exprt &value, const typet &to_type, const guardt &guard,
                                const exprt &offset)
{
  if(is_a_bv_type(value.type()) && is_a_bv_type(to_type) &&
     width_of(value.type()) == width_of(to_type))
    return memory_model_conversion(value, to_type, guard, offset);

  return memory_model_bytes(value, to_type, guard, offset);
}

bool dereferencet::memory_model_conversion(exprt &value, const typet &to_type, const guardt &guard,
                                           const exprt &offset)
{
  // floating and fixed point reinterpret the bits, not the number
  if(value.type().id() != "bv" && (to_type.id() == "fixedbv" || to_type.id() == "floatbv"))
    value.make_typecast(bitvector_typet("bv", width_of(value.type())));

  value.make_typecast(to_type);

  failure("pointer-check", "word bounds", "offset not zero", guard, offset_is_not_zero(offset));

  return true;
}

bool dereferencet::memory_model_bytes(exprt &value, const typet &to_type, const guardt &guard,
                                      const exprt &offset)
{
  if(value.type().id() == "code" || to_type.id() == "code")
    return false;

  if(config.ansi_c.endianness == configt::ansi_ct::NO_ENDIANESS)
    return false;

  if(to_type.id() != "bv" && to_type.id() != "unsignedbv" && to_type.id() != "signedbv")
    return false;

  // the extraction counts chunks of the target's width, the pointer's
  // offset counts bytes: an offset that is not a whole number of chunks
  // has no extraction
  exprt chunk = offset;
  const unsigned chunk_bits = width_of(to_type);
  if(chunk_bits != 8)
  {
    if(chunk_bits % 8 != 0)
      return false;
    const mp_integer chunk_bytes = chunk_bits / 8;
    mp_integer bytes;
    if(!to_integer(offset, bytes))
    {
      if(bytes % chunk_bytes != 0)
        return false;
      chunk = from_integer(bytes / chunk_bytes, offset.type());
    }
    else
    {
      chunk = exprt("/", offset.type());
      chunk.copy_to_operands(offset, from_integer(chunk_bytes, offset.type()));
    }
  }

  exprt extract(byte_extract_id(), to_type);
  extract.copy_to_operands(value, chunk);
  value.swap(extract);

  if(!offset.is_zero())
  {
    // value now holds the extraction, whose first operand is the object
    exprt width("width", offset.type());
    width.copy_to_operands(value.op0());

    exprt upper(">=", bool_typet());
    upper.copy_to_operands(offset, width);
    failure("pointer-check", "word bounds", "word offset upper bound", guard, upper);

    exprt lower("<", bool_typet());
    lower.copy_to_operands(offset, gen_zero(offset.type()));
    failure("pointer-check", "word bounds", "word offset lower bound", guard, lower);
  }

  return true;
}

bool dereferencet::can_reach(const typet &object_type, const typet &type) const
{
  const typet &object = ns.follow(object_type);
  const typet &expected = ns.follow(type);
  if(object.id() == "code" || expected.id() == "code")
    return false;

  exprt probe("nil", object_type);
  if(dereference_type_compare(probe, type))
    return true;

  // the conversion and the byte extraction of the memory model
  if(is_a_bv_type(object) && is_a_bv_type(expected) && width_of(object) == width_of(expected))
    return true;
  if(config.ansi_c.endianness != configt::ansi_ct::NO_ENDIANESS &&
     (expected.id() == "bv" || expected.id() == "unsignedbv" || expected.id() == "signedbv"))
    return true;

  if(object.id() == "struct" || object.id() == "union")
  {
    for(const auto &component : to_struct_union_type(object).components())
      if(can_reach(component.type(), type))
        return true;
    return false;
  }

  return object.id() == "array" && can_reach(object.subtype(), type);
}

irep_idt dereferencet::byte_extract_id()
{
  switch(config.ansi_c.endianness)
  {
  case configt::ansi_ct::IS_LITTLE_ENDIAN: return "byte_extract_little_endian";
  case configt::ansi_ct::IS_BIG_ENDIAN: return "byte_extract_big_endian";
  default: assert(false); return irep_idt();
  }
}

exprt pointer_offset_sum(const exprt &a, const exprt &b)
{
  if(a.id() == "unknown")
    return a;
  if(b.id() == "unknown" || a.is_zero())
    return b;
  if(b.is_zero())
    return a;

  exprt sum("+", a.type());
  sum.copy_to_operands(a, b);
  if(sum.op1().type() != a.type())
    sum.op1().make_typecast(a.type());
  return sum;
}
