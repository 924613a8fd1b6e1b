/*******************************************************************\
 The layout of a part of an object that a value set names, and the
 split of a pointer's byte offset over the part's arrays.
\*******************************************************************/
#include "dereference_offset.h"

#include <algorithm>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/pointer_offset_size.h>
#include <util/std_expr.h>
#include <util/std_types.h>

// The operand counts are tested with the id, so op0() exists wherever this returns true.
static bool is_selection(const exprt &e)
{
  return (e.id() == "member" && e.operands().size() == 1) ||
    (e.id() == "index" && e.operands().size() == 2);
}

bool has_member(const exprt &part)
{
  // The part's last selection is the top node, so the walk runs from the part towards the
  // variable.
  for(const exprt *e = &part; is_selection(*e); e = &e->op0())
    if(e->id() == "member")
      return true;
  return false;
}

mp_integer member_position(const exprt &part, const namespacet &ns)
{
  if(!is_selection(part))
    return 0;

  // Positions add up from the variable towards the part. For s.t.y, with t at byte 4 of s and y at
  // byte 4 of t, the sums are 0, 4 and 8.
  const mp_integer base = member_position(part.op0(), ns);
  if(part.id() == "index")
    return base;

  // the members of a union all begin where the union does
  typet compound = ns.follow(part.op0().type());
  if(compound.id() != "struct")
    return base;
  base_type(compound, ns);
  return base + member_offset(to_struct_type(compound), part.get("component_name"));
}

static exprt arithmetic(const char *id, const exprt &a, const mp_integer &b)
{
  exprt e(id, a.type());
  e.copy_to_operands(a, from_integer(b, a.type()));
  return e;
}

std::vector<exprt *> index_selections(exprt &part)
{
  // The pointers lead into the caller's part, so they are valid only while it lives unchanged. The
  // const callers below therefore keep a local copy.
  std::vector<exprt *> arrays;
  for(exprt *e = &part; is_selection(*e); e = &e->op0())
    if(e->id() == "index")
      arrays.push_back(e);
  std::reverse(arrays.begin(), arrays.end());
  return arrays;
}

void split_offset(const exprt &part, const exprt &offset, const namespacet &ns,
                  std::vector<exprt> &indexes, exprt &rest)
{
  exprt copy(part);
  const std::vector<exprt *> arrays = index_selections(copy);

  indexes.clear();
  rest = offset;
  // Each step divides by the element size and hands the remainder inwards. For int a[3][4] with
  // 4-byte ints and offset 24, the outer index is 24 / 16 = 1 with 8 left, and the inner one 8 / 4
  // = 2 with 0 left. The results are expressions, not folded here.
  for(const exprt *element : arrays)
  {
    const mp_integer size = pointer_offset_size(element->type(), ns);
    if(size <= 1 || rest.is_zero())
    {
      indexes.push_back(rest);
      rest = gen_zero(offset.type());
    }
    else
    {
      indexes.push_back(arithmetic("/", rest, size));
      rest = arithmetic("mod", rest, size);
    }
  }
}

exprt pointer_offset(const exprt &pointer)
{
  exprt e("pointer_offset", index_type());
  e.copy_to_operands(pointer);
  return e;
}

exprt relation(const char *id, const exprt &a, const exprt &b)
{
  exprt e(id, bool_typet());
  e.copy_to_operands(a, b);
  return e;
}

exprt part_guard(const exprt &part, const exprt &object_offset, const exprt &pointer,
                 const namespacet &ns)
{
  if(!has_member(part))
    return static_cast<const exprt &>(get_nil_irep());

  // to_integer returns false on success. A part at position 4 with a known offset of 8 gives the
  // single test pointer_offset = 12.
  mp_integer offset;
  if(object_offset.is_constant() && !to_integer(object_offset, offset))
    return relation("=", pointer_offset(pointer),
                    from_integer(member_position(part, ns) + offset, index_type()));

  // the offset from the part's start, split over its arrays
  exprt distance("-", index_type());
  distance.copy_to_operands(pointer_offset(pointer), pointer_offset(address_of_exprt(part)));
  std::vector<exprt> indexes;
  exprt rest;
  split_offset(part, distance, ns, indexes, rest);

  // This never stays empty: without arrays rest is the whole distance and gives one operand, and
  // with arrays the two bounds below are added.
  exprt guard("and", bool_typet());
  if(!rest.is_zero())
    guard.copy_to_operands(relation("=", rest, gen_zero(rest.type())));

  // within the outermost array: an offset beyond it is another member
  exprt copy(part);
  const std::vector<exprt *> arrays = index_selections(copy);
  if(!arrays.empty())
  {
    const exprt *outermost = arrays.front();
    const exprt &array = outermost->op0();
    // The remainder alone would accept neighbours. In struct { int n; int a[4]; int m; } with
    // 4-byte ints, a pointer to m is 16 bytes past a[0], and 16 mod 4 is 0, but 16 < 16 fails.
    exprt within("-", index_type());
    within.copy_to_operands(pointer_offset(pointer), pointer_offset(address_of_exprt(*outermost)));
    guard.copy_to_operands(relation(">=", within, gen_zero(index_type())));
    guard.copy_to_operands(
      relation("<", within, from_integer(pointer_offset_size(array.type(), ns), index_type())));
  }

  if(guard.operands().size() == 1)
    return guard.op0();
  return guard;
}

exprt outermost_array(const exprt &part, const exprt &object_offset, const exprt &pointer,
                      const namespacet &ns, exprt &offset)
{
  exprt copy(part);
  const std::vector<exprt *> arrays = index_selections(copy);
  if(arrays.empty())
    return static_cast<const exprt &>(get_nil_irep());

  const exprt array = arrays.front()->op0();
  mp_integer known;
  // The difference of the positions is where the part lies within an element. With the array at 4,
  // the part at 8 and a known offset of 8, the result is 8 + 8 - 4 = 12.
  if(object_offset.is_constant() && !to_integer(object_offset, known))
    offset =
      from_integer(known + member_position(part, ns) - member_position(array, ns), index_type());
  else
  {
    offset = exprt("-", index_type());
    offset.copy_to_operands(pointer_offset(pointer), pointer_offset(address_of_exprt(array)));
  }
  return array;
}
