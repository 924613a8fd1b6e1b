/*******************************************************************\
 The numbering of pointer targets.
\*******************************************************************/
#include "pointer_logic.h"

#include <cassert>

#include <util/arith_tools.h>
#include <util/pointer_offset_size.h>
#include <util/std_expr.h>

// Numbers the objects that pointers can target and turns an object number with a byte offset back
// into an address expression. The constructor takes numbers for the null and invalid targets, and
// add_object numbers other targets by their root object. On the way back, pointer_expr settles
// special and unknown numbers first, then object_rec descends through arrays and structs.
pointer_logict::pointer_logict()
{
  null_object = objects.number(exprt("NULL"));
  invalid_object = objects.number(exprt("INVALID"));
}

unsigned pointer_logict::add_object(const exprt &expr)
{
  // Index and member wrappers are peeled off recursively, so a[i].f gets the number of a; the
  // position inside it is not recorded here.
  if(expr.id() == "index")
  {
    assert(expr.operands().size() == 2);
    return add_object(expr.op0());
  }

  if(expr.id() == "member")
  {
    assert(expr.operands().size() == 1);
    return add_object(expr.op0());
  }

  return objects.number(expr);
}

bool pointer_logict::is_dynamic_object(const exprt &expr) const
{
  if(expr.type().get_bool("#dynamic"))
    return true;

  if(expr.id() == "symbol")
  {
    assert(!expr.has_operands());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    return expr.get_string("identifier").rfind("symex_dynamic::", 0) == 0;
  }

  return false;
}

void pointer_logict::get_dynamic_objects(std::vector<unsigned> &result) const
{
  result.clear();
  for(unsigned i = 0; i < objects.size(); i++)
    if(is_dynamic_object(objects[i]))
      result.push_back(i);
}

exprt pointer_logict::pointer_expr(unsigned object, const typet &type) const
{
  return pointer_expr(pointert(object, 0), type);
}

exprt pointer_logict::pointer_expr(const pointert &pointer, const typet &type) const
{
  if(pointer.object == null_object)
    return constant_exprt("NULL", type);

  if(pointer.object == invalid_object)
    return constant_exprt("INVALID", type);

  // Must come before the lookup below, as such a number has no entry in objects.
  if(pointer.object >= objects.size())
    return constant_exprt("INVALID-" + std::to_string(pointer.object), type);

  const exprt target = object_rec(pointer.offset, type, objects[pointer.object]);

  assert(type.id() == "pointer" || type.id() == "reference");
  exprt result(type.id() == "pointer" ? "address_of" : "reference_to", type);
  result.copy_to_operands(target);
  return result;
}

exprt pointer_logict::object_rec(const mp_integer &offset, const typet &pointer_type,
                                 const exprt &src) const
{
  const typet &type = src.type();

  if(type.id() == "array")
  {
    const typet &element_type = type.subtype();
    const mp_integer size = pointer_offset_size(element_type);
    // A zero element size would make the division below divide by zero, so the array itself is the
    // target.
    if(size.is_zero())
      return src;

    // With 4-byte elements, offset 6 gives index 1 and rest 2, which the recursion resolves inside
    // that element.
    const mp_integer index = offset / size;
    mp_integer rest = offset % size;
    if(rest.is_negative())
      rest.negate();

    const index_exprt element(src, from_integer(index, typet("integer")), element_type);
    return object_rec(rest, pointer_type, element);
  }

  if(type.id() == "struct")
  {
    if(offset.is_negative())
      return src;

    std::size_t number;
    mp_integer position;
    if(component_at_byte(to_struct_type(type), offset, nullptr, number, position))
    {
      const auto &c = to_struct_type(type).components()[number];
      const member_exprt member(src, c.get_name(), c.type());
      // The offset is rebased to the member: byte 10 with position 8 continues as offset 2.
      return object_rec(offset - position, pointer_type, member);
    }
  }

  // a scalar, a union or past the end: the remaining offset is dropped
  return src;
}
