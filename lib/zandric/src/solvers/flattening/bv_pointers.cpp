/*******************************************************************\
 Bit-vector flattening with pointers.
\*******************************************************************/
#include "bv_pointers.h"

#include <algorithm>
#include <cassert>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/pointer_offset_size.h>

namespace
{

bool is_pointer(const typet &type)
{
  return type.id() == "pointer" || type.id() == "reference";
}

// Selects the operand types that pointer arithmetic can extend to the offset width by their
// signedness.
bool is_integer(const typet &type)
{
  return type.id() == "unsignedbv" || type.id() == "signedbv";
}

} // namespace

// The widths are read from the configuration once, here, so the pointer width must be configured
// before construction. A 64-bit pointer width gives vectors of 72 literals: offset in 0 to 63,
// object number in 64 to 71.
bv_pointerst::bv_pointerst(propt &_prop):
    boolbvt(_prop), object_bits(8), offset_bits(config.ansi_c.pointer_width),
    bits(config.ansi_c.pointer_width + 8)
{
}

// With a namespace the size computation can follow a symbolic target type; without one it has to
// work from the type as it stands.
mp_integer bv_pointerst::target_size(const typet &pointer_type) const
{
  const typet &target = pointer_type.subtype();
  return ns == nullptr ? pointer_offset_size(target) : pointer_offset_size(target, *ns);
}

// All literals are constants. For a = 5 the offset is zero and, of the object bits, those at
// offset_bits + 0 and offset_bits + 2 are true.
void bv_pointerst::encode(unsigned a, bvt &bv)
{
  bv.resize(bits);
  for(unsigned i = 0; i < offset_bits; i++)
    bv[i] = const_literal(false);
  for(unsigned i = 0; i < object_bits; i++)
    bv[offset_bits + i] = const_literal(((a >> i) & 1) != 0);
}

void bv_pointerst::add_addr(const exprt &expr, bvt &bv)
{
  const unsigned a = pointer_logic.add_object(expr);
  // With 8 object bits the last usable number is 255. A larger one would lose its high bits in
  // encode and be taken for another object.
  if(a >= (1u << object_bits))
    throw "too many variables";
  encode(a, bv);
}

// The fresh variables leave both object and offset open, so the solver may pick whatever pointer
// value the other constraints allow.
void bv_pointerst::pointer_conversion_failed(const exprt &expr, bvt &bv)
{
  ignoring(expr);
  bv = prop.new_variables(bits);
}

// Only the object bits are compared, so the zero offset that encode produces plays no part and a
// pointer into the middle of the object matches too.
literalt bv_pointerst::points_to(const bvt &a, unsigned object)
{
  bvt target;
  encode(object, target);
  return bv_utils.equal(object_literals(a), object_literals(target));
}

// Dispatches on the kind of term; whatever matches no case ends in conversion_failed. Addresses go
// on to convert_address_of_rec, which calls back here for dereferences and for indexed pointers.
void bv_pointerst::convert_pointer_type(const exprt &expr, bvt &bv)
{
  if(!is_pointer(expr.type()))
    throw "convert_pointer_type got non-pointer type";

  bv.resize(bits);

  const irep_idt &id = expr.id();
  const exprt::operandst &operands = expr.operands();

  if(id == "symbol" || id == "nondet_symbol" || id == "prob_symbol")
  {
    const irep_idt &identifier = expr.get("identifier");
    for(unsigned i = 0; i < bits; i++)
      bv[i] = map.get_literal(identifier, i, expr.type());
    return;
  }

  if(id == "typecast")
  {
    if(operands.size() != 1)
      throw "typecast takes one operand";

    // A cast between pointer types keeps object and offset; the target type matters only later,
    // when arithmetic asks for its element size.
    if(operands[0].type().id() == "pointer")
      return convert_pointer_type(operands[0], bv);

    // an integer at least as wide as a pointer is read back the way a
    // pointer is made an integer (the object number in the top bits, the
    // offset below, sign-extended), so (int *)(unsigned long)&x is &x
    if(holds_address(operands[0].type()))
    {
      bvt integer;
      convert_bv(operands[0], integer);
      pointer_of_integer(integer, bv);
      return;
    }

    // any other integer made a pointer points into the invalid object, at
    // an unconstrained offset
    encode(pointer_logic.invalid_object, bv);
    // Just the offset literals are replaced, so the object number stays that of the invalid object
    // and points_to still recognises it.
    for(unsigned i = 0; i < offset_bits; i++)
      bv[i] = prop.new_variable();
    return;
  }

  if(id == "if")
    return convert_if(expr, bv);

  // literals carried in the expression, as for every other type
  if(id == "bv_literals")
    return convert_bv_literals(expr, bv);

  if(id == "index" && operands.size() == 2)
    return convert_index(to_index_expr(expr), bv);

  if(id == "member")
  {
    if(operands.size() == 1 && operands[0].type().id() == "union")
      return convert_union_member(expr, bv);
    return convert_member(expr, bv);
  }

  if(id == "address_of" || id == "implicit_address_of" || id == "reference_to")
  {
    if(operands.size() != 1)
      throw id.as_string() + " takes one operand";
    return convert_address_of_rec(operands[0], bv);
  }

  if(id == "constant")
  {
    if(expr.get("value") != "NULL")
      throw "found non-NULL pointer constant";
    return encode(pointer_logic.null_object, bv);
  }

  if(id == "+")
  {
    if(operands.empty())
      throw "operator " + id.as_string() + " takes at least one operand";

    const exprt *pointer = nullptr;
    // The pointer may stand at any place in the sum, but exactly one is required. The remaining
    // operands are added up first and scaled once: for p + 1 + 2 over 4-byte elements the sum is 3
    // and the offset moves by 12.
    for(const exprt &o : operands)
      if(o.type().id() == "pointer")
      {
        if(pointer != nullptr)
          throw "found two pointers in sum";
        pointer = &o;
      }
    if(pointer == nullptr)
      throw "found no pointer in pointer type sum";

    convert_bv(*pointer, bv);

    bvt sum(offset_bits, const_literal(false));
    for(const exprt &o : operands)
    {
      // Operands are told apart by their address in the operand list, not by their value, so just
      // the pointer itself is skipped.
      if(&o == pointer)
        continue;
      if(!is_integer(o.type()))
        return conversion_failed(expr, bv);

      bvt op;
      convert_bv(o, op);
      if(op.empty() || op.size() > offset_bits)
        throw "unexpected pointer arithmetic operand width";

      // Each operand is widened by its own signedness before adding, so a signed 8-bit -1 moves
      // back one element while an unsigned 8-bit 255 moves forward 255.
      op = bv_utilst::extension(
        op, offset_bits, o.type().id() == "signedbv" ? bv_utilst::SIGNED : bv_utilst::UNSIGNED);
      sum = bv_utils.add_sub(sum, op, false);
    }

    offset_arithmetic(bv, target_size(pointer->type()), sum);
    return;
  }

  if(id == "-")
  {
    if(operands.size() != 2)
      throw "operator " + id.as_string() + " takes two operands";
    if(operands[0].type().id() != "pointer")
      throw "found no pointer in pointer type in difference";
    if(!is_integer(operands[1].type()))
      return conversion_failed(expr, bv);

    convert_bv(operands[0], bv);

    // the distance is widened by its own signedness before it is negated,
    // so that a narrow unsigned distance moves backwards as well
    bvt distance;
    convert_bv(operands[1], distance);
    // An unsigned 8-bit distance of 1 becomes -1 at the full offset width. Negated first, it would
    // be 255 in 8 bits and would widen to a forward move of 255.
    distance = bv_utils.negate(bv_utilst::extension(
      distance, offset_bits,
      operands[1].type().id() == "signedbv" ? bv_utilst::SIGNED : bv_utilst::UNSIGNED));
    offset_arithmetic(bv, target_size(operands[0].type()), distance);
    return;
  }

  conversion_failed(expr, bv);
}

// Works from the outside in: the recursion reaches the base object or pointer, and each index or
// member on the way back moves the offset. In &s.a[2] the address of s is built first, then the
// offset of a is added, then two elements.
void bv_pointerst::convert_address_of_rec(const exprt &expr, bvt &bv)
{
  const irep_idt &id = expr.id();

  // These have storage of their own, so each is registered as an object and its address is that
  // object at offset 0.
  if(id == "symbol" || id == "constant" || id == "string-constant" || id == "zero_string")
    return add_addr(expr, bv);

  if(id == "NULL-object")
    return encode(pointer_logic.null_object, bv);

  // the address of a choice of objects (dereferencing q in &q->b gives
  // &(c ? t : s).b) is the choice of their addresses
  if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three operands";
    const literalt condition = convert(expr.op0());
    bvt true_bv, false_bv;
    convert_address_of_rec(expr.op1(), true_bv);
    convert_address_of_rec(expr.op2(), false_bv);
    bv = bv_utils.select(condition, true_bv, false_bv);
    return;
  }

  // the address of what a pointer points to is the pointer
  if(id == "dereference" || id == "implicit_dereference")
  {
    if(expr.operands().size() != 1)
      throw "dereference takes one operand";
    return convert_pointer_type(expr.op0(), bv);
  }

  if(id == "index")
  {
    if(expr.operands().size() != 2)
      throw "index takes two operands";

    const exprt &array = expr.op0();
    // Indexing a pointer starts from the pointer's value; indexing an array starts from the
    // address of the array itself.
    if(array.type().id() == "pointer")
      convert_pointer_type(array, bv);
    else
      convert_address_of_rec(array, bv);

    const mp_integer size = target_size(array.type());
    // A size of zero gives no usable element distance. Scaling by it would make all indices yield
    // the same address, so the result is left unconstrained instead.
    if(size.is_zero())
      return pointer_conversion_failed(expr, bv);

    offset_arithmetic(bv, size, expr.op1());
    return;
  }

  if(id == "member")
  {
    if(expr.operands().size() != 1)
      throw "member takes one operand";

    const exprt &compound = expr.op0();
    convert_address_of_rec(compound, bv);

    // A struct member adds its offset. The members of a union all start at offset 0, so the
    // address of the union is already the address of the member.
    if(compound.type().id() == "struct")
      offset_arithmetic(bv,
                        member_offset(to_struct_type(compound.type()), expr.get("component_name")));
    else if(compound.type().id() != "union")
      throw "member takes struct or union operand";
    return;
  }

  pointer_conversion_failed(expr, bv);
}

// The width must exceed object_bits so that at least one offset bit remains below the object
// number; pointer_of_integer needs that bit as the sign to extend.
bool bv_pointerst::holds_address(const typet &type) const
{
  unsigned width;
  return is_integer(type) && !boolbv_get_width(type, width) &&
    width >= config.ansi_c.pointer_width && width > object_bits;
}

// Needs width >= object_bits, or the subtraction wraps around. With 64-bit offsets a 64-bit
// integer takes offset bits 0 to 55 and the object number in 56 to 63, dropping the top 8 offset
// bits; a 128-bit one keeps the whole offset, has zeros in 64 to 119 and the object number in 120
// to 127.
void bv_pointerst::integer_of_pointer(const bvt &pointer, unsigned width, bvt &bv) const
{
  // the object number in the top bits, the low offset bits below
  bv.resize(width);
  for(unsigned i = 0; i < width - object_bits; i++)
    bv[i] = i < offset_bits ? pointer[i] : const_literal(false);
  for(unsigned i = 0; i < object_bits; i++)
    bv[width - object_bits + i] = pointer[offset_bits + i];
}

void bv_pointerst::pointer_of_integer(const bvt &integer, bvt &bv) const
{
  const unsigned low = unsigned(integer.size()) - object_bits;
  bv.resize(offset_bits + object_bits);
  // Past the stored offset bits the highest of them is repeated. For a 64-bit integer low is 56,
  // so bit 55 fills offset bits 55 to 63, and an offset of -4 comes back as -4.
  for(unsigned i = 0; i < offset_bits; i++)
    bv[i] = integer[std::min(i, low - 1)];
  for(unsigned i = 0; i < object_bits; i++)
    bv[offset_bits + i] = integer[low + i];
}

void bv_pointerst::convert_union_member(const exprt &expr, bvt &bv)
{
  // the bits as they lie, which is what the member holds when it, or a
  // member of the same kind, was written last
  convert_member(expr, bv);

  const union_typet &type = to_union_type(expr.op0().type());
  const bool read_pointer = is_pointer(expr.type());
  unsigned width;
  if(boolbv_get_width(type, width))
    return;
  const unsigned tag_bits = union_tag_bits(type.components().size());
  if(tag_bits == 0 || tag_bits > width)
    return;

  // An address written through a pointer member and read through an
  // integer member as wide as a pointer (or the other way round) is
  // converted as a cast would: the union keeps the bits of the member
  // written last, whose number its top bits hold.
  bvt compound;
  convert_bv(expr.op0(), compound);
  // The top tag_bits literals, where convert_with_union has the number of the written component
  // stored.
  const bvt tag(compound.end() - tag_bits, compound.end());
  unsigned number = 0;
  for(const auto &component : type.components())
  {
    // Component types may be symbolic, and a symbolic type would match neither is_pointer nor
    // holds_address, so it is followed when a namespace is set.
    const typet &written = ns != nullptr ? ns->follow(component.type()) : component.type();
    unsigned written_width;
    const bool other_kind = read_pointer ? holds_address(written) : is_pointer(written);
    if(other_kind && !boolbv_get_width(written, written_width) && written_width <= width)
    {
      // The written member lies in the lowest written_width literals. This local vector hides the
      // member variable bits within the block.
      const bvt bits(compound.begin(), compound.begin() + written_width);
      bvt converted;
      if(read_pointer)
        pointer_of_integer(bits, converted);
      else
        integer_of_pointer(bits, unsigned(bv.size()), converted);
      // Each select is wrapped around the previous result. The numbers differ, so at most one tag
      // comparison holds; if none does, the bits as they lie remain.
      if(converted.size() == bv.size())
        bv = bv_utils.select(bv_utils.equal(tag, bv_utils.build_constant(number, tag_bits)),
                             converted, bv);
    }
    // Counted for skipped components as well, since the tag numbers all components and not just
    // those of the other kind.
    number++;
  }
}

// The index must already have the offset width. The unsigned multiplier also serves negative
// indices because the result is cut to that width: in 8 bits, -1 is 255, and 255 * 4 = 1020 is 252
// modulo 256, which is -4.
void bv_pointerst::offset_arithmetic(bvt &bv, const mp_integer &factor, const bvt &index)
{
  assert(index.size() == offset_bits);

  bvt x = index;
  // Without scaling the multiplier circuit is left out, as for byte-sized elements and for the
  // constant overload, which passes factor 1.
  if(factor != 1)
    x = bv_utils.unsigned_multiplier(x, bv_utils.build_constant(factor, offset_bits));

  // modulo 2^offset_bits: the object number is never touched
  const bvt offset(bv.begin(), bv.begin() + offset_bits);
  const bvt sum = bv_utils.add_sub(offset, x, false);
  std::copy(sum.begin(), sum.end(), bv.begin());
}

void bv_pointerst::offset_arithmetic(bvt &bv, const mp_integer &constant)
{
  offset_arithmetic(bv, 1, bv_utils.build_constant(constant, offset_bits));
}

void bv_pointerst::offset_arithmetic(bvt &bv, const mp_integer &factor, const exprt &index)
{
  bvt x;
  convert_bv(index, x);
  // Widens a narrow index by its signedness and cuts a wider one down to the low offset_bits
  // literals.
  x = bv_utilst::extension(
    x, offset_bits, index.type().id() == "signedbv" ? bv_utilst::SIGNED : bv_utilst::UNSIGNED);
  offset_arithmetic(bv, factor, x);
}

// Handles the terms in which pointers take part and leaves the others to boolbvt. Pointer-typed
// terms are taken first, so the cases after that have results of other types.
void bv_pointerst::convert_bitvector(const exprt &expr, bvt &bv)
{
  const exprt::operandst &operands = expr.operands();
  const irep_idt &id = expr.id();

  if(is_pointer(expr.type()))
    return convert_pointer_type(expr, bv);

  if(id == "-" && operands.size() == 2 && operands[0].type().id() == "pointer" &&
     operands[1].type().id() == "pointer")
  {
    bvt a, b;
    convert_bv(operands[0], a);
    convert_bv(operands[1], b);

    unsigned width;
    if(boolbv_get_width(expr.type(), width))
      return conversion_failed(expr, bv);
    if(width > offset_bits)
      throw "no sign extension on pointer differences";

    // the difference of the offsets, in elements; objects are not compared
    a.resize(width);
    b.resize(width);
    bv = bv_utils.add_sub(a, b, true);

    const mp_integer size = target_size(operands[0].type());
    // Offsets 20 and 8 with 4-byte elements differ by 12 and give 3. The division is signed so
    // that the reverse difference gives -3.
    if(size != 1)
    {
      bvt quotient, remainder;
      bv_utils.divider(bv, bv_utils.build_constant(size, width), quotient, remainder,
                       bv_utilst::SIGNED);
      bv = quotient;
    }
    return;
  }

  if((id == "pointer_offset" || id == "pointer_object") && operands.size() == 1 &&
     is_pointer(operands[0].type()))
  {
    bvt pointer;
    convert_bv(operands[0], pointer);

    unsigned width;
    if(boolbv_get_width(expr.type(), width))
      return conversion_failed(expr, bv);

    if(id == "pointer_offset")
    {
      if(width > offset_bits)
        throw "no sign extension on pointer differences";
      bv.assign(pointer.begin(), pointer.begin() + width);
      return;
    }

    // The object number is unsigned: widening fills with zeros, so object 200 does not turn
    // negative in a wider result.
    bv = bv_utilst::extension(object_literals(pointer), width, bv_utilst::UNSIGNED);
    return;
  }

  if(id == "typecast" && operands.size() == 1 && operands[0].type().id() == "pointer")
  {
    bvt pointer;
    convert_pointer_type(operands[0], pointer);

    unsigned width;
    // The whole object number has to fit. A narrower integer than a pointer is accepted: 32 bits
    // hold the object number and the low 24 offset bits, but holds_address rejects that type, so a
    // cast back gives the invalid object.
    if(boolbv_get_width(expr.type(), width) || width < object_bits)
      return conversion_failed(expr, bv);
    integer_of_pointer(pointer, width, bv);
    return;
  }

  // Pointer members of a union have already gone through convert_pointer_type; this catches
  // integer members that could be read after a pointer was written.
  if(id == "member" && operands.size() == 1 && operands[0].type().id() == "union" &&
     holds_address(expr.type()))
    return convert_union_member(expr, bv);

  boolbvt::convert_bitvector(expr, bv);
}

literalt bv_pointerst::convert_rest(const exprt &expr)
{
  if(expr.type().id() != "bool")
    throw "bv_pointerst::convert_rest got non-boolean operand";

  const exprt::operandst &operands = expr.operands();
  const irep_idt &id = expr.id();

  if(id == "invalid-pointer" && operands.size() == 1 && is_pointer(operands[0].type()))
  {
    bvt pointer;
    convert_bv(operands[0], pointer);
    // Both the null object and the invalid object count as invalid, at whatever offset. An empty
    // vector has no object bits to compare and falls through to the base class.
    if(!pointer.empty())
      return prop.lor(points_to(pointer, pointer_logic.invalid_object),
                      points_to(pointer, pointer_logic.null_object));
  }

  if(id == "is_dynamic_object" && operands.size() == 1 && is_pointer(operands[0].type()))
  {
    bvt pointer;
    convert_bv(operands[0], pointer);
    // The answer depends on the objects known, and later conversions may still register more. A
    // fresh literal stands for it until post_process ties it to the object number.
    const literalt l = prop.new_variable();
    is_dynamic_object_list.push_back({object_literals(pointer), l});
    return l;
  }

  if(id == "same-object" && operands.size() == 2 && is_pointer(operands[0].type()) &&
     is_pointer(operands[1].type()))
  {
    bvt a, b;
    convert_bv(operands[0], a);
    convert_bv(operands[1], b);
    return bv_utils.equal(object_literals(a), object_literals(b));
  }

  if((id == "<" || id == "<=" || id == ">" || id == ">=") && operands.size() == 2 &&
     is_pointer(operands[0].type()) && is_pointer(operands[1].type()))
  {
    // objects by number, then offsets within one object
    bvt a, b;
    convert_bv(operands[0], a);
    convert_bv(operands[1], b);
    const bool or_equal = id == "<=" || id == ">=";
    // The object number occupies the most significant bits, so one unsigned comparison of the
    // whole vectors orders by object first and by offset second. The greater-than forms swap the
    // operands.
    if(id == "<" || id == "<=")
      return bv_utils.lt_or_le(or_equal, a, b, bv_utilst::UNSIGNED);
    return bv_utils.lt_or_le(or_equal, b, a, bv_utilst::UNSIGNED);
  }

  return boolbvt::convert_rest(expr);
}

void bv_pointerst::do_is_dynamic_object(const is_dynamic_objectt &entry)
{
  // Adds one implication per registered object: if the pointer has number a, the literal equals
  // whether object a is dynamic. Numbers that belong to no registered object leave the literal
  // free.
  for(unsigned a = 0; a < pointer_logic.objects.size(); a++)
  {
    bvt target;
    encode(a, target);
    const literalt is_a = bv_utils.equal(entry.bv, object_literals(target));
    const bool dynamic = pointer_logic.is_dynamic_object(pointer_logic.objects[a]);
    prop.l_set_to(prop.limplies(is_a, dynamic ? entry.l : prop.lnot(entry.l)), true);
  }
}

void bv_pointerst::post_process()
{
  for(const is_dynamic_objectt &entry : is_dynamic_object_list)
    do_is_dynamic_object(entry);
  // The constraints now exist in the solver, so the entries are dropped to keep another call from
  // adding them again.
  is_dynamic_object_list.clear();

  boolbvt::post_process();
}

// Turns the model's bits back into a pointer expression, the reverse of the layout that encode
// writes: offset first, then object number. Other types go to the base class.
exprt bv_pointerst::bv_get_rec(const bvt &bv, const std::vector<bool> &unknown, unsigned offset,
                               const typet &type) const
{
  if(!is_pointer(type))
    return boolbvt::bv_get_rec(bv, unknown, offset, type);

  assert(bv.size() == unknown.size() && bv.size() >= offset + bits);

  const std::string offset_text = bits_text(bv, unknown, offset, offset_bits);
  const std::string object_text = bits_text(bv, unknown, offset + offset_bits, object_bits);

  // The object number is read as unsigned and the offset as two's complement, so an offset of all
  // ones is -1, one byte before the object's start.
  const pointer_logict::pointert pointer(
    static_cast<unsigned>(integer2long(binary2integer(object_text, false))),
    binary2integer(offset_text, true));
  return pointer_logic.pointer_expr(pointer, type);
}
