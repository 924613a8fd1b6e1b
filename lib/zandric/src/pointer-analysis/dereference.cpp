/*******************************************************************\
 Dereferencing into case splits over the objects of a pointer, with
 the pointer checks on each object.
\*******************************************************************/
#include "dereference.h"
#include "dereference_offset.h"

#include <cassert>

#include <ansi-c/c_typecast.h>
#include <ansi-c/c_types.h>
#include <langapi/language_util.h>
#include <util/allocated_objects.h>
#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/array_name.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/pointer_offset_size.h>
#include <util/rename.h>
#include <util/std_expr.h>

unsigned dereferencet::invalid_counter = 0;

// The offset of the named member of a struct type, with the symbol types
// of its members followed: a struct member before it (a record of
// variable arguments, one struct after another) takes its bytes.
static mp_integer followed_member_offset(const typet &type, const irep_idt &member,
                                         const namespacet &ns)
{
  typet followed = ns.follow(type);
  base_type(followed, ns);
  return member_offset(to_struct_type(followed), member);
}

static exprt predicate(const char *id, const exprt &op)
{
  exprt e(id, bool_typet());
  e.copy_to_operands(op);
  return e;
}

static exprt negation(const exprt &e)
{
  exprt n(e);
  n.make_not();
  return n;
}

static exprt null_pointer(const typet &pointed_to)
{
  return constant_exprt("NULL", pointer_typet(pointed_to));
}

// the guard extended by one condition
static guardt with(const guardt &guard, const exprt &condition)
{
  guardt g(guard);
  g.add(condition);
  return g;
}

void dereferencet::failure(const char *option, const std::string &property, const std::string &msg,
                           const guardt &guard, const exprt &condition)
{
  if(options.get_bool_option(option))
    callback.dereference_failure(property, msg, with(guard, condition));
}

bool dereferencet::has_dereference(const exprt &expr) const
{
  return has_subexpr(expr,
                     [](const exprt &e)
                     {
                       if(e.id() == "dereference" || e.id() == "implicit_dereference")
                         return true;
                       // indexing a pointer
                       return e.id() == "index" && e.operands().size() == 2 &&
                         e.op0().type().id() == "pointer";
                     });
}

const exprt &dereferencet::get_symbol(const exprt &object)
{
  const exprt *e = &object;
  while(e->id() == "member" || e->id() == "index")
    e = &e->op0();
  return *e;
}

void dereferencet::get_objects(const exprt &pointer, const guardt &guard, std::list<exprt> &objects)
{
  if(pointer.type().id() != "pointer")
    throw "dereference expected pointer type, but got " + pointer.type().pretty();

  callback.get_value_set(pointer, objects);

  if(objects.empty() && options.get_bool_option("pointer-check"))
    callback.dereference_failure("pointer dereference", "invalid pointer", guard);
}

void dereferencet::dereference(exprt &dest, const guardt &guard, const modet mode)
{
  std::list<exprt> objects;
  get_objects(dest, guard, objects);

  const exprt pointer = dest;
  const typet type = dest.type().subtype();

  // the first object with a value is the innermost alternative; each
  // later one is tested before all earlier ones
  exprt value = static_cast<const exprt &>(get_nil_irep());
  unmodelled.clear();

  for(const exprt &object : objects)
  {
    exprt new_value, pointer_guard;
    build_reference_to(object, mode, pointer, type, new_value, pointer_guard, guard);

    if(new_value.is_nil())
      continue;

    if(value.is_nil())
      value.swap(new_value);
    else
    {
      exprt choice("if", type);
      choice.operands().resize(3);
      choice.op0().swap(pointer_guard);
      choice.op1().swap(new_value);
      choice.op2().swap(value);
      value.swap(choice);
    }
  }

  // An object the pointer points to that no model reads as the type (a
  // structure in the bytes of an untyped allocation) has no stand-in: the
  // failed symbol of the pointer is its own, so a write through one
  // pointer would never reach a read through another. That holds also
  // where the pointer may point to other objects that are read: the case
  // split over those would read one of them where it points to this one.
  if(!unmodelled.empty())
    throw "pointer dereference `" + from_expr(ns, "", pointer) + "': " + unmodelled;

  if(value.is_nil())
  {
    const symbolt *failed_symbol;
    if(callback.has_failed_symbol(pointer, failed_symbol))
      value = symbol_expr(*failed_symbol);
    else
    {
      symbolt symbol;
      symbol.name = "symex::invalid_object" + i2string(invalid_counter++);
      get_new_name(symbol, ns);
      symbol.base_name = "invalid_object";
      symbol.type = type;
      symbol.lvalue = true;
      value = symbol_expr(symbol);
      new_context.move(symbol);
    }

    value.set("#invalid_object", true);
  }

  dest.swap(value);
}

void dereferencet::add_checks(const exprt &dest, const guardt &guard, const modet mode)
{
  std::list<exprt> objects;
  get_objects(dest, guard, objects);

  const typet &type = dest.type().subtype();
  for(const exprt &object : objects)
  {
    exprt value, pointer_guard;
    build_reference_to(object, mode, dest, type, value, pointer_guard, guard);
  }
}

// A member of a structure that a pointer into an array of bit vectors
// (the bytes of an allocation of no type, malloc(8)) designates: no
// structure lies there to take the member from, so the member is read
// through a pointer of its own type at its offset, from the bytes.
bool dereferencet::member_in_bytes(const exprt &expr, exprt &pointer)
{
  // an element of an array member: the element at the member's address
  // moved by the index
  if(expr.id() == "index" && expr.operands().size() == 2 && expr.op0().id() == "member" &&
     ns.follow(expr.op0().type()).id() == "array")
  {
    exprt whole;
    if(!member_in_bytes(expr.op0(), whole))
      return false;
    exprt element = whole.op0();
    element.make_typecast(pointer_typet(expr.type()));
    exprt sum("+", element.type());
    sum.copy_to_operands(element, expr.op1());
    pointer = exprt("dereference", expr.type());
    pointer.move_to_operands(sum);
    pointer.add(exprt::ID_location()) = whole.find_location();
    return true;
  }

  mp_integer offset = 0;
  const exprt *part = &expr;
  while(part->id() == "member" && part->operands().size() == 1)
  {
    const typet &parent_type = ns.follow(part->op0().type());
    if(parent_type.id() == "struct")
      offset += followed_member_offset(parent_type, part->get("component_name"), ns);
    else if(parent_type.id() != "union")
      return false;
    part = &part->op0();
  }
  // p[i] is *(p + i)
  exprt base;
  if((part->id() == "dereference" || part->id() == "implicit_dereference") &&
     part->operands().size() == 1 && part->op0().type().id() == "pointer")
    base = part->op0();
  else if(part->id() == "index" && part->operands().size() == 2 &&
          part->op0().type().id() == "pointer")
  {
    base = exprt("+", part->op0().type());
    base.copy_to_operands(part->op0(), part->op1());
  }
  else
    return false;

  std::list<exprt> objects;
  callback.get_value_set(base, objects);
  bool into_bytes = false;
  for(const exprt &object : objects)
    if(object.id() == "object_descriptor")
    {
      const typet &root_type =
        ns.follow(get_symbol(to_object_descriptor_expr(object).object()).type());
      if(root_type.id() == "array" && is_a_bv_type(ns.follow(root_type.subtype())))
        into_bytes = true;
    }
  if(!into_bytes)
    return false;

  const pointer_typet byte_pointer(char_type());
  exprt address = base;
  address.make_typecast(byte_pointer);
  if(offset != 0)
  {
    exprt sum("+", byte_pointer);
    sum.copy_to_operands(address, from_integer(offset, index_type()));
    address.swap(sum);
  }
  address.make_typecast(pointer_typet(expr.type()));
  pointer = exprt("dereference", expr.type());
  pointer.move_to_operands(address);
  // the access keeps its location, for the checks made of it
  pointer.add(exprt::ID_location()) = part->find_location();
  return true;
}

void dereferencet::build_reference_to(const exprt &what, const modet mode,
                                      const exprt &pointer_expr, const typet &type, exprt &value,
                                      exprt &pointer_guard, const guardt &guard)
{
  value.make_nil();
  pointer_guard.make_false();

  if(what.id() == "unknown" || what.id() == "invalid")
  {
    failure("pointer-check", "pointer dereference", "invalid pointer", guard,
            predicate("invalid-pointer", pointer_expr));
    return;
  }

  if(what.id() != "object_descriptor")
    throw "unknown points-to: " + what.id_string();

  const object_descriptor_exprt &descriptor = to_object_descriptor_expr(what);
  const exprt &object = descriptor.object();
  const exprt &offset = descriptor.offset();

  const exprt *root = &object;
  while(root->id() == "member" || root->id() == "index")
  {
    assert(root->has_operands());
    root = &root->op0();
  }

  if(root->id() == "NULL-object")
  {
    failure("pointer-check", "pointer dereference", "NULL pointer", guard,
            relation("same-object", pointer_expr, null_pointer(type)));
  }
  else if(root->id() == "dynamic_object")
    build_dynamic_object_reference(*root, offset, mode, pointer_expr, type, object, value,
                                   pointer_guard, guard);
  else
  {
    // A member of bytes taken as a structure (the address of a->v where a
    // points into an allocation of no type) is no member there: its bytes
    // at the member's offset are read.
    mp_integer at;
    const exprt *part = &object;
    mp_integer member_at = 0;
    while(part->id() == "member" && part->operands().size() == 1 &&
          ns.follow(part->op0().type()).id() == "struct")
    {
      member_at += followed_member_offset(part->op0().type(), part->get("component_name"), ns);
      part = &part->op0();
    }
    if(part != &object && part->id() == "typecast" && part->operands().size() == 1 &&
       !to_integer(offset, at))
    {
      const irep_idt &from = ns.follow(part->op0().type()).id();
      if(from != "struct" && from != "union")
      {
        build_object_reference(part->op0(), from_integer(at + member_at, offset.type()), mode,
                               pointer_expr, type, value, pointer_guard, guard);
        return;
      }
    }
    build_object_reference(object, offset, mode, pointer_expr, type, value, pointer_guard, guard);
  }
}

void dereferencet::build_dynamic_object_reference(const exprt &root, const exprt &offset,
                                                  const modet mode, const exprt &pointer_expr,
                                                  const typet &type, const exprt &object,
                                                  exprt &value, exprt &pointer_guard,
                                                  const guardt &guard)
{
  assert(root.operands().size() == 2);

  // the user resolves the contents of the heap
  value = exprt("dereference", type);
  value.copy_to_operands(pointer_expr);

  // the alternative applies where the pointer points into the heap
  const exprt is_dynamic = predicate("is_dynamic_object", pointer_expr);
  pointer_guard = is_dynamic;

  if(!options.get_bool_option("pointer-check"))
    return;

  guardt dynamic_guard(guard);
  dynamic_guard.add(is_dynamic);

  if(!root.op1().is_true())
    callback.dereference_failure(
      "pointer dereference", "invalidated dynamic object",
      with(dynamic_guard, negation(predicate("valid_object", pointer_expr))));

  if(options.get_bool_option("bounds-check") && !offset.is_zero())
  {
    const exprt zero = gen_zero(index_type());
    assert(zero.is_not_nil());
    callback.dereference_failure(
      "pointer dereference", "dynamic object lower bound",
      with(dynamic_guard, relation("<", pointer_offset(pointer_expr), zero)));

    // a free reads nothing, and a read of no bytes (void) passes no end:
    // only reads and writes of an element can lie beyond the object
    const mp_integer element_size = pointer_offset_size(type, ns);
    if(mode != FREE && element_size > 0)
    {
      exprt size("dynamic_size", size_type());
      size.copy_to_operands(pointer_expr);
      if(element_size != 1)
      {
        exprt product("*", size_type());
        product.copy_to_operands(size, from_integer(element_size, size_type()));
        size.swap(product);
      }
      exprt offset_as_size = pointer_offset(pointer_expr);
      offset_as_size.make_typecast(size_type());
      callback.dereference_failure("pointer dereference", "dynamic object upper bound",
                                   with(dynamic_guard, relation("<=", size, offset_as_size)));
    }
  }

  exprt object_copy(object);
  if(!dereference_type_compare(object_copy, type))
  {
    exprt has_type = predicate("pointer_object_has_type", pointer_expr);
    has_type.add("object_type") = type;
    callback.dereference_failure("pointer dereference",
                                 "wrong object type (got `" + from_type(ns, "", object.type()) +
                                   "', expected `" + from_type(ns, "", type) + "')",
                                 with(dynamic_guard, negation(has_type)));
  }
}

void dereferencet::build_object_reference(const exprt &object, const exprt &object_offset,
                                          const modet mode, const exprt &pointer_expr,
                                          const typet &type, exprt &value, exprt &pointer_guard,
                                          const guardt &guard)
{
  // A pointer to a member read as a type the member does not have but a
  // structure around it has, at the structure's start (a pointer to the
  // first member cast back to the structure, container_of): the structure
  // is read.
  mp_integer at;
  exprt as_object = object;
  if(object.id() == "member" && !to_integer(object_offset, at) &&
     !dereference_type_compare(as_object, type))
  {
    for(const exprt *part = &object; part->id() == "member" && part->operands().size() == 1;)
    {
      const exprt &parent = part->op0();
      const typet &parent_type = ns.follow(parent.type());
      if(parent_type.id() == "struct")
        at += followed_member_offset(parent_type, part->get("component_name"), ns);
      else if(parent_type.id() != "union")
        break;
      part = &parent;
      exprt enclosing = parent;
      if(at == 0 && dereference_type_compare(enclosing, type))
      {
        build_object_reference(parent, gen_zero(object_offset.type()), mode, pointer_expr, type,
                               value, pointer_guard, guard);
        return;
      }
    }
  }

  value = object;

  const address_of_exprt object_address(object);
  pointer_guard = relation("same-object", pointer_expr, object_address);

  // the members of one object are told apart by the pointer's offset
  const exprt in_part = part_guard(object, object_offset, pointer_expr, ns);
  if(in_part.is_not_nil())
    pointer_guard = relation("and", pointer_guard, in_part);

  guardt object_guard(guard);
  object_guard.add(pointer_guard);

  valid_check(object, pointer_expr, object_guard, mode);

  exprt offset;
  if(object_offset.is_constant())
    offset = object_offset;
  else
  {
    offset = exprt("-", index_type());
    offset.copy_to_operands(pointer_offset(pointer_expr), pointer_offset(object_address));
  }

  const bool compatible = dereference_type_compare(value, type);

  // An array element (or a member of one) read as another bit vector of
  // the same width (an unsigned char pointer into a char array, as memset
  // has) is the element that the offset designates, converted: the offset
  // moves into the indexes as for an element of the expected type.
  const bool same_width_element = !compatible && !index_selections(value).empty() &&
    is_a_bv_type(value.type()) && is_a_bv_type(type) &&
    value.type().get("width") == type.get("width");

  if(compatible || same_width_element)
  {
    // The offset designates an element in every array on the way from
    // the variable to the object (arr[0][0] and arr[0].a stand for any
    // element): it is split over them, from the outermost inwards.
    exprt &part = value.id() == "typecast" && value.operands().size() == 1 ? value.op0() : value;
    const std::vector<exprt *> arrays = index_selections(part);
    if(!arrays.empty())
    {
      std::vector<exprt> indexes;
      exprt rest;
      split_offset(part, offset, ns, indexes, rest);
      for(std::size_t i = 0; i < arrays.size(); i++)
        arrays[i]->op1().swap(indexes[i]);
      for(const exprt *element : arrays)
        bounds_check(*element, object_guard);
      if(same_width_element)
        memory_model_conversion(value, type, object_guard, gen_zero(offset.type()));
    }
    else if(!offset.is_zero())
    {
      failure("pointer-check", "pointer dereference", "offset not zero (non-array-object)", guard,
              negation(relation("=", offset, gen_zero(offset.type()))));
    }
  }
  else
  {
    // Read by its bytes, what lies in an array is read from the whole
    // outermost array at the pointer's offset in it: the bytes may belong
    // to another element than the one the value set names, or to several.
    const exprt array = outermost_array(value, object_offset, pointer_expr, ns, offset);
    if(array.is_not_nil())
      value = array;
  }

  if(compatible || same_width_element)
    return;

  // a member of the type at the offset is read as that member; its bytes
  // only where no such member lies there
  exprt read = value;
  if(offset.is_constant() && member_at_offset(read, type, offset, nullptr))
  {
    value.swap(read);
    return;
  }
  // at an offset that is not a constant, the bytes serve where they are
  // those of the object: not where it holds pointers, which are no bytes
  exprt bytes = value;
  const bool have_bytes = memory_model(bytes, type, object_guard, offset);
  if(!offset.is_constant() && (!have_bytes || holds_pointers(value.type())) &&
     member_at_offset(read, type, offset, have_bytes ? &bytes : nullptr))
    value.swap(read);
  else if(have_bytes)
    value.swap(bytes);
  else
  {
    const std::string msg = "memory model not applicable (got `" + from_type(ns, "", value.type()) +
      "', expected `" + from_type(ns, "", type) + "')";
    if(options.get_bool_option("pointer-check"))
      callback.dereference_failure("pointer dereference", msg, object_guard);
    unmodelled = msg;
    value.make_nil();
  }
}

// whether an object of the type holds a pointer (not behind one)
bool dereferencet::holds_pointers(const typet &type) const
{
  const typet &full = ns.follow(type);
  if(full.id() == "pointer")
    return true;
  if(full.id() == "array")
    return holds_pointers(full.subtype());
  if(full.id() == "struct" || full.id() == "union")
    for(const struct_union_typet::componentt &component : to_struct_union_type(full).components())
      if(holds_pointers(component.type()))
        return true;
  return false;
}

// A structure read at an offset as the type of members of it (a pointer
// into a record of values of several types): the member at a constant
// offset; at an offset that is not a constant, the member whose offset
// it equals, otherwise the fallback (the bytes there), or the last such
// member when there is none. False when no member is of the type, or
// none lies at the constant offset.
bool dereferencet::member_at_offset(exprt &value, const typet &type, const exprt &offset,
                                    const exprt *fallback) const
{
  const typet &object_type = ns.follow(value.type());
  if(object_type.id() != "struct")
    return false;

  std::vector<std::pair<mp_integer, exprt>> members;
  for(const struct_typet::componentt &component : to_struct_type(object_type).components())
  {
    exprt member = member_exprt(value, component.get_name(), component.type());
    if(dereference_type_compare(member, type))
      members.emplace_back(followed_member_offset(object_type, component.get_name(), ns), member);
  }
  if(members.empty())
    return false;

  mp_integer at;
  if(!to_integer(offset, at))
  {
    for(const auto &[position, member] : members)
      if(position == at)
      {
        value = member;
        return true;
      }
    return false;
  }

  exprt result = fallback != nullptr ? *fallback : members.back().second;
  for(auto m = members.rbegin(); m != members.rend(); ++m)
  {
    if(fallback == nullptr && m == members.rbegin())
      continue;
    exprt choice("if", type);
    choice.copy_to_operands(relation("=", offset, from_integer(m->first, offset.type())), m->second,
                            result);
    result.swap(choice);
  }
  value.swap(result);
  return true;
}

void dereferencet::valid_check(const exprt &object, const exprt &pointer_expr, const guardt &guard,
                               const modet mode)
{
  if(!options.get_bool_option("pointer-check"))
    return;

  const exprt &symbol = get_symbol(object);

  // memory that the program allocated may be read, written and freed
  // until it is freed (a use after free, a double free)
  if(is_allocated_object(symbol))
  {
    callback.dereference_failure("pointer dereference", "invalidated dynamic object",
                                 with(guard, negation(predicate("valid_object", pointer_expr))));
    return;
  }

  if(mode == FREE)
  {
    callback.dereference_failure("pointer dereference", "free() of non-dynamic memory", guard);
    return;
  }

  if(symbol.id() == "string-constant")
  {
    if(mode == WRITE)
      callback.dereference_failure("pointer dereference", "write access to string constant", guard);
  }
  else if(symbol.is_nil() || symbol.get_bool("#invalid_object"))
  {
  }
  else if(symbol.id() == "symbol")
  {
    // asked for every variable; no check depends on the answer yet
    callback.is_valid_object(symbol.get("identifier"));
  }
}

void dereferencet::bounds_check(const exprt &expr, const guardt &guard)
{
  if(!options.get_bool_option("bounds-check"))
    return;

  const exprt &array = expr.op0();
  const exprt &index = expr.op1();
  const typet &array_type = ns.follow(array.type());

  if(array_type.id() != "array")
    throw "bounds check expected array type";

  const std::string name = array_name(ns, array);

  mp_integer i;
  if(to_integer(index, i) || i < 0)
  {
    const exprt zero = gen_zero(index.type());
    if(zero.is_nil())
      throw "no zero constant of index type " + index.type().to_string();
    callback.dereference_failure("array bounds", name + " lower bound",
                                 with(guard, relation("<", index, zero)));
  }

  const exprt &size = static_cast<const exprt &>(array_type.find("size"));
  if(size.id() == "infinity")
    return;
  if(size.is_nil())
    throw "index array operand of wrong type";

  exprt inequality = relation(">=", index, size);
  if(c_implicit_typecast(inequality.op0(), size.type(), ns))
    throw "index address of wrong type";

  callback.dereference_failure("array bounds", name + " upper bound", with(guard, inequality));
}
