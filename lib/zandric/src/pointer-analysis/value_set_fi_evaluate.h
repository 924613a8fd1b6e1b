/*******************************************************************\
 Flow-insensitive value sets: evaluation of expressions into the
 objects they may point to, reference sets of lvalues, flattening of
 shared entries, and reachability through references. Definitions for
 the units that instantiate the kinds.

 In the kinds with validity ranges evaluation reads the objects that
 hold at the from position and makes every result hold there.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_EVALUATE_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_EVALUATE_H

#include <cassert>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

#include "value_set_fi_base.h"

// variables of this prefix stand for themselves
inline const char fi_alloc_adapter_prefix[] = "alloc_adaptor::";

// Turns an expression into objects with offsets along two mutually recursive paths: one gives what
// a value may point to, the other what an lvalue denotes, and a dereference on either path calls
// the other. In the kinds with references a known symbol evaluates to a #REF# object naming its
// entry rather than to that entry's objects, and flattening replaces it later. Both paths look
// entries up in the shared values table and name objects by their number in object_numbering.
// Recursion sets hold the entries on the current path, so a cycle of references ends there and the
// offsets it affects become unknown.
inline bool fi_has_prefix(const std::string &s, const char *prefix)
{
  // A string shorter than the prefix compares unequal, so no length check is needed first.
  return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// the object that stands for the objects of the entry of that name
inline exprt fi_reference_object(const irep_idt &entry_name, const typet &type)
{
  // The wrapper type marks the symbol as a reference; its subtype keeps the entry's own type,
  // which is needed when the entry is missing and an unknown object or a plain symbol takes its
  // place.
  typet reference_type("#REF#");
  reference_type.subtype() = type;
  return symbol_exprt(entry_name, reference_type);
}

inline bool fi_is_reference(const exprt &expr)
{
  return expr.type().id() == "#REF#";
}

// With ranges the reference carries the position at which it was made, so resolving it later reads
// the entry as it held there, whatever the from position is by then.
template<fi_variantt variant>
exprt value_set_fi_baset<variant>::reference_object(const irep_idt &entry_name,
                                                    const typet &type) const
{
  exprt reference = fi_reference_object(entry_name, type);
  if constexpr(has_ranges)
  {
    reference.set("read_function", from_function);
    reference.set("read_location", from_location);
  }
  return reference;
}

// Reads back what reference_object stored. A reference without a stored function is read at the
// current from position. When the function is present the location must be too, because std::stoul
// throws on an empty string.
template<fi_variantt variant>
typename value_set_fi_baset<variant>::read_positiont
value_set_fi_baset<variant>::reference_position(const exprt &reference) const
{
  if constexpr(has_ranges)
  {
    const std::string &function = reference.get_string("read_function");
    if(!function.empty())
      return {unsigned(std::stoul(function)),
              unsigned(std::stoul(reference.get_string("read_location")))};
  }
  return from_position();
}

// an object reached through a reference: both offsets known, their sum;
// else unknown
inline value_sett::objectt fi_shifted(const value_sett::objectt &object,
                                      const value_sett::objectt &reference)
{
  // The object stays the same and only its offset moves: offset 4 seen through a reference with
  // offset 3 becomes 7.
  value_sett::objectt result = object;
  if(object.offset_is_set && reference.offset_is_set)
    result.offset += reference.offset;
  else
    result.offset_is_set = false;
  return result;
}

// Simplifies a copy, leaving the caller's expression alone, so that constant summands can be
// folded before pointer arithmetic looks at them. The map may still contain #REF# objects, which
// the caller has to resolve.
template<fi_variantt variant>
void value_set_fi_baset<variant>::get_value_set(const exprt &expr, object_mapt &dest,
                                                const namespacet &ns) const
{
  exprt tmp(expr);
  simplify(tmp);
  get_value_set_rec(tmp, dest, "", tmp.type(), ns);
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::get_value_set(const exprt &expr, expr_listt &dest,
                                                const namespacet &ns) const
{
  object_mapt object_map;
  get_value_set(expr, object_map, ns);

  // Without references the map already names final objects and can be listed directly.
  if constexpr(!has_references)
  {
    const object_map_dt &map = object_map.read();
    for(auto it = map.begin(); it != map.end(); it++)
      dest.push_back(to_expr(it));
  }
  else
  {
    // references are resolved; a later write for an object wins
    object_mapt flat;
    for(const auto &o : object_map.read())
    {
      const exprt &object = object_numbering[o.first];

      if(!fi_is_reference(object))
      {
        flat.write()[o.first] = o.second;
        continue;
      }

      assert(object.id() == "symbol");
      typename valuest::const_iterator v_it = values.find(object.get("identifier"));
      // A reference without an entry adds nothing to the list, whereas get_reference_set reports
      // an unknown object for it.
      if(v_it == values.end())
        continue;

      object_mapt flattened;
      flatten(v_it->second, flattened, reference_position(object));
      // This assigns instead of merging: if x is already in flat with offset 0 and a reference
      // with offset 3 leads to x at 1, the list shows x at 4.
      for(const auto &t : flattened.read())
        flat.write()[t.first] = fi_shifted(t.second, o.second);
    }

    const object_map_dt &map = flat.read();
    for(auto it = map.begin(); it != map.end(); it++)
      dest.push_back(to_expr(it));
  }
}

// Applies step to each object that the entry holds at the given position and merges the outcome
// into dest. The step may come back here through further references, so the entry is marked as
// being expanded while its objects are visited.
template<fi_variantt variant>
template<typename stept>
void value_set_fi_baset<variant>::expand_reference(const entryt &e, const read_positiont &at,
                                                   object_mapt &dest, recursion_sett &expanding,
                                                   stept step) const
{
  // The name is spelled like the identifier stored in a reference, which lets the test in the loop
  // recognise a reference back to this entry or to one further up the path.
  const irep_idt name(e.identifier.as_string() + e.suffix);
  if(!expanding.insert(name).second)
    return;

  // Results are gathered apart from dest so that a cycle found here clears the offsets of this
  // entry's objects and not those the caller had already collected.
  object_mapt result;
  bool generalise = false;

  const object_map_dt &map = e.object_map.read();
  for(const auto &o : map)
  {
    if(!is_read(map, o.first, at))
      continue;
    const exprt &object = object_numbering[o.first];
    if(fi_is_reference(object) && expanding.count(object.get("identifier")) != 0)
    {
      // The entry refers to something still being expanded, as after p = p + 1 in a loop. Its
      // objects arrive by the other members of the cycle, but the number of times round is
      // unknown, so the offsets must go.
      generalise = true;
      continue;
    }
    step(object, result);
  }

  // The set describes the current path, not everything visited: once the entry is left, another
  // path may expand it again.
  expanding.erase(name);

  for(const auto &o : result.read())
  {
    objectt info = o.second;
    if(generalise)
      info.offset_is_set = false;
    add(dest, o.first, info);
  }
}

// Evaluates a reference by evaluating each object of its entry. An entry that does not exist gives
// an unknown object of the original type.
template<fi_variantt variant>
void value_set_fi_baset<variant>::get_value_set_reference(const exprt &expr, object_mapt &dest,
                                                          const std::string &suffix,
                                                          const typet &original_type,
                                                          const namespacet &ns,
                                                          recursion_sett &recursion_set) const
{
  typename valuest::const_iterator v_it = values.find(expr.get("identifier"));
  if(v_it == values.end())
  {
    add_unknown(dest, original_type);
    return;
  }

  // The suffix plays no part in finding the entry; it is handed on and applied to the objects
  // found, so a member access reaches the referenced object's member.
  expand_reference(v_it->second, reference_position(expr), dest, recursion_set,
                   [&](const exprt &object, object_mapt &result) {
                     get_value_set_rec(object, result, suffix, original_type, ns, recursion_set);
                   });
}

// Evaluates the pointer operand with an empty suffix and moves each result by the summand where
// that is possible. The target object never changes, only what is known of its offset.
template<fi_variantt variant>
void value_set_fi_baset<variant>::get_value_set_pointer_arithmetic(
  const exprt &expr, object_mapt &dest, const std::string &, const namespacet &ns,
  recursion_sett &recursion_set) const
{
  const exprt *ptr_operand = &value_sett::pointer_operand(expr);

  object_mapt pointer_values;
  get_value_set_rec(*ptr_operand, pointer_values, "", ptr_operand->type(), ns, recursion_set);

  for(const auto &o : pointer_values.read())
  {
    objectt object = o.second;
    mp_integer i;

    // the summand itself is the offset, in the unit of the pointer
    // expression's integer operand
    if(object.offset_is_zero() && expr.operands().size() == 2)
    {
      // The integer may stand on either side, as in 3 + p.
      const exprt &summand = expr.op0().type().id() != "pointer" ? expr.op0() : expr.op1();
      // to_integer returns true on failure, so the negated test is the case in which i holds the
      // constant.
      if(!to_integer(summand, i))
        object.offset = expr.id() == "-" ? -i : i;
      else
        object.offset_is_set = false;
    }
    else
      object.offset_is_set = false;

    add(dest, o.first, object);
  }
}

// Collects what the value of expr may point to. The suffix is the access path still to be applied,
// built from the outside inwards while index and member nodes are peeled off. The original type is
// passed along unchanged, so an unknown object found deep in the recursion still gets the type of
// the whole expression.
template<fi_variantt variant>
void value_set_fi_baset<variant>::get_value_set_rec(const exprt &expr, object_mapt &dest,
                                                    const std::string &suffix,
                                                    const typet &original_type,
                                                    const namespacet &ns,
                                                    recursion_sett &recursion_set) const
{
  const irep_idt &id = expr.id();
  const objectt zero{mp_integer(0)};

  if(has_references && fi_is_reference(expr))
  {
    get_value_set_reference(expr, dest, suffix, original_type, ns, recursion_set);
  }
  else if(id == "unknown" || id == "invalid")
  {
    add_unknown(dest, original_type);
  }
  else if(id == "index")
  {
    assert(expr.operands().size() == 2);
    const typet &type = ns.follow(expr.op0().type());
    assert(type.id() == "array" || type.id() == "incomplete_array" ||
           (has_references && type.id() == "#REF#"));
    (void)type;
    // The index value is dropped, so all elements share one entry. For a[i].f the suffix is first
    // ".f", then "[].f", and the symbol a finally looks up "a[].f".
    get_value_set_rec(expr.op0(), dest, "[]" + suffix, original_type, ns, recursion_set);
  }
  else if(id == "member")
  {
    assert(expr.operands().size() == 1);
    if(expr.op0().is_nil())
    {
      add_unknown(dest, original_type);
      return;
    }
    const typet &type = ns.follow(expr.op0().type());
    assert(type.id() == "struct" || type.id() == "union" || type.id() == "incomplete_struct" ||
           type.id() == "incomplete_union");
    (void)type;
    get_value_set_rec(expr.op0(), dest, "." + expr.get_string("component_name") + suffix,
                      original_type, ns, recursion_set);
  }
  else if(id == "symbol")
  {
    const std::string name = expr.get_string("identifier") + suffix;

    // The prefix is tested before the table lookup, so such a variable yields itself even if an
    // entry of its name exists.
    if(fi_has_prefix(name, fi_alloc_adapter_prefix))
    {
      add(dest, expr, zero);
      return;
    }

    typename valuest::const_iterator v_it = values.find(irep_idt(name));
    // A variable without an entry may point anywhere. In the kinds with references a known one
    // adds a reference instead of copied objects, so objects added to its entry later are still
    // seen when the reference is resolved.
    if(v_it == values.end())
      add_unknown(dest, original_type);
    else if constexpr(has_references)
      add(dest, reference_object(v_it->first, expr.type()), zero);
    else
      copy_objects(dest, v_it->second.object_map);
  }
  else if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three operands";
    get_value_set_rec(expr.op1(), dest, suffix, original_type, ns, recursion_set);
    get_value_set_rec(expr.op2(), dest, suffix, original_type, ns, recursion_set);
  }
  else if(id == "address_of")
  {
    // This throws a std::string, while the check for "if" above throws a character literal; a
    // handler has to catch both types.
    if(expr.operands().size() != 1)
      throw id.as_string() + " expected to have one operand";
    // Taking an address starts a walk over lvalues, which keeps its own path set, separate from
    // recursion_set.
    recursion_sett expanding;
    reference_set_rec(expr.op0(), dest, ns, expanding);
  }
  else if(id == "dereference" || id == "implicit_dereference" || id == "reference_to")
  {
    // A dereference takes two steps: find the objects it denotes, then read each under the suffix.
    // For (*p).f with p pointing to s, the first gives s and the second looks up "s.f".
    object_mapt reference_set;
    recursion_sett expanding;
    reference_set_rec(expr, reference_set, ns, expanding);

    const object_map_dt &map = reference_set.read();
    // An empty set must become unknown, or the read would look as if it had no target at all.
    if(map.size() == 0)
      add_unknown(dest, original_type);
    else
      for(const auto &o : map)
        get_value_set_rec(object_numbering[o.first], dest, suffix, original_type, ns,
                          recursion_set);
  }
  else if(expr.is_constant())
  {
    // The null pointer gets an object of its own, typed by what it points to; other constants are
    // unknown targets.
    if(expr.get("value") == "NULL" && expr.type().id() == "pointer")
      add(dest, exprt("NULL-object", expr.type().subtype()), zero);
    else
      add_unknown(dest, original_type);
  }
  else if(id == "typecast")
  {
    if(expr.operands().size() != 1)
      throw "typecast takes one operand";
    get_value_set_rec(expr.op0(), dest, suffix, original_type, ns, recursion_set);
  }
  else if(id == "+" || id == "-")
  {
    if(expr.operands().size() < 2)
      throw id.as_string() + " expected to have at least two operands";
    if(expr.type().id() != "pointer")
      add_unknown(dest, original_type);
    else
      get_value_set_pointer_arithmetic(expr, dest, suffix, ns, recursion_set);
  }
  else if(id == "sideeffect")
  {
    const irep_idt &statement = expr.get("statement");

    if(statement == "function_call")
      throw "unexpected function_call sideeffect";
    else if(statement == "malloc" || statement == "cpp_new" || statement == "cpp_new[]")
    {
      typet dynamic_type;
      if(statement == "malloc")
      {
        if(expr.type().id() != "pointer")
          throw "malloc expected to return pointer type";
        // An allocation yields a pointer, which has no members or elements, so no access path may
        // be left over.
        assert(suffix.empty());
        dynamic_type = static_cast<const typet &>(expr.find("#type"));
      }
      else
      {
        assert(suffix.empty());
        assert(expr.type().id() == "pointer");
        dynamic_type = expr.type().subtype();
      }

      // all allocations at one position are one object
      const unsigned instance = (from_function << 16) | from_location;

      dynamic_object_exprt dynamic_object(dynamic_type);
      dynamic_object.instance() = from_integer(instance, typet("natural"));
      dynamic_object.valid() = true_exprt();
      add(dest, dynamic_object, zero);
    }
    else
      add_unknown(dest, original_type);
  }
  else if(id == "struct")
  {
    add(dest, address_of_exprt(expr), zero);
  }
  else if(id == "with" || id == "array_of" || id == "array")
  {
    // Aggregate values have no single target, so callers must take them apart before asking for a
    // value set.
    throw "unexpected value in get_value_set: " + id.as_string();
  }
  else if(id == "dynamic_object")
  {
    assert(expr.operands().size() == 2);
    // The key is built from the instance number and the access path: instance 131077 with suffix
    // ".next" reads "value_set::dynamic_object131077.next".
    const irep_idt name("value_set::dynamic_object" + expr.op0().get_string("value") + suffix);

    // Unlike a symbol, a dynamic object contributes the contents of its entry directly, even in
    // the kinds with references.
    typename valuest::const_iterator v_it = values.find(name);
    if(v_it == values.end())
      add_unknown(dest, original_type);
    else if constexpr(has_ranges)
      copy_objects(dest, v_it->second.object_map);
    else
      for(const auto &o : v_it->second.object_map.read())
        insert(dest, o.first, o.second);
  }
  else
    add_unknown(dest, original_type);
}

// Resolves one reference at the position stored in it and adds the objects found to dest, each
// moved by the offset the reference itself had.
template<fi_variantt variant>
void value_set_fi_baset<variant>::add_flattened(const entryt &e, const exprt &reference,
                                                const objectt &offset, object_mapt &dest) const
  requires(has_references)
{
  object_mapt flattened;
  flatten(e, flattened, reference_position(reference));
  for(const auto &t : flattened.read())
    add(dest, t.first, fi_shifted(t.second, offset));
}

// Collects the objects an lvalue denotes, that is, what its address may point to. The expanding
// set guards against cycles of references met on the way down through index, member and
// conditional expressions.
template<fi_variantt variant>
void value_set_fi_baset<variant>::reference_set_rec(const exprt &expr, object_mapt &dest,
                                                    const namespacet &ns,
                                                    recursion_sett &expanding) const
{
  const irep_idt &id = expr.id();

  if constexpr(has_references)
  {
    if(fi_is_reference(expr))
    {
      typename valuest::const_iterator v_it = values.find(expr.get("identifier"));
      if(v_it != values.end())
      {
        // The entry's objects are walked as lvalues in turn, so a reference held by the entry is
        // followed until plain objects remain.
        expand_reference(v_it->second, reference_position(expr), dest, expanding,
                         [&](const exprt &object, object_mapt &result)
                         { reference_set_rec(object, result, ns, expanding); });
        return;
      }

      add_unknown(dest, expr.type());
      return;
    }
  }

  if(id == "symbol" || id == "dynamic_object" || id == "string-constant")
  {
    // one offset cannot describe an element of an array of arrays
    if(expr.type().id() == "array" && expr.type().subtype().id() == "array")
      add(dest, expr, objectt());
    else
      add(dest, expr, objectt(mp_integer(0)));
  }
  else if(id == "dereference" || id == "implicit_dereference")
  {
    if(expr.operands().size() != 1)
      throw id.as_string() + " expected to have one operand";

    if constexpr(has_references)
    {
      object_mapt pointer_values;
      // What *p denotes is what the value of p points to, so the work passes to the value path.
      get_value_set_rec(expr.op0(), pointer_values, "", expr.op0().type(), ns);

      for(const auto &o : pointer_values.read())
      {
        const exprt &object = object_numbering[o.first];
        if(!fi_is_reference(object))
        {
          add(dest, o.first, o.second);
          continue;
        }

        typename valuest::const_iterator v_it = values.find(object.get("identifier"));
        // The unknown object takes the subtype, since the reference's own type is just the #REF#
        // wrapper.
        if(v_it != values.end())
          add_flattened(v_it->second, object, o.second, dest);
        else
          add_unknown(dest, object.type().subtype());
      }
    }
    else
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
    // The array's own objects come first; the loop then narrows each of them to the indexed
    // element.
    reference_set_rec(array, array_references, ns, expanding);

    for(const auto &a : array_references.read())
    {
      const exprt &object = object_numbering[a.first];

      if(object.id() == "unknown")
      {
        add_unknown(dest, expr.type());
        continue;
      }

      // an object of another type is read as an array of the indexed
      // type, so that the element stays an element; the offset counts
      // elements
      const bool convert =
        !(has_references && fi_is_reference(object)) && ns.follow(object.type()) != array_type;
      add(dest, value_sett::index_object(object, expr, convert),
          value_sett::index_offset(a.second, index, mp_integer(1)));
    }
  }
  else if(id == "member")
  {
    if(expr.operands().size() != 1)
      throw "member expected to have one operand";

    const exprt &struct_op = expr.op0();

    object_mapt struct_references;
    reference_set_rec(struct_op, struct_references, ns, expanding);

    for(const auto &s : struct_references.read())
    {
      const exprt &object = object_numbering[s.first];
      const typet &object_type = ns.follow(object.type());

      // An allocation whose type is not a structure or union has no such member to name, so the
      // result is unknown just as for an unknown object.
      if(object.id() == "unknown" ||
         (object.id() == "dynamic_object" && object_type.id() != "struct" &&
          object_type.id() != "union"))
      {
        add_unknown(dest, expr.type());
        continue;
      }

      const bool convert = ns.follow(struct_op.type()) != object_type;
      // The structure's offset passes to the member object unchanged.
      add(dest, value_sett::member_object(object, expr, convert), s.second);
    }
  }
  else if(id == "if")
  {
    if(expr.operands().size() != 3)
      throw "if takes three operands";
    reference_set_rec(expr.op1(), dest, ns, expanding);
    reference_set_rec(expr.op2(), dest, ns, expanding);
  }
  else
    add_unknown(dest, expr.type());
}

// Lists the objects an lvalue denotes as expressions, with references resolved. An expression
// reached on several paths appears once, because dest is a set.
template<fi_variantt variant>
void value_set_fi_baset<variant>::get_reference_set(const exprt &expr, expr_sett &dest,
                                                    const namespacet &ns) const
{
  object_mapt object_map;
  recursion_sett expanding;
  reference_set_rec(expr, object_map, ns, expanding);

  const object_map_dt &map = object_map.read();
  for(auto it = map.begin(); it != map.end(); it++)
  {
    const exprt &object = object_numbering[it->first];

    if constexpr(has_references)
    {
      if(fi_is_reference(object))
      {
        typename valuest::const_iterator v_it = values.find(object.get("identifier"));
        if(v_it == values.end())
        {
          dest.insert(exprt("unknown", object.type()));
          continue;
        }

        object_mapt flattened;
        flatten(v_it->second, flattened, reference_position(object));
        const object_map_dt &f = flattened.read();
        // The offsets inside the entry and of the reference are added here too, so a reference at
        // 2 to an object at 3 is listed at 5.
        for(auto f_it = f.begin(); f_it != f.end(); f_it++)
          dest.insert(value_sett::to_expr(object_numbering[f_it->first],
                                          fi_shifted(f_it->second, it->second)));
        continue;
      }
    }

    dest.insert(to_expr(it));
  }
}

// Does not flatten: references left in the map are passed on as they are, and the caller must be
// ready for #REF# symbols.
template<fi_variantt variant>
void value_set_fi_baset<variant>::get_reference_set_sharing(const exprt &expr, expr_sett &dest,
                                                            const namespacet &ns) const
  requires(has_references)
{
  object_mapt object_map;
  get_reference_set_sharing_rec(expr, object_map, ns);

  const object_map_dt &map = object_map.read();
  for(auto it = map.begin(); it != map.end(); it++)
    dest.insert(to_expr(it));
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::flatten(const entryt &e, object_mapt &dest,
                                          const read_positiont &at) const requires(has_references)
{
  // Counts whole flattenings; nested entries go straight to flatten_rec and are not counted.
  flatten_calls++;
  recursion_sett seen;
  flatten_rec(e, dest, seen, at);
}

// Replaces references by the objects behind them, depth first. The dest map must be empty on
// entry, because a cycle clears the offset of everything in it; nested calls therefore get a fresh
// map.
template<fi_variantt variant>
void value_set_fi_baset<variant>::flatten_rec(const entryt &e, object_mapt &dest,
                                              recursion_sett &seen, const read_positiont &at) const
  requires(has_references)
{
  const irep_idt name(e.identifier.as_string() + e.suffix);
  // Callers test the set before descending, so an entry never meets itself here.
  assert(seen.find(name) == seen.end());
  seen.insert(name);

  bool generalise = false;
  // the ranges of the references that closed a cycle
  std::list<fi_validity_rangest::range_listt> remembered;

  const object_map_dt &map = e.object_map.read();
  for(const auto &o : map)
  {
    if(!is_read(map, o.first, at))
      continue;

    const exprt &object = object_numbering[o.first];

    if(!fi_is_reference(object))
    {
      add(dest, o.first, o.second);
      continue;
    }

    const irep_idt &target = object.get("identifier");

    if(seen.count(target) != 0)
    {
      // For an entry p holding x at 0 and a reference to p at 4, x could be at 0, 4, 8 and so on,
      // so its offset is given up once the loop is done.
      generalise = true;
      if constexpr(has_ranges)
      {
        auto r = map.validity_ranges.find(o.first);
        if(r != map.validity_ranges.end())
          remembered.push_back(r->second);
      }
      continue;
    }

    typename valuest::const_iterator v_it = values.find(target);
    if(v_it == values.end())
    {
      // With no entry to expand, the target variable itself stands in, as a plain symbol with the
      // #REF# wrapper taken off.
      add(dest, symbol_exprt(target, object.type().subtype()), objectt(mp_integer(0)));
      continue;
    }

    if constexpr(has_ranges)
    {
      // only a reference that holds somewhere in the function is followed
      auto r = map.validity_ranges.find(o.first);
      bool in_function = false;
      if(r != map.validity_ranges.end())
        for(const fi_validity_ranget &range : r->second)
          if(range.function == at.function)
            in_function = true;
      if(!in_function)
        continue;
    }

    object_mapt flattened;
    // The nested entry is read at the position stored in the reference, not at the one this entry
    // is read at.
    flatten_rec(v_it->second, flattened, seen, reference_position(object));
    for(const auto &t : flattened.read())
      add(dest, t.first, fi_shifted(t.second, o.second));
  }

  if(generalise)
  {
    // This waits until all objects are in, since the reference closing the cycle may come before
    // objects it affects. With ranges, each object also becomes valid wherever that reference
    // held.
    object_map_dt &d = dest.write();
    for(auto &o : d)
    {
      o.second.offset_is_set = false;
      if constexpr(has_ranges)
        for(const auto &ranges : remembered)
          for(const fi_validity_ranget &range : ranges)
            d.set_valid_at(o.first, range);
    }
  }

  // Removing the name lets a sibling reference lead to the same entry without being taken for a
  // cycle.
  seen.erase(name);
}

// Searches depth first for the identifier among the symbols of rhs and of the entries its
// references lead to. Offsets and validity ranges are not consulted.
template<fi_variantt variant>
bool value_set_fi_baset<variant>::recursive_find(const irep_idt &ident, const object_mapt &rhs,
                                                 recursion_sett &recursion_set) const
  requires(variant == fi_variantt::validity)
{
  for(const auto &o : rhs.read())
  {
    const exprt &object = object_numbering[o.first];

    if(object.id() == "symbol" && object.get("identifier") == ident)
      return true;

    if(!fi_is_reference(object))
      continue;

    const irep_idt &name = object.get("identifier");
    if(recursion_set.count(name) != 0)
      return false;
    if(name == ident)
      return true;

    typename valuest::const_iterator v_it = values.find(name);
    if(v_it != values.end())
    {
      // The name is in the set just while its entry is searched, and it is removed before the
      // result is tested, so the caller's set is unchanged on either outcome.
      recursion_set.insert(name);
      const bool found = recursive_find(ident, v_it->second.object_map, recursion_set);
      recursion_set.erase(name);
      if(found)
        return true;
    }
  }
  return false;
}

#endif
