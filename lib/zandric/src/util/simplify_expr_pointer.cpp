/*******************************************************************\
 The simplifier's rules for pointers and objects: dereferences of
 addresses, addresses of elements, pointer offsets, and the object
 predicates.
\*******************************************************************/
#include "simplify_expr_class.h"

#include <cassert>

#include "arith_tools.h"
#include "base_type.h"
#include "expr_util.h"
#include "namespace.h"
#include "pointer_offset_size.h"
#include "threeval.h"
#include "rewrite_preorder.h"

// Callers must test the result for 0 before scaling by it; otherwise every distance from a pointer
// would come out as offset 0.
mp_integer simplify_exprt::object_size(const typet &type) const
{
  return ns == nullptr ? pointer_offset_size(type) : pointer_offset_size(type, *ns);
}

bool simplify_exprt::simplify_dereference(exprt &expr, modet mode)
{
  // Reads go through the const reference, since the non-const accessors may add children to the
  // node.
  const exprt &c = expr;

  // the object was simplified as an object; read, it is a value ("abc"[1]
  // is 'b')
  if(c.operands().size() == 1 && c.op0().type().id() == "pointer" && c.op0().id() == "address_of" &&
     c.op0().operands().size() == 1)
  {
    replace_by_part(expr, expr.op0().op0());
    simplify_node(expr, mode);
    return false;
  }

  // *(&a[k] + d) is a[k + d] where the pointer steps over a's cells and
  // k + d lies within a
  if(c.operands().size() == 1 && c.op0().id() == "+" && c.op0().type().id() == "pointer" &&
     c.op0().operands().size() == 2)
  {
    // The pointer may be either operand of the sum; only these two local pointers are swapped, not
    // the operands.
    const exprt *base = &c.op0().op0(), *distance = &c.op0().op1();
    if(base->type().id() != "pointer")
      std::swap(base, distance);
    mp_integer k, d, size;
    // to_integer returns true on failure, so the rule goes on only when both the index k and the
    // distance d are constants.
    if(base->id() != "address_of" || base->operands().size() != 1 || base->op0().id() != "index" ||
       base->op0().operands().size() != 2 || to_integer(base->op0().op1(), k) ||
       to_integer(*distance, d))
      return true;
    const exprt &array = base->op0().op0();
    const typet &array_type = ns != nullptr ? ns->follow(array.type()) : array.type();
    // The distance counts cells of the pointer's own subtype, so that type has to agree with the
    // array's element type. With four cells, k = 1 and d = 2 give a[3], while d = 3 gives 4, which
    // is out of range, and the dereference stays.
    const typet &cell = base->type().subtype();
    if(array_type.id() != "array" || to_integer(to_array_type(array_type).size(), size) ||
       k + d < 0 || k + d >= size ||
       !(ns != nullptr ? base_type_eq(array_type.subtype(), cell, *ns)
                       : array_type.subtype() == cell))
      return true;
    const exprt position = from_integer(k + d, base->op0().op1().type());
    if(position.is_nil())
      return true;
    // The array is copied, not moved, because it is still a part of expr until the swap below.
    exprt element("index", c.type());
    element.copy_to_operands(array, position);
    expr.swap(element);
    simplify_node(expr, mode);
    return false;
  }

  return true;
}

bool simplify_exprt::simplify_address_of(exprt &expr)
{
  const exprt &c = expr;

  if(c.operands().size() != 1 || c.type().id() != "pointer")
    return true;

  const exprt &object = c.op0();

  if(object.id() == "NULL-object")
  {
    exprt null(exprt::ID_constant(), c.type());
    null.set(exprt::ID_value(), "NULL");
    expr.swap(null);
    return false;
  }

  // An index of zero is left alone, which keeps the rule from applying again to its own result.
  // Only the outermost index moves: &a[i][j] becomes &a[i][0]+j. For a constant index within the
  // array, simplify_dereference undoes this step, taking *(&a[0]+2) back to a[2].
  if(object.id() == "index" && object.operands().size() == 2 && !object.op1().is_zero())
  {
    // &a[i] is &a[0]+i
    exprt position;
    position.swap(expr.op0().op1());
    exprt zero = gen_zero(static_cast<const exprt &>(position).type());
    expr.op0().op1().swap(zero);

    exprt sum("+", c.type());
    sum.operands().resize(2);
    // The whole address moves into the sum, and expr, emptied by that, then receives the sum. The
    // type of the sum has to be read before this point.
    sum.op0().swap(expr);
    sum.op1().swap(position);
    expr.swap(sum);
    return false;
  }

  return true;
}

bool simplify_exprt::simplify_pointer_offset(exprt &expr)
{
  const exprt &c = expr;

  if(c.operands().size() != 1 || c.op0().type().id() != "pointer")
    return true;

  const exprt &p = c.op0();
  const typet type = c.type();

  if(p.id() == "address_of")
  {
    if(p.operands().size() != 1)
      return true;
    exprt offset = pointer_offset(p.op0(), type);
    if(offset.is_nil())
      return true;
    expr.swap(offset);
    return false;
  }

  if(p.id() == "typecast")
  {
    // an integer made a pointer has the offset the conversion gives it
    if(p.operands().size() != 1 || p.op0().type().id() != "pointer")
      return true;
    // the offset of a converted pointer is that of the pointer
    exprt tmp;
    // The inner pointer is moved out first, as it lives inside the very operand it replaces. A
    // chain of conversions loses one link per call, through the simplify_node that follows.
    tmp.swap(expr.op0().op0());
    expr.op0().swap(tmp);
    simplify_node(expr, VALUE_MODE);
    return false;
  }

  if(p.id() == "+")
  {
    // The sum is split into its one pointer and its integer distances. With cells of 4 bytes,
    // &a[0]+2 yields 0 for the pointer and 2 * 4 for the distance, so 8. The parts are copies, so
    // the early returns below leave expr as it was.
    exprt::operandst pointers, integers;

    for(const exprt &op : p.operands())
    {
      if(op.type().id() == "pointer")
        pointers.push_back(op);
      else if(!op.is_zero())
      {
        exprt i = op;
        if(i.type() != type)
        {
          // Each distance is converted before it is scaled, so that sum and product are computed
          // in the offset's type; simplify_multiplication merges only constants that have the type
          // of the product.
          i.make_typecast(type);
          simplify_node(i, VALUE_MODE);
        }
        integers.push_back(i);
      }
    }

    // Zero distances were skipped above, so a sum with nothing else beside its pointer is left
    // unchanged here.
    if(pointers.size() != 1 || integers.empty())
      return true;

    const exprt &pointer = pointers.front();
    mp_integer size = object_size(pointer.type().subtype());
    if(size == 0)
      return true;

    exprt size_expr = from_integer(size, type);
    if(size_expr.is_nil())
      return true; // the offset type holds no integers

    // The pointer may itself lie inside its object, so its own offset is worked out by the same
    // rules and added at the end.
    exprt a("pointer_offset", type);
    a.copy_to_operands(pointer);
    simplify_node(a, VALUE_MODE);

    exprt b;
    if(integers.size() == 1)
      b.swap(integers.front());
    else
    {
      exprt sum("+", type);
      sum.operands().swap(integers);
      b.swap(sum);
    }
    simplify_node(b, VALUE_MODE);

    exprt product("*", type);
    product.move_to_operands(b, size_expr);
    simplify_node(product, VALUE_MODE);

    exprt result("+", type);
    result.move_to_operands(a, product);
    expr.swap(result);
    simplify_node(expr, VALUE_MODE);
    return false;
  }

  if(p.id() == "-")
  {
    // p - i lies i elements before p, as the flattening computes it: the
    // distance is taken in the offset's type, negated there, and p plus
    // it is the sum above
    if(p.operands().size() != 2 || p.op0().type().id() != "pointer" ||
       p.op1().type().id() == "pointer" || object_size(p.op0().type().subtype()) == 0)
      return true;

    exprt distance = p.op1();
    if(distance.type() != type)
      distance.make_typecast(type);
    exprt negated("unary-", type);
    negated.move_to_operands(distance);
    // The whole tree is simplified, not just the top node, since the conversion beneath the
    // negation is new and simplify_node expects simplified operands.
    simplify_rec(negated, VALUE_MODE);

    exprt pointer = p.op0();
    // A zero distance leaves the bare pointer, as the branch for sums gives up when it finds no
    // distance other than zero.
    if(negated.is_zero())
      expr.op0().swap(pointer);
    else
    {
      exprt sum("+", p.type());
      sum.move_to_operands(pointer, negated);
      expr.op0().swap(sum);
    }
    simplify_node(expr, VALUE_MODE);
    return false;
  }

  return true;
}

// Walks from the designator inwards to its symbol or string, adding one term per level; a nil from
// an inner level ends the walk. For s.a[2], where a follows one 4-byte member and has 4-byte
// elements, the terms are 0, 4 and 2 * 4, giving 12.
exprt simplify_exprt::pointer_offset(const exprt &expr, const typet &type)
{
  const irep_idt &id = expr.id();

  // the offset of the enclosing designator plus that within it
  auto plus = [this, &type](exprt base, exprt offset)
  {
    exprt sum("+", type);
    sum.move_to_operands(base, offset);
    simplify_node(sum, VALUE_MODE);
    return sum;
  };

  if(id == "symbol" || id == "string-constant")
    return gen_zero(type);

  if(id == "member")
  {
    assert(expr.operands().size() == 1);

    // the offset of the compound within its object plus that of the
    // member within the compound, in the packed layout of
    // pointer_offset_size that the flattening's addresses use
    exprt base = pointer_offset(expr.op0(), type);
    if(base.is_nil())
      return base;

    // A copy, because base_type replaces the symbol type in place by its definition.
    typet compound = expr.op0().type();
    if(ns != nullptr && compound.id() == "symbol")
      base_type(compound, *ns);
    // The members of a union all start where the union starts.
    if(compound.id() == "union")
      return base;
    if(compound.id() != "struct")
      return static_cast<const exprt &>(get_nil_irep());

    // the sizes of the members before it, in bits as bit-fields share
    // bytes; one whose size is not known (0) would put the member too early
    const irep_idt &name = expr.get("component_name");
    mp_integer bits = 0;
    const struct_typet::componentst &components = to_struct_type(compound).components();
    auto c = components.begin();
    for(; c != components.end() && c->get_name() != name; ++c)
    {
      const mp_integer size = ns == nullptr ? member_bits(c->type()) : member_bits(c->type(), *ns);
      if(size.is_zero())
        return static_cast<const exprt &>(get_nil_irep());
      bits += size;
    }
    if(c == components.end())
      return static_cast<const exprt &>(get_nil_irep());
    // The division rounds down to the byte in which the member begins: bit 3 lies in byte 0, bit
    // 11 in byte 1.
    const mp_integer offset = bits / 8;
    if(offset.is_zero())
      return base;

    exprt offset_expr = from_integer(offset, type);
    if(offset_expr.is_nil())
      return offset_expr;
    return plus(base, offset_expr);
  }

  if(id == "index")
  {
    assert(expr.id() == "index" && expr.operands().size() == 2);

    // the offset of the array within its object, plus the position
    // times the element size
    exprt base = pointer_offset(expr.op0(), type);
    if(base.is_nil())
      return base;

    const typet &array_type = ns != nullptr ? ns->follow(expr.op0().type()) : expr.op0().type();
    if(array_type.id() != "array")
      return static_cast<const exprt &>(get_nil_irep());

    // For nested arrays the element is a whole row: with rows of three 4-byte cells, a[2][1] lies
    // at 2 * 12 + 1 * 4 = 28.
    mp_integer element_size = object_size(array_type.subtype());
    if(element_size == 0)
      return static_cast<const exprt &>(get_nil_irep());

    exprt position = expr.op1();
    if(position.type() != type)
    {
      position.make_typecast(type);
      simplify_typecast(position, VALUE_MODE);
    }

    if(position.is_zero())
      return base;

    exprt size_expr = from_integer(element_size, type);
    if(size_expr.is_nil())
      return size_expr;

    exprt product("*", type);
    product.move_to_operands(position, size_expr);
    simplify_node(product, VALUE_MODE);
    return plus(base, product);
  }

  // For other designators the offset is not known, and nil makes simplify_pointer_offset keep its
  // expression.
  return static_cast<const exprt &>(get_nil_irep());
}

// Strips expr down to a pointer into the same object: (char *)(&a[0]+i) becomes &a[0]. The
// position and possibly the pointer type are lost, so this suits only operands of predicates that
// ask about the object alone. A difference p - i is not stripped.
bool simplify_exprt::simplify_object(exprt &expr)
{
  bool result = true;

  // pointer arithmetic and pointer conversions keep the object
  while(true)
  {
    const exprt &c = expr;

    if(c.id() == "+" && c.type().id() == "pointer")
    {
      std::size_t k = 0;
      for(; k < c.operands().size(); k++)
        if(c.operands()[k].type().id() == "pointer")
          break;
      if(k == c.operands().size())
        return result;
      // Copied out first, since the operand is owned by the expression it is about to replace.
      exprt tmp = c.operands()[k];
      expr.swap(tmp);
      result = false;
    }
    else if(c.id() == "typecast" && c.operands().size() == 1 && c.op0().type().id() == "pointer")
    {
      replace_by_part(expr, expr.op0());
      result = false;
    }
    else
      return result;
  }
}

// The predicate itself stays and only its operand is reduced; the three rules below rely on the
// same step.
bool simplify_exprt::simplify_pointer_object(exprt &expr)
{
  if(expr.operands().size() != 1)
    return true;
  return simplify_object(expr.op0());
}

bool simplify_exprt::simplify_is_dynamic_object(exprt &expr)
{
  return simplify_pointer_object(expr);
}

bool simplify_exprt::simplify_dynamic_size(exprt &expr)
{
  return simplify_pointer_object(expr);
}

bool simplify_exprt::simplify_valid_object(exprt &expr)
{
  return simplify_pointer_object(expr);
}

bool simplify_exprt::simplify_same_object(exprt &expr)
{
  if(expr.operands().size() != 2)
    return true;

  // Both calls are made before their results are combined; written inside the && below, the second
  // would be skipped whenever the first operand changed.
  bool r0 = simplify_object(expr.op0());
  bool r1 = simplify_object(expr.op1());

  tvt same = objects_equal(expr.op0(), expr.op1());

  if(same.is_true())
  {
    expr.make_true();
    return false;
  }

  if(same.is_false())
  {
    expr.make_false();
    return false;
  }

  return r0 && r1;
}

tvt simplify_exprt::objects_equal(const exprt &a, const exprt &b)
{
  if(a == b)
    return tvt(true);

  if(a.id() == "address_of" && b.id() == "address_of" && a.operands().size() == 1 &&
     b.operands().size() == 1)
    return objects_equal_address_of(a.op0(), b.op0());

  // Null constants of different pointer types differ as trees, so the comparison above does not
  // catch them.
  if(a.is_constant() && b.is_constant() && a.get(exprt::ID_value()) == "NULL" &&
     b.get(exprt::ID_value()) == "NULL")
    return tvt(true);

  return tvt::unknown();
}

tvt simplify_exprt::objects_equal_address_of(const exprt &a, const exprt &b)
{
  // arrays and structures are followed down to their outermost object
  const exprt *x = &a, *y = &b;

  while(true)
  {
    if(*x == *y)
      return tvt(true);

    // Different identifiers give unknown, not false, so simplify_same_object leaves such a
    // comparison standing.
    if(x->id() == "symbol" && y->id() == "symbol")
      return x->get("identifier") == y->get("identifier") ? tvt(true) : tvt::unknown();

    // Indices are ignored, so a[1] and a[2] both lead to a. Both sides must have the same kind of
    // step at each level: s.a[1] against s.b pairs an index with a member and ends as unknown,
    // though both lie in s.
    if(x->id() == "index" && y->id() == "index")
    {
      if(x->operands().size() != 2 || y->operands().size() != 2)
        return tvt::unknown();
      x = &x->op0();
      y = &y->op0();
      continue;
    }

    if(x->id() == "member" && y->id() == "member")
    {
      if(x->operands().size() != 1 || y->operands().size() != 1)
        return tvt::unknown();
      x = &x->op0();
      y = &y->op0();
      continue;
    }

    return tvt::unknown();
  }
}
