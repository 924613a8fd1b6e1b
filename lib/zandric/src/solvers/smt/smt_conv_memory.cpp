/*******************************************************************\
 SMT-LIB 1.2 benchmarks of expressions: arrays, structs, unions, byte
 access, addresses and pointers.
\*******************************************************************/
#include "smt_conv.h"

#include <cassert>
#include <vector>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/pointer_offset_size.h>
#include <util/std_expr.h>

#include <solvers/flattening/boolbv_width.h>

// A select needs an index of exactly the array's index sort, so an index of another type is cast
// first. The whole type is compared, not just the width: with 32 index bits an unsignedbv of 32
// bits is cast as well.
void smt_convt::array_index(const exprt &index)
{
  const typet index_type = array_index_type();
  if(index.type() == index_type)
    convert_expr(index, true);
  else
    convert_expr(typecast_exprt(index, index_type), true);
}

// The bit position of element idx of a flat array of m bits with ew-bit
// elements, as an m-bit term: idx*ew, widened from the k index bits, or
// cut to m bits when the array is narrower than an index.
void smt_convt::flat_element_shift(const exprt &index, unsigned m, unsigned ew)
{
  const unsigned k = array_index_bits;
  // The operands of a bit-vector shift must have the same width, here m. With k = 32, a 64-bit
  // array gives zero_extend[32] and a 24-bit array of 8-bit elements gives extract[23:0]; the last
  // element's position, 2*8 = 16, survives that cut.
  if(m >= k)
    out() << "(zero_extend[" << m - k << "] (bvmul ";
  else
    out() << "(extract[" << m - 1 << ":0] (bvmul ";
  convert_expr(index, true);
  out() << " " << bv_constant(ew, k) << "))";
}

// Whether the array is flat is decided by the form of the expression, not by its type: an array
// reached through a member is part of its struct's bits, any other is an SMT array. Either way the
// element comes out as bits, so the from_bv pair brackets the term and must get the same type and
// flag at both ends.
void smt_convt::convert_index(const exprt &expr, bool bool_as_bv)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() == 2);

  from_bv_begin(expr.type(), bool_as_bv);

  if(op[0].id() != "member")
  {
    out() << "(select ";
    convert_expr(op[0], true);
    out() << " ";
    array_index(op[1]);
    out() << ")";
  }
  else
  {
    // an array inside a struct is flat: shift element i down to bit 0
    const exprt &member = op[0];
    assert(member.operands().size() == 1);
    const typet &struct_type = member.op0().type();
    width_of(struct_type, "failed to get struct width");
    if(struct_type.id() == "struct")
    {
      unsigned offset;
      if(boolbv_member_offset(to_struct_type(struct_type), member.get("component_name"), offset))
        throw "failed to get member offset";
    }
    const unsigned m = width_of(member.type(), "failed to get struct member width");
    const unsigned ew = width_of(member.type().subtype(), "failed to get struct width");

    // With 8-bit elements in a 32-bit member, index 2 shifts right by 16 and extract[7:0] keeps
    // the element. bvlshr fills with zeros, so index 4 shifts by 32 and reads zero.
    out() << "(extract[" << ew - 1 << ":0] (bvlshr ";
    convert_expr(member, true);
    out() << " ";
    flat_element_shift(op[1], m, ew);
    out() << "))";
  }

  from_bv_end(expr.type(), bool_as_bv);
}

// The operands are the old value, the place and the new value; only an array that is not a member
// may carry several place and value pairs. The old value is not changed: the text is a term for
// the updated copy.
void smt_convt::convert_with(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  if(type_id == "array")
  {
    if(op[0].id() != "member")
    {
      assert(op.size() % 2 == 1);
      // The openings all go out before the array because the stores nest to the left: a with i:=x
      // and j:=y becomes (store (store a i x) j y). The last pair is outermost, so it wins when i
      // equals j.
      for(std::size_t i = 1; i < op.size(); i += 2)
        out() << "(store ";
      convert_expr(op[0], true);
      for(std::size_t i = 1; i < op.size(); i += 2)
      {
        out() << " ";
        convert_expr(op[i], true);
        out() << " ";
        convert_expr(op[i + 1], true);
        out() << ")";
      }
      return;
    }

    // an array inside a struct: the member's bits with element idx
    // cleared, or-ed with the new value shifted to its place
    assert(op.size() == 3);
    const exprt &member = op[0];
    assert(member.operands().size() == 1);
    const exprt &s = member.op0();
    width_of(s.type(), "failed to get struct width");
    // Union members start at bit 0, so for a union the offset stays 0 and no lookup is made.
    unsigned offset = 0;
    if(s.type().id() == "struct" &&
       boolbv_member_offset(to_struct_type(s.type()), member.get("component_name"), offset))
      throw "failed to get member offset";
    const unsigned m = width_of(type, "failed to get struct member width");
    const unsigned ew = width_of(type.subtype(), "failed to get struct width");

    // The result is the m bits of the member alone, not the struct. For m = 32, ew = 8 and index
    // 2, the mask 0x000000ff moves to 0x00ff0000 and its complement keeps the other three
    // elements. The new value is zero-extended by 24 bits and shifted by the same 16, so the or
    // touches only the cleared byte.
    out() << "(bvor (bvand (extract[" << offset + m - 1 << ":" << offset << "] ";
    convert_expr(s, true);
    out() << ") (bvnot (bvshl (concat (repeat[" << m - ew << "] bv0[1]) (repeat[" << ew
          << "] bv1[1])) ";
    flat_element_shift(op[1], m, ew);
    out() << "))) (bvshl (zero_extend[" << m - ew << "] ";
    convert_expr(op[2], true);
    out() << ") ";
    flat_element_shift(op[1], m, ew);
    out() << "))";
    return;
  }

  if(type_id == "struct")
  {
    assert(op.size() == 3);
    const unsigned s = width_of(type, "failed to get struct width for with");
    const unsigned v = width_of(op[2].type(), "failed to get member width for with");
    unsigned offset;
    // The second operand is not a term here; it only carries the name of the component to replace.
    if(boolbv_member_offset(to_struct_type(type), op[1].get("component_name"), offset))
      throw "failed to get member offset for with";

    // A component as wide as the struct leaves no old bits to keep, so the new value is the whole
    // result.
    if(s == v)
    {
      convert_expr(op[2], true);
      return;
    }

    // the bits above the component, its new value, the bits below it
    std::vector<std::function<void()>> parts;
    // An extract cannot have an empty range, so a side without bits gets no part. For s = 32 and
    // an 8-bit component at offset 8 the parts are extract[31:16], the new value and extract[7:0].
    if(offset + v != s)
      parts.push_back(
        [&]
        {
          out() << "(extract[" << s - 1 << ":" << offset + v << "] ";
          convert_expr(op[0], true);
          out() << ")";
        });
    parts.push_back([&] { convert_expr(op[2], true); });
    if(offset != 0)
      parts.push_back(
        [&]
        {
          out() << "(extract[" << offset - 1 << ":0] ";
          convert_expr(op[0], true);
          out() << ")";
        });
    // The lambdas refer to locals of this function, so they must not be kept beyond this call.
    convert_concat(parts);
    return;
  }

  if(type_id == "union")
  {
    assert(op.size() == 3);
    const unsigned u = width_of(type, "failed to get union width for with");
    const unsigned v = width_of(op[2].type(), "failed to get union member width for with");

    if(u == v)
    {
      convert_expr(op[2], true);
      return;
    }

    assert(u > v);
    // The bits above a narrower member keep their old value here, whereas convert_union fills them
    // with zeros.
    out() << "(concat (extract[" << u - 1 << ":" << v << "] ";
    convert_expr(op[0], true);
    out() << ") ";
    convert_expr(op[2], true);
    out() << ")";
    return;
  }

  throw "with expects struct, union, or array type, but got " + type_id.as_string();
}

void smt_convt::convert_struct(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  assert(expr.type().id() == "struct");
  const struct_typet::componentst &components = to_struct_type(expr.type()).components();
  assert(components.size() == op.size() && !op.empty());

  // an array component is flat inside the struct's bits
  auto component_text = [this](const exprt &operand)
  {
    if(operand.type().id() == "array")
      flatten_array(operand);
    else
      convert_expr(operand, true);
  };

  // the last component is the most significant; code components take no
  // bits
  std::vector<std::function<void()>> parts;
  // Counting down puts the last component first, as convert_concat wants the most significant part
  // first: components a, b become (concat b a). Each lambda binds its own operand rather than i,
  // which has moved on when the text is written.
  for(std::size_t i = op.size(); i-- > 0;)
    if(op.size() == 1 || components[i].type().id() != "code")
      parts.push_back([&component_text, &operand = op[i]] { component_text(operand); });
  // A lone component is pushed whatever its type, so this happens only when there are several and
  // all of them are code.
  if(parts.empty())
    throw "failed to get struct width";
  convert_concat(parts);
}

void smt_convt::convert_union(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() == 1);
  const unsigned u = width_of(expr.type(), "failed to get union width for union");
  const unsigned v = width_of(op[0].type(), "failed to get union member width for union");

  if(u == v)
  {
    convert_expr(op[0], true);
    return;
  }

  // The padding gives the term the full width of the union: an 8-bit member of a 32-bit union
  // becomes (concat bv0[24] value), with the member in the low bits.
  assert(u > v);
  out() << "(concat bv0[" << u - v << "] ";
  convert_expr(op[0], true);
  out() << ")";
}

void smt_convt::convert_member(const exprt &expr, bool bool_as_bv)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() == 1);
  const typet &op_type = op[0].type();

  from_bv_begin(expr.type(), bool_as_bv);

  // This must match the layout convert_struct and convert_union write: an 8-bit component at bit 8
  // is extract[15:8], while a union member is read from bit 0 up.
  if(op_type.id() == "struct")
  {
    unsigned offset;
    if(boolbv_member_offset(to_struct_type(op_type), expr.get("component_name"), offset))
      throw "failed to get member offset";
    const unsigned w = width_of(expr.type(), "failed to get struct member width");
    out() << "(extract[" << offset + w - 1 << ":" << offset << "] ";
  }
  else
  {
    assert(op_type.id() == "union");
    const unsigned w = width_of(expr.type(), "failed to get union member width");
    out() << "(extract[" << w - 1 << ":0] ";
  }

  convert_expr(op[0], true);
  out() << ")";

  from_bv_end(expr.type(), bool_as_bv);
}

namespace
{

// the bits hi down to lo of byte i of an n-bit operand
void byte_bits(const exprt &expr, unsigned n, unsigned i, unsigned &hi, unsigned &lo)
{
  // For n = 32, byte 1 is bits 15 to 8 in little endian and bits 23 to 16 in big endian, where
  // byte 0 is the most significant. The byte must lie inside the operand, 8*i + 8 <= n, since the
  // arithmetic is unsigned.
  const irep_idt &id = expr.id();
  if(id == "byte_extract_little_endian" || id == "byte_update_little_endian")
  {
    hi = 8 * i + 7;
    lo = 8 * i;
  }
  else
  {
    hi = n - 1 - 8 * i;
    lo = n - 8 * i - 8;
  }
}

unsigned byte_offset(const exprt &expr)
{
  mp_integer i;
  // The bounds of an extract are numerals in the text, so the offset must be a constant.
  // to_integer returns true on failure, and the operand count is tested first because op1 needs a
  // second operand.
  if(expr.operands().size() < 2 || to_integer(expr.op1(), i))
    throw "byte_extract takes constant as second parameter";
  return static_cast<unsigned>(integer2long(i));
}

} // namespace

void smt_convt::convert_byte_extract(const exprt &expr)
{
  const unsigned i = byte_offset(expr);
  const unsigned n = width_of(expr.op0().type(), "failed to get width of byte_extract operand");
  unsigned hi, lo;
  byte_bits(expr, n, i, hi, lo);

  out() << "(extract[" << hi << ":" << lo << "] ";
  convert_expr(expr.op0(), true);
  out() << ")";
}

// The new value replaces exactly the 8 bits hi to lo, so it must be 8 bits wide for the result to
// keep the width n.
void smt_convt::convert_byte_update(const exprt &expr)
{
  assert(expr.operands().size() == 3);
  const unsigned i = byte_offset(expr);
  const unsigned n = width_of(expr.op0().type(), "failed to get width of byte_extract operand");
  unsigned hi, lo;
  byte_bits(expr, n, i, hi, lo);

  const exprt &op0 = expr.op0(), &value = expr.op2();

  // The four cases leave out the old bits above or below the byte when there are none, as lo - 1
  // would wrap at lo = 0 and hi + 1 would pass the top bit. For n = 32, little endian and byte 1,
  // the last case joins extract[31:16], the value and extract[7:0].
  if(hi == n - 1 && lo == 0)
    convert_expr(value, true);
  else if(hi == n - 1)
  {
    out() << "(concat ";
    convert_expr(value, true);
    out() << " (extract[" << lo - 1 << ":0] ";
    convert_expr(op0, true);
    out() << "))";
  }
  else if(lo == 0)
  {
    out() << "(concat (extract[" << n - 1 << ":" << hi + 1 << "] ";
    convert_expr(op0, true);
    out() << ") ";
    convert_expr(value, true);
    out() << ")";
  }
  else
  {
    out() << "(concat (concat (extract[" << n - 1 << ":" << hi + 1 << "] ";
    convert_expr(op0, true);
    out() << ") ";
    convert_expr(value, true);
    out() << ") (extract[" << lo - 1 << ":0] ";
    convert_expr(op0, true);
    out() << "))";
  }
}

void smt_convt::object_address(unsigned object)
{
  // the object bits tell at most 256 objects apart; a number beyond
  // them would be cut to its low 8 bits and alias another object
  if(object >= 256)
    throw "too many objects for 8 object bits";
  out() << "(concat " << bv_constant(object, 8) << " bv0[" << config.ansi_c.pointer_width << "])";
}

// Follows members and zero indices down to the symbol, constant or string that owns the storage,
// whose number becomes the object bits; the steps on the way only add to the offset.
void smt_convt::convert_address_of_rec(const exprt &expr)
{
  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "constant" || id == "string-constant")
  {
    object_address(pointer_logic.add_object(expr));
    return;
  }

  if(id == "index")
  {
    if(expr.operands().size() != 2)
      throw "index takes two operands";

    const exprt &array = expr.op0(), &index = expr.op1();

    if(index.is_zero())
    {
      // Indexing a pointer starts at the address it holds, so its value is written; an array has
      // no such value and its own address is taken.
      if(array.type().id() == "pointer")
        convert_expr(array, true);
      else
      {
        assert(array.type().id() == "array");
        convert_address_of_rec(array);
      }
      return;
    }

    // &a[i] is &a[0] + i
    exprt first_element = expr;
    // With the index set to zero the inner address falls under the case above, so the rewriting
    // does not repeat.
    first_element.op1() = gen_zero(index.type());
    const address_of_exprt first_address(first_element);
    exprt sum("+", first_address.type());
    sum.copy_to_operands(first_address, index);
    convert_expr(sum, true);
    return;
  }

  if(id == "member")
  {
    if(expr.operands().size() != 1)
      throw "member takes one operand";

    const exprt &s = expr.op0();
    if(s.type().id() != "struct")
      throw "unexpected type of member operand";

    // member_offset counts bytes, as the offset part of a pointer does; boolbv_member_offset, used
    // for values, counts bits.
    const mp_integer offset = member_offset(to_struct_type(s.type()), expr.get("component_name"));

    // The constant is widened by the 8 object bits because bvadd needs operands of equal width.
    out() << "(bvadd ";
    convert_address_of_rec(s);
    out() << "(zero_extend[8] " << bv_constant(offset, config.ansi_c.pointer_width) << "))";
    return;
  }

  throw "don't know how to take address of: " + id.as_string();
}

void smt_convt::convert_pointer_arithmetic(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  if(op.size() != 2)
    throw "pointer arithmetic with more than two operands";

  std::size_t p;
  if(op[0].type().id() == "pointer")
    p = 0;
  else if(op[1].type().id() == "pointer")
    p = 1;
  else
    throw "unexpected mixture in pointer arithmetic";

  const exprt &pointer = op[p], &distance = op[1 - p];
  const unsigned pw = config.ansi_c.pointer_width;
  const mp_integer size = pointer_offset_size(pointer.type().subtype());

  // Only the offset moves: a sum over all pw+8 bits would carry into the
  // object bits, so that p-1 or p+i pointed into another object. The
  // distance is extended (by its sign) or cut to the offset width.
  const typet offset_type =
    distance.type().id() == "unsignedbv" ? typet(unsignedbv_typet(pw)) : typet(signedbv_typet(pw));

  // The object bits are copied and only the low pw bits are added, modulo 2^pw. For a pointer to
  // 4-byte elements plus 3, the offset grows by 3*4 = 12.
  out() << "(concat (extract[" << pw + 7 << ":" << pw << "] ";
  convert_expr(pointer, true);
  out() << ") (bvadd (extract[" << pw - 1 << ":0] ";
  convert_expr(pointer, true);
  out() << ") ";
  // An element size of 1 needs no factor, and a size of 0 or less is treated like single bytes.
  if(size < 2)
    convert_expr(typecast_exprt(distance, offset_type), true);
  else
  {
    out() << "(bvmul ";
    convert_expr(typecast_exprt(distance, offset_type), true);
    out() << " " << bv_constant(size, pw) << ")";
  }
  out() << "))";
}

void smt_convt::convert_is_dynamic_object(const exprt &expr, bool bool_as_bv)
{
  std::vector<unsigned> dynamic_objects;
  pointer_logic.get_dynamic_objects(dynamic_objects);

  from_bool_begin(expr.type(), bool_as_bv);

  // Without dynamic objects no pointer can refer to one. The list is the one known at this call;
  // the text already written does not follow later additions.
  if(dynamic_objects.empty())
    out() << "false";
  else
  {
    const unsigned pw = config.ansi_c.pointer_width;
    // The let writes the pointer term once, however many objects its number is compared with.
    out() << "(let (?obj (extract[" << pw + 7 << ":" << pw << "] ";
    convert_expr(expr.op0(), true);
    out() << ")) ";

    if(dynamic_objects.size() == 1)
      out() << "(= " << bv_constant(dynamic_objects.front(), 8) << " ?obj)";
    else
    {
      out() << "(or";
      for(unsigned d : dynamic_objects)
        out() << " (= " << bv_constant(d, 8) << " ?obj)";
      out() << ")";
    }

    out() << ")";
  }

  from_bool_end(expr.type(), bool_as_bv);
}
