/*******************************************************************\
 Evaluation of expressions against one value set: the objects a
 pointer-valued expression may point to (its value set) and the
 objects an lvalue may denote (its reference set).
\*******************************************************************/
#include "value_set.h"

#include <cassert>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/pointer_offset_size.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>
#include <util/union_member.h>

// Answers points-to questions by walking an expression recursively against the entries in values.
// Two walks call each other: get_value_set_rec goes down to a symbol or dynamic object, gathering
// the members and elements it passes in suffix, and looks up the entry named by identifier plus
// suffix; get_reference_set_rec names the objects an lvalue denotes and turns to the first walk
// for a dereferenced pointer. An address_of leads the other way. Both add to dest without clearing
// it, as object numbers with offsets. An expression kind without a rule of its own adds an unknown
// object.
void value_sett::insert_unknown(object_mapt &dest, const typet &type) const
{
  insert(dest, exprt("unknown", type));
}

void value_sett::insert_entry(object_mapt &dest, const std::string &key, const typet &type) const
{
  // The key is the full name of a place, such as "s.next" or "a[]". A place without an entry
  // yields an unknown object rather than nothing, because an empty result would read as a pointer
  // to no object at all.
  valuest::const_iterator v_it = values.find(irep_idt(key));
  if(v_it == values.end())
  {
    insert_unknown(dest, type);
    return;
  }
  make_union(dest, v_it->second.object_map);
}

void value_sett::get_value_set(const exprt &expr, object_mapt &dest, const namespacet &ns) const
{
  // simplify rewrites its argument in place, so it gets a copy. The type handed on is the
  // simplified expression's; it becomes the type of an unknown object found further down.
  exprt tmp(expr);
  simplify(tmp);
  get_value_set_rec(tmp, dest, "", tmp.type(), ns);
}

void value_sett::get_value_set(const exprt &expr, expr_listt &dest, const namespacet &ns) const
{
  object_mapt object_map;
  get_value_set(expr, object_map, ns);

  const object_map_dt &map = object_map.read();
  for(object_map_dt::const_iterator it = map.begin(); it != map.end(); it++)
    dest.push_back(to_expr(it));
}

void value_sett::get_reference_set(const exprt &expr, expr_listt &dest, const namespacet &ns) const
{
  // Unlike in get_value_set, the expression is walked as it stands, without simplifying. The
  // objects are appended to dest, so what the caller already had there stays.
  object_mapt object_map;
  get_reference_set_rec(expr, object_map, ns);

  const object_map_dt &map = object_map.read();
  for(object_map_dt::const_iterator it = map.begin(); it != map.end(); it++)
    dest.push_back(to_expr(it));
}

const exprt &value_sett::pointer_operand(const exprt &expr)
{
  // Exactly one operand may be a pointer, on either side: p + i and i + p both give p, while a sum
  // of two pointers or of none throws. The result refers into expr and is valid only as long as
  // expr is.
  const exprt *result = nullptr;
  for(const exprt &op : expr.operands())
    if(op.type().id() == "pointer")
    {
      if(result != nullptr)
        throw "more than one pointer operand in pointer arithmetic";
      result = &op;
    }

  if(result == nullptr)
    throw "pointer type sum expected to have pointer operand";
  return *result;
}

// the objects of a pointer sum, their offsets moved by a constant
// summand or made unknown (a loop that moves a pointer on meets offsets
// that differ where it joins, which make the offset unknown there)
void value_sett::get_value_set_pointer_arithmetic(const exprt &expr, object_mapt &dest,
                                                  const namespacet &ns) const
{
  const exprt *ptr_operand = &pointer_operand(expr);

  mp_integer i;
  bool i_is_set = false;

  // A constant is looked for only in a sum of two operands. With three or more, i_is_set stays
  // false and the objects are kept with unknown offsets.
  if(expr.operands().size() == 2)
  {
    const exprt &summand = expr.op0().type().id() == "pointer" ? expr.op1() : expr.op0();
    if(!to_integer(summand, i))
    {
      // Offsets count bytes, so the summand is scaled by the size of the pointed-to type: with
      // 4-byte elements p + 3 moves by 12 and p - 3 by -12.
      i *= pointer_offset_size(ptr_operand->type().subtype(), ns);
      if(expr.id() == "-")
        i = -i;
      i_is_set = true;
    }
  }

  object_mapt pointer_values;
  get_value_set_rec(*ptr_operand, pointer_values, "", ptr_operand->type(), ns);

  for(const auto &o : pointer_values.read())
  {
    // Works on a copy, since the objects just read may be needed unchanged elsewhere. An offset of
    // 4 moved by 12 becomes 16; if either number is unknown, the object stays in the set and only
    // its offset is lost.
    objectt object = o.second;
    if(object.offset_is_set && i_is_set)
      object.offset += i;
    else
      object.offset_is_set = false;
    insert(dest, o.first, object);
  }
}

// the suffix of the member of `read_type` that starts `offset` bytes into
// an object of `object_type`; false where none does
static bool member_suffix_at(const typet &object_type, mp_integer offset, const typet &read_type,
                             const namespacet &ns, std::string &suffix)
{
  const typet &wanted = ns.follow(read_type);
  const typet *type = &ns.follow(object_type);
  // Goes down one level per round until the type matches, taking each level's start off the
  // offset. Reading a pointer at offset 16 of a struct with an 8-byte integer and then an array p
  // of two 8-byte pointers: ".p" starts at 8 and leaves 8, "[]" leaves 8 % 8 = 0, so the suffix is
  // ".p[]". Two pointer types match whatever they point to.
  while(!(*type == wanted || (type->id() == "pointer" && wanted.id() == "pointer")))
  {
    if(type->id() == "struct")
    {
      const struct_typet &struct_type = to_struct_type(*type);
      std::size_t number;
      mp_integer start;
      if(!component_at_byte(struct_type, offset, &ns, number, start))
        return false;
      const struct_typet::componentt &component = struct_type.components()[number];
      suffix += "." + component.get_name().as_string();
      offset -= start;
      type = &ns.follow(component.type());
    }
    else if(type->id() == "array")
    {
      const mp_integer size = pointer_offset_size(type->subtype(), ns);
      // Also keeps the remainder below from dividing by zero when elements have no size.
      if(size <= 0)
        return false;
      suffix += "[]";
      // All elements share the one "[]" entry, so only the position within an element counts: 20
      // bytes into 8-byte elements leaves 4.
      offset %= size;
      type = &ns.follow(type->subtype());
    }
    else
      return false;
  }
  // A rest other than zero means that the read starts in the middle of the place found. The suffix
  // may be partly filled when the result is false and must then be ignored.
  return offset == 0;
}

std::string value_sett::member_suffix(const exprt &object, const objectt &offset, const typet &type,
                                      const namespacet &ns)
{
  // An empty result has two meanings, that no member fits and that the object itself has the
  // wanted type. The caller reads the object under its own suffix in both cases.
  std::string suffix;
  if(!offset.offset_is_set || (object.id() != "symbol" && object.id() != "dynamic_object") ||
     !member_suffix_at(object.type(), offset.offset, type, ns, suffix))
    return "";
  return suffix;
}

void value_sett::get_value_set_rec(const exprt &expr, object_mapt &dest, const std::string &suffix,
                                   const typet &original_type, const namespacet &ns) const
{
  const irep_idt &id = expr.id();

  if(id == "unknown" || id == "invalid")
  {
    insert_unknown(dest, original_type);
  }
  else if(id == "index")
  {
    assert(expr.operands().size() == 2);
    const typet &type = ns.follow(expr.op0().type());
    assert(type.id() == "array" || type.id() == "incomplete_array");
    (void)type;
    // The new part goes in front, because the walk runs from the outermost access inwards: for
    // a[i].next the suffix is first ".next", then "[].next", and the symbol gives the key
    // "a[].next". The index value plays no part.
    get_value_set_rec(expr.op0(), dest, "[]" + suffix, original_type, ns);
  }
  else if(id == "member")
  {
    assert(expr.operands().size() == 1);
    const typet &type = ns.follow(expr.op0().type());
    assert(type.id() == "struct" || type.id() == "union" || type.id() == "incomplete_struct" ||
           type.id() == "incomplete_union");
    (void)type;
    get_value_set_rec(expr.op0(), dest, "." + expr.get_string("component_name") + suffix,
                      original_type, ns);
  }
  else if(id == "symbol")
  {
    insert_entry(dest, expr.get_string("identifier") + suffix, original_type);
  }
  else if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three operands";
    // The condition is not evaluated, so the result joins the objects of both cases.
    get_value_set_rec(expr.op1(), dest, suffix, original_type, ns);
    get_value_set_rec(expr.op2(), dest, suffix, original_type, ns);
  }
  else if(id == "address_of")
  {
    if(expr.operands().size() != 1)
      throw id.as_string() + " expected to have one operand";
    // The objects that the operand denotes are themselves the values of the address.
    get_reference_set_rec(expr.op0(), dest, ns);
  }
  else if(id == "dereference" || id == "implicit_dereference" || id == "reference_to")
  {
    object_mapt reference_set;
    get_reference_set_rec(expr, reference_set, ns);

    // A read through a null pointer reads nothing (the run fails there),
    // so where the pointer may also point to objects, only theirs are the
    // values read: a walk that reads p->next under a test of p keeps the
    // nodes' links instead of pointing anywhere.
    const object_map_dt &map = reference_set.read();
    // Stays true for an empty reference set as well, so that a pointer without recorded objects
    // also reads as unknown.
    bool only_null = true;
    for(const auto &o : map)
      if(object_numbering[o.first].id() != "NULL-object")
        only_null = false;
    if(only_null)
      insert_unknown(dest, original_type);
    else
      for(const auto &o : map)
      {
        const exprt &object = object_numbering[o.first];
        if(object.id() == "NULL-object")
          continue;
        // The offset and the type read may pick out a member although the expression names none,
        // as when a pointer to the struct is cast before the read.
        const std::string member = member_suffix(object, o.second, expr.type(), ns);
        if(member.empty())
          get_value_set_rec(object, dest, suffix, original_type, ns);
        else
        {
          get_value_set_rec(object, dest, member + suffix, original_type, ns);
          // (what a write of another type put into the object whole)
          const std::string key = object.id() == "symbol"
            ? object.get_string("identifier")
            : "value_set::dynamic_object" + object.op0().get_string("value");
          // Looked up directly and not through insert_entry: having no such entry is normal here
          // and must not add an unknown object.
          auto whole = values.find(irep_idt(key + suffix));
          if(whole != values.end())
            make_union(dest, whole->second.object_map);
        }
      }
  }
  else if(id == "constant")
  {
    // Only a null constant of pointer type names the null object. A number used as an address, or
    // a null value of another type, may stand for any place.
    if(expr.get("value") == "NULL" && expr.type().id() == "pointer")
      insert(dest, exprt("NULL-object", expr.type().subtype()), mp_integer(0));
    else
      insert_unknown(dest, original_type);
  }
  else if(id == "typecast")
  {
    if(expr.operands().size() != 1)
      throw "typecast takes one operand";
    // an integer narrower than a pointer keeps only part of an address:
    // converted back, it points anywhere
    const typet &type = expr.type();
    // With 64-bit pointers, a cast to a 32-bit integer gives an unknown object, while a cast to a
    // 64-bit integer keeps the objects, so that a pointer survives the way through such an integer
    // and back.
    if((type.id() == "signedbv" || type.id() == "unsignedbv") &&
       to_bitvector_type(type).get_width() < config.ansi_c.pointer_width)
      insert_unknown(dest, original_type);
    else
      get_value_set_rec(expr.op0(), dest, suffix, original_type, ns);
  }
  else if(id == "+" || id == "-")
  {
    if(expr.operands().size() < 2)
      throw id.as_string() + " expected to have at least two operands";
    // Sums computed in integers are not followed, even where an operand was cast from a pointer.
    if(expr.type().id() != "pointer")
      insert_unknown(dest, original_type);
    else
      get_value_set_pointer_arithmetic(expr, dest, ns);
  }
  else if(id == "sideeffect")
  {
    const irep_idt &statement = expr.get("statement");

    if(statement == "function_call")
      throw "unexpected function_call sideeffect";
    else if(statement == "malloc" || statement == "cpp_new" || statement == "cpp_new[]")
    {
      // An allocation yields a pointer, which has no members or elements that a suffix could
      // select.
      assert(suffix.empty());

      typet dynamic_type;
      if(statement == "malloc")
        dynamic_type = static_cast<const typet &>(expr.find("#type"));
      else
      {
        assert(expr.type().id() == "pointer");
        dynamic_type = expr.type().subtype();
      }

      dynamic_object_exprt dynamic_object(dynamic_type);
      // The instance is the location number, so an allocation repeated in a loop gives the same
      // object each time. This bounds the number of dynamic objects by the number of locations.
      dynamic_object.instance() = from_integer(location_number, typet("natural"));
      dynamic_object.valid() = true_exprt();
      insert(dest, dynamic_object, mp_integer(0));
    }
    else
      insert_unknown(dest, original_type);
  }
  else if(id == "struct")
  {
    // a struct value stands for itself
    insert(dest, address_of_exprt(expr), mp_integer(0));
  }
  else if(id == "with" && expr.operands().size() == 3)
  {
    // An update (a write into a struct, a union or an array that symbolic
    // execution substituted into a pointer read out of it): the new value
    // where the suffix reads the member written, the old value where it
    // reads another member of a struct; a union's other members and an
    // element read may hold either.
    const exprt &where = expr.op1();
    const bool is_struct = ns.follow(expr.type()).id() == "struct";
    // the suffix past its first member or element
    const std::string::size_type first = suffix.find_first_of(".[", 1);
    // For ".next[]" the search from position 1 finds the bracket at 5, so the first part is
    // ".next" and the rest "[]". A suffix with one part, or an empty one, has an empty rest.
    const std::string rest = first == std::string::npos ? "" : suffix.substr(first);
    if(where.id() == "member_name" && is_struct && !suffix.empty())
    {
      const std::string member = "." + where.get_string("component_name");
      // Compares the whole first part, so a write to "next" is not taken for one to "next2".
      if(suffix.compare(0, first, member) == 0)
        get_value_set_rec(expr.op2(), dest, rest, original_type, ns);
      else
        get_value_set_rec(expr.op0(), dest, suffix, original_type, ns);
    }
    else
    {
      get_value_set_rec(expr.op0(), dest, suffix, original_type, ns);
      get_value_set_rec(expr.op2(), dest, rest, original_type, ns);
    }
  }
  else if(id == "with" || id == "array_of" || id == "array")
  {
    throw "unexpected value in get_value_set: " + id.as_string();
  }
  else if(id == "dynamic_object")
  {
    assert(expr.operands().size() == 2);
    // The entry is named after the instance, as in "value_set::dynamic_object7.next". Writes have
    // to build the same name, or reads will not find them.
    insert_entry(dest, "value_set::dynamic_object" + expr.op0().get_string("value") + suffix,
                 original_type);
  }
  else
    insert_unknown(dest, original_type);
}

void value_sett::get_reference_set_rec(const exprt &expr, object_mapt &dest,
                                       const namespacet &ns) const
{
  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "dynamic_object" || id == "string-constant")
  {
    if(expr.type().id() == "array" && expr.type().subtype().id() == "array")
      insert(dest, expr);
    else
      insert(dest, expr, mp_integer(0));
  }
  else if(id == "dereference" || id == "implicit_dereference")
  {
    if(expr.operands().size() != 1)
      throw id.as_string() + " expected to have one operand";
    // What *p denotes is what p may point to, so the pointer's value set serves as the reference
    // set. The offsets come along with the objects.
    get_value_set_rec(expr.op0(), dest, "", expr.op0().type(), ns);
  }
  else if(id == "index")
  {
    if(expr.operands().size() != 2)
      throw "index expected to have two operands";

    const exprt &array = expr.op0();
    const exprt &index = expr.op1();
    const typet &array_type = ns.follow(array.type());
    assert(array_type.id() == "array" || array_type.id() == "incomplete_array");

    object_mapt array_references;
    get_reference_set_rec(array, array_references, ns);

    for(const auto &a : array_references.read())
    {
      const exprt &object = object_numbering[a.first];

      if(object.id() == "unknown")
      {
        // The unknown object is entered anew with the element's type, not the array's.
        insert_unknown(dest, expr.type());
        continue;
      }

      // an object of another type is read as an array of the indexed
      // type, so that the element stays an element
      const bool convert = ns.follow(object.type()) != array_type;
      insert(dest, index_object(object, expr, convert),
             index_offset(a.second, index, pointer_offset_size(array_type.subtype(), ns)));
    }
  }
  else if(id == "member")
  {
    if(expr.operands().size() != 1)
      throw "member expected to have one operand";

    const exprt &struct_op = expr.op0();

    object_mapt struct_references;
    get_reference_set_rec(struct_op, struct_references, ns);

    for(const auto &s : struct_references.read())
    {
      const exprt &object = object_numbering[s.first];

      if(object.id() == "unknown")
      {
        insert_unknown(dest, expr.type());
        continue;
      }

      const bool convert = ns.follow(struct_op.type()) != ns.follow(object.type());
      // The member is part of the object's name, so its position is not added to the offset: with
      // s at offset 0, s.b becomes the object s.b at offset 0.
      insert(dest, member_object(object, expr, convert), s.second);
    }
  }
  else if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three operands";
    get_reference_set_rec(expr.op1(), dest, ns);
    get_reference_set_rec(expr.op2(), dest, ns);
  }
  else
    insert_unknown(dest, expr.type());
}

exprt value_sett::index_object(const exprt &object, const exprt &index_expr, bool convert)
{
  // The element is always written with index zero and the real position is kept in the offset, so
  // that all elements of an array share one object number.
  exprt result("index", index_expr.type());
  result.copy_to_operands(object, gen_zero(index_type()));
  if(convert)
    result.op0().make_typecast(index_expr.op0().type());
  return result;
}

value_sett::objectt value_sett::index_offset(const objectt &array_offset, const exprt &index,
                                             const mp_integer &element_size)
{
  objectt o = array_offset;
  mp_integer i;
  // A zero index keeps the offset as it is, even an unknown one. A constant index counts only from
  // offset zero: index 3 with 4-byte elements gives 12, but from an offset of 4 the result is
  // unknown, not 16.
  if(index.is_zero())
  {
  }
  else if(!to_integer(index, i) && o.offset_is_zero())
    o.offset = i * element_size;
  else
    o.offset_is_set = false;
  return o;
}

exprt value_sett::member_object(const exprt &object, const exprt &member_expr, bool convert)
{
  exprt result("member", member_expr.type());
  result.copy_to_operands(object);
  result.set("component_name", member_expr.get("component_name"));
  if(convert)
    result.op0().make_typecast(member_expr.op0().type());
  return result;
}

exprt value_sett::make_member(const exprt &src, const irep_idt &component_name,
                              const namespacet &ns)
{
  const typet &type = ns.follow(src.type());
  assert(type.id() == "struct" || type.id() == "union" || type.id() == "class");
  const struct_union_typet &struct_type = to_struct_union_type(type);

  if(src.id() == "struct" || src.id() == "constant")
  {
    // The operands of a struct value stand in component order, so the component's number picks its
    // value.
    unsigned no = struct_type.component_number(component_name);
    assert(no < src.operands().size());
    return src.operands()[no];
  }
  else if(src.id() == "with")
  {
    assert(src.operands().size() == 3);
    // In a chain of updates the outermost is the latest. Reading a from s updated first at a and
    // then at b passes over the write to b and finds the value written to a.
    if(src.op1().get("component_name") == component_name)
      return src.op2();
    if(type.id() == "union")
    {
      // the members share their bits: a pointer read as another member
      // than the one written may point anywhere unless the bits say where
      const typet &read_type = struct_type.component_type(component_name);
      const exprt value =
        union_member_after_write(src.op2(), ns.follow(src.op2().type()), ns.follow(read_type));
      return value.is_nil() ? exprt("unknown", read_type) : value;
    }
    return make_member(src.op0(), component_name, ns);
  }
  else if(src.id() == "typecast")
  {
    // Looks through the cast, so the operand must itself be a struct, union or class with a member
    // of that name.
    assert(src.operands().size() == 1);
    return make_member(src.op0(), component_name, ns);
  }

  exprt member_expr("member", struct_type.component_type(component_name));
  member_expr.copy_to_operands(src);
  member_expr.set("component_name", component_name);
  return member_expr;
}

void value_sett::dereference_rec(const exprt &src, exprt &dest)
{
  // Takes off nested casts one by one: for (int *)(char *)p the result is p. Each cast removed
  // must have pointer type.
  if(src.id() == "typecast")
  {
    assert(src.type().id() == "pointer");
    if(src.operands().size() != 1)
      throw "typecast expects one operand";
    dereference_rec(src.op0(), dest);
  }
  else
    dest = src;
}
