/*******************************************************************\
 Typecasts and constants.

 A constant becomes constant literals read from its value text; a
 typecast rearranges, cuts, extends or pads the operand's literals.
 Integer values are extended by the signedness of the source, as in C.
 Floating-point values are not converted numerically: every cast into
 or out of "floatbv" other than a plain copy of bits is left
 unconstrained.
\*******************************************************************/
#include "boolbv.h"

#include <map>

#include <util/arith_tools.h>

namespace
{

// the low width bits of src; the bits above it repeat src's top bit
// when sign_extend is set and are false otherwise
bvt extend(const bvt &src, unsigned width, bool sign_extend)
{
  return bv_utilst::extension(src, width, sign_extend ? bv_utilst::SIGNED : bv_utilst::UNSIGNED);
}

bool is_integer_kind(bvtypet t)
{
  // Fixed-point, range and raw bit types are left out, since their bits cannot be taken directly
  // as an integer value in a cast.
  return t == BVTYPE_SIGNED || t == BVTYPE_UNSIGNED || t == BVTYPE_C_ENUM;
}

// Enumerations count as signed, so widening one repeats its top bit.
bool is_signed_kind(bvtypet t)
{
  return t == BVTYPE_SIGNED || t == BVTYPE_C_ENUM || t == BVTYPE_FIXED;
}

// the four-valued digit as (value bit, unknown bit); false for a
// character that is no digit
bool verilog_digit(char c, literalt &value, literalt &unknown)
{
  // The unknown bit tells 0 and 1 from x and z, and the value bit tells the two of each pair
  // apart. Both outputs stay untouched when the character is refused.
  switch(c)
  {
  case '0':
    value = const_literal(false);
    unknown = const_literal(false);
    return true;
  case '1':
    value = const_literal(true);
    unknown = const_literal(false);
    return true;
  case 'x':
    value = const_literal(false);
    unknown = const_literal(true);
    return true;
  case 'z':
    value = const_literal(true);
    unknown = const_literal(true);
    return true;
  default: return false;
  }
}

} // namespace

// The cast to a Boolean asks whether any bit of the operand is set.
literalt boolbvt::convert_typecast(const exprt &expr)
{
  if(expr.operands().size() != 1)
    return base_fallback(expr);

  const exprt &op = expr.op0();
  const typet &op_type = op.type();

  // The range 1..1 holds its only value as distance 0, so the test for a set bit would yield false
  // for the value 1. Ranges with a single value of 0 or 1 are therefore answered from their
  // bounds.
  if(op_type.id() == "range")
  {
    const std::string &from = op_type.get_string("from");
    const std::string &to = op_type.get_string("to");
    if(from == "1" && to == "1")
      return const_literal(true);
    if(from == "0" && to == "0")
      return const_literal(false);
  }

  bvt bv;
  convert_bv(op, bv);
  if(bv.empty())
    return base_fallback(expr);

  // not zero
  return prop.lor(bv);
}

// The operand is converted first, then the kind of the destination chooses the case and the kind
// of the source the rule within it. Pairs without a rule end in conversion_failed.
void boolbvt::convert_typecast(const exprt &expr, bvt &bv)
{
  if(expr.operands().size() != 1)
    throw "typecast takes one operand";

  const exprt &op = expr.op0();
  const typet &type = expr.type();
  const typet &op_type = op.type();

  bvt src;
  convert_bv(op, src);
  const std::size_t n = src.size();

  const bvtypet dest_kind = get_bvtype(type);
  const bvtypet src_kind = get_bvtype(op_type);

  unsigned width;
  // True means that the type has no width, and width is then not set.
  if(boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  bv.clear();
  // The cases below read src[0] and the top bit, so an operand without bits must not get past this
  // point.
  if(n == 0)
    return conversion_failed(expr, bv);

  // get_bvtype has no kind for Booleans and reports them as unknown, so they are recognised by id.
  const bool src_is_bool = op_type.id() == "bool";

  switch(dest_kind)
  {
  case BVTYPE_BV:
    // a copy of the bits, float sources included
    if(width != n)
      return conversion_failed(expr, bv);
    bv = src;
    return;

  case BVTYPE_SIGNED:
  case BVTYPE_UNSIGNED:
  case BVTYPE_C_ENUM:
    if(is_integer_kind(src_kind))
    {
      // The source alone decides the new bits: 0xFF cast from 8 to 16 bits gives 0xFFFF if it was
      // signed and 0x00FF if unsigned. A narrower destination keeps the low bits.
      bv = extend(src, width, is_signed_kind(src_kind));
      return;
    }
    if(src_kind == BVTYPE_FIXED)
    {
      // the integer part, rounded towards minus infinity, extended by
      // its sign
      const unsigned fraction_bits = to_fixedbv_type(op_type).get_fraction_bits();
      // The slice below would start past the end of src otherwise.
      if(fraction_bits > n)
        return conversion_failed(expr, bv);
      // Dropping the low bits of a two's complement number rounds down. With one fraction bit, 101
      // is -1.5; without its last bit it is 10, which is -2.
      const bvt integer_part(src.begin() + fraction_bits, src.end());
      bv = extend(integer_part, width, true);
      return;
    }
    if(src_is_bool)
    {
      bv.assign(width, const_literal(false));
      bv[0] = src[0];
      return;
    }
    return conversion_failed(expr, bv);

  case BVTYPE_FIXED:
  {
    const unsigned fraction_bits = to_fixedbv_type(type).get_fraction_bits();
    // Both widths are unsigned, so without this test the subtraction below would wrap around to a
    // huge width.
    if(fraction_bits > width)
      return conversion_failed(expr, bv);

    if(is_integer_kind(src_kind))
    {
      // The zero fraction comes first because bit 0 is the least significant. With 4 fraction bits
      // the integer 3 becomes 3 * 16 = 48 as a bit pattern.
      bv.assign(fraction_bits, const_literal(false));
      const bvt integer_part = extend(src, width - fraction_bits, is_signed_kind(src_kind));
      bv.insert(bv.end(), integer_part.begin(), integer_part.end());
      return;
    }

    if(src_kind == BVTYPE_FIXED)
    {
      const unsigned src_fraction_bits = to_fixedbv_type(op_type).get_fraction_bits();
      if(src_fraction_bits > n)
        return conversion_failed(expr, bv);

      // Fraction bits that the source lacks keep this false. Going from 2 to 4 fraction bits,
      // src[1] goes to bv[3] and src[0] to bv[2], while bv[1] and bv[0] stay false. In the other
      // direction the lowest source bits are dropped.
      bv.assign(width, const_literal(false));

      // the fraction bits, aligned at the binary point
      for(unsigned k = 0; k < src_fraction_bits && k < fraction_bits; k++)
        bv[fraction_bits - 1 - k] = src[src_fraction_bits - 1 - k];

      // the integer part, extended by the source's sign
      const std::size_t src_integer_bits = n - src_fraction_bits;
      // Integer bits beyond the destination's width are cut, since the loop ends at width.
      for(unsigned k = 0; fraction_bits + k < width; k++)
        bv[fraction_bits + k] = k < src_integer_bits ? src[src_fraction_bits + k] : src.back();
      return;
    }

    if(src_is_bool)
    {
      // The value 1 needs the bit just above the binary point, so the destination must have at
      // least one integer bit.
      if(fraction_bits >= width)
        return conversion_failed(expr, bv);
      bv.assign(width, const_literal(false));
      bv[fraction_bits] = src[0];
      return;
    }

    return conversion_failed(expr, bv);
  }

  case BVTYPE_VERILOGBV:
    if(src_kind != BVTYPE_UNSIGNED)
      return conversion_failed(expr, bv);
    bv.assign(width, const_literal(false));
    // Source bit k becomes digit k, with its value at 2k and its unknown bit at 2k + 1 always
    // false, as a two-valued source has no x or z. Digits beyond the source are 0.
    for(unsigned k = 0; 2 * k < width; k++)
    {
      bv[2 * k] = k < n ? src[k] : const_literal(false);
      if(2 * k + 1 < width)
        bv[2 * k + 1] = const_literal(false);
    }
    return;

  case BVTYPE_RANGE:
    // With a lower bound of 0 the distance from the bound is the value itself, so the bits can be
    // taken over without a subtraction.
    if(type.get("from") != "0" || (src_kind != BVTYPE_SIGNED && src_kind != BVTYPE_UNSIGNED))
      return conversion_failed(expr, bv);
    bv = extend(src, width, false);
    return;

  case BVTYPE_FLOAT: return conversion_failed(expr, bv);

  // Arrays and structs have no kind of their own; leaving the switch leads to the tests by id
  // below.
  case BVTYPE_UNKNOWN: break;
  }

  if(type.id() == "array")
  {
    if(width != n)
      return conversion_failed(expr, bv);
    bv = src;
    return;
  }

  if(type.id() == "struct" && op_type.id() == "struct")
  {
    // components are matched by name; those without a match of the same
    // type are unconstrained
    const struct_typet &dest_struct = to_struct_type(type);
    const struct_typet &src_struct = to_struct_type(op_type);

    std::vector<unsigned> dest_offsets, src_offsets;
    build_offset_map(dest_struct, dest_offsets);
    build_offset_map(src_struct, src_offsets);

    // If a name occurs twice in the source, emplace keeps the first component.
    std::map<irep_idt, std::size_t> src_numbers;
    const struct_typet::componentst &src_components = src_struct.components();
    for(std::size_t i = 0; i < src_components.size(); i++)
      src_numbers.emplace(src_components[i].get_name(), i);

    bv.assign(width, const_literal(false));

    const struct_typet::componentst &dest_components = dest_struct.components();
    for(std::size_t i = 0; i < dest_components.size(); i++)
    {
      const typet &component_type = dest_components[i].type();
      unsigned component_width;
      // A component without bits has nothing to fill, so it is passed over.
      if(boolbv_get_width(component_type, component_width) || component_width == 0)
        continue;

      const unsigned offset = dest_offsets[i];
      const auto it = src_numbers.find(dest_components[i].get_name());
      const bool matches =
        it != src_numbers.end() && src_components[it->second].type() == component_type;

      // The iterator is read only if matches is true, so the end iterator is not dereferenced.
      // Without a match each bit gets a variable of its own, leaving the component free to take
      // any value.
      for(unsigned k = 0; k < component_width; k++)
        bv[offset + k] = matches ? src[src_offsets[it->second] + k] : prop.new_variable();
    }
    return;
  }

  conversion_failed(expr, bv);
}

void boolbvt::convert_constant(const exprt &expr, bvt &bv)
{
  const typet &type = expr.type();

  unsigned width;
  if(boolbv_get_width(type, width))
    return conversion_failed(expr, bv);

  // The branches below write by index, so the vector must have its full size first.
  bv.resize(width);

  const irep_idt &type_id = type.id();

  if(type_id == "array")
  {
    const exprt::operandst &operands = expr.operands();
    // Besides arrays without elements, this covers those whose size is not a constant, for which
    // get_width reports 0.
    if(width == 0)
    {
      bv.clear();
      return;
    }
    // no operands leave the element width undefined
    if(operands.empty())
      return conversion_failed(expr, bv);

    // The division may leave a remainder: a width of 32 with 3 operands gives elements of 10 bits,
    // the offset ends at 30, and the check after the loop throws. The first operand takes the
    // lowest bits.
    const std::size_t element_width = width / operands.size();
    std::size_t offset = 0;
    for(const exprt &operand : operands)
    {
      bvt element;
      convert_bv(operand, element);
      if(element.size() != element_width)
        throw "convert_constant: unexpected operand width";
      for(std::size_t i = 0; i < element_width; i++)
        bv[offset + i] = element[i];
      offset += element_width;
    }
    if(offset != width)
      throw "convert_constant: unexpected operand width";
    return;
  }

  if(type_id == "range" || type_id == "c_enum" || type_id == "incomplete_c_enum")
  {
    mp_integer value = string2integer(expr.get_string("value"));
    // Subtracting the lower bound gives the distance that is stored: 5 in the range 3..10 becomes
    // 2.
    if(type_id == "range")
      value -= string2integer(type.get_string("from"));
    bv = bv_utils.build_constant(value, width);
    return;
  }

  const std::string &value = expr.get_string("value");

  if(type_id == "unsignedbv" || type_id == "signedbv" || type_id == "bv" || type_id == "fixedbv" ||
     type_id == "floatbv")
  {
    if(value.size() != width)
      throw "wrong value length in constant: " + expr.to_string();

    // The text has its most significant digit first, the vector its least significant bit. For
    // "0110" bv[0] comes from the last character and bv[3] from the first.
    for(unsigned i = 0; i < width; i++)
      bv[i] = const_literal(value[width - 1 - i] == '1');
    return;
  }

  if(type_id == "verilogbv")
  {
    if(2 * value.size() != width)
      throw "wrong value length in constant: " + expr.to_string();

    const std::size_t digits = value.size();
    // Digits are read from the end of the text, two literals for each. "1x" sets bv[0] to false
    // and bv[1] to true for the x, then bv[2] to true and bv[3] to false for the 1.
    for(std::size_t k = 0; k < digits; k++)
      if(!verilog_digit(value[digits - 1 - k], bv[2 * k], bv[2 * k + 1]))
        throw "unknown character in Verilog constant:" + expr.to_string();
    return;
  }

  // Constants of the remaining types, such as pointers and structs, are not read from their text.
  conversion_failed(expr, bv);
}
