/*******************************************************************\
 How a value set changes over one statement: assignments with their
 struct and array decomposition, declarations, returns, deallocation
 and the passing of arguments and results across calls.
\*******************************************************************/
#include "value_set.h"

#include <cassert>
#include <iostream>
#include <set>

#include <ansi-c/c_types.h>
#include <util/base_type.h>
#include <util/i2string.h>
#include <util/std_expr.h>
#include <util/union_member.h>

// an element of every index of an array-valued expression
static exprt any_element(const exprt &array, const typet &element_type)
{
  // The index is left unknown on purpose: a[3] and a[7] are not told apart, which fits the single
  // "[]" entry that assign_rec keeps for all elements.
  exprt element("index", element_type);
  element.copy_to_operands(array, exprt("unknown", index_type()));
  return element;
}

// Handles conditional values and the spreading of union writes, then leaves the split by type to
// assign_value, which calls back here for members and elements. With add_to_sets false the old
// values of the target may be replaced; with true they are kept and joined with the new ones.
void value_sett::assign(const exprt &lhs, const exprt &rhs, const namespacet &ns, bool add_to_sets)
{
  if(rhs.id() == "if")
  {
    if(rhs.operands().size() != 3)
      throw "if takes three operands";
    // the second branch adds to the first
    assign(lhs, rhs.op1(), ns, add_to_sets);
    assign(lhs, rhs.op2(), ns, true);
    return;
  }

  // the members of a union share their bits: a write to one member is a
  // write to every other one
  if(lhs.id() == "member" && lhs.operands().size() == 1 &&
     ns.follow(lhs.op0().type()).id() == "union")
  {
    const bool rhs_is_unknown = rhs.id() == "unknown" || rhs.id() == "invalid";
    const typet &type = ns.follow(lhs.type());
    const irep_idt &name = lhs.get("component_name");
    for(const auto &c : to_union_type(ns.follow(lhs.op0().type())).components())
    {
      // The written member itself is assigned at the end, and components of code type hold no
      // value.
      if(c.get_name() == name || c.type().id() == "code")
        continue;

      exprt other("member", c.type());
      other.set("component_name", c.get_name());
      other.copy_to_operands(lhs.op0());

      // Nil stands for a sibling whose new content cannot be expressed, and the next statement
      // turns it into an unknown value of the sibling's own type.
      const exprt value = rhs_is_unknown ? static_cast<const exprt &>(get_nil_irep())
                                         : union_member_after_write(rhs, type, ns.follow(c.type()));
      // Calls assign_value and not assign: assign would see a union member again and write back to
      // the first one, so for a union of p and n the writes to u.p and u.n would call each other
      // without end.
      assign_value(other, value.is_nil() ? exprt("unknown", c.type()) : value, ns, add_to_sets);
    }
  }

  assign_value(lhs, rhs, ns, add_to_sets);
}

// Splits the assignment by the type of lhs until a scalar or pointer is left, and only there reads
// the values of rhs and stores them. Members of a whole union go through assign_value, since each
// write through assign would spread over the siblings written before it.
void value_sett::assign_value(const exprt &lhs, const exprt &rhs, const namespacet &ns,
                              bool add_to_sets)
{
  const typet &type = ns.follow(lhs.type());
  const bool rhs_is_unknown = rhs.id() == "unknown" || rhs.id() == "invalid";

  if(type.id() == "struct" || type.id() == "union")
  {
    const struct_union_typet &struct_type = to_struct_union_type(type);

    for(const auto &c : struct_type.components())
    {
      const typet &subtype = c.type();
      if(subtype.id() == "code")
        continue;

      const irep_idt &name = c.get_name();

      exprt lhs_member("member", subtype);
      lhs_member.set("component_name", name);
      lhs_member.copy_to_operands(lhs);

      exprt rhs_member;
      // Keeps the id of rhs, so that "unknown" and "invalid" stay distinct down to the innermost
      // member.
      if(rhs_is_unknown)
        rhs_member = exprt(rhs.id(), subtype);
      else
      {
        // The members of rhs are picked by the names found in lhs, so both sides must have the
        // same type.
        assert(base_type_eq(rhs.type(), lhs.type(), ns));
        rhs_member = make_member(rhs, name, ns);
      }

      // a whole union gives each member its own value
      if(type.id() == "union")
        assign_value(lhs_member, rhs_member, ns, add_to_sets);
      else
        assign(lhs_member, rhs_member, ns, add_to_sets);
    }
  }
  else if(type.id() == "array")
  {
    const typet &subtype = type.subtype();
    const exprt lhs_index = any_element(lhs, subtype);

    if(rhs_is_unknown)
    {
      assign(lhs_index, exprt(rhs.id(), subtype), ns, add_to_sets);
      return;
    }

    assert(base_type_eq(rhs.type(), lhs.type(), ns));

    // The single operand is the value of every element, so one assignment covers the array.
    if(rhs.id() == "array_of")
    {
      assert(rhs.operands().size() == 1);
      assign(lhs_index, rhs.op0(), ns, add_to_sets);
    }
    else if(rhs.id() == "array" || rhs.id() == "constant")
    {
      // With no operands there is no element to add, and the entry of the array stays as it is.
      if(!rhs.has_operands())
        return;
      bool first = true;
      for(const exprt &op : rhs.operands())
      {
        // The elements share one entry, so the later ones must add to the first: {&x, &y} leaves
        // both x and y in it. For the first one the flag is passed on, though the index case of
        // assign_rec adds in any event.
        assign(lhs_index, op, ns, first ? add_to_sets : true);
        first = false;
      }
    }
    else if(rhs.id() == "with")
    {
      assert(rhs.operands().size() == 3);
      // The operands are the old array, the index and the new value. The index is not looked at,
      // so the result joins the old elements with the new value: any element may then hold either.
      assign(lhs_index, any_element(rhs.op0(), subtype), ns, add_to_sets);
      assign(lhs_index, rhs.op2(), ns, true);
    }
    else
      assign(lhs_index, any_element(rhs, subtype), ns, true);
  }
  else
  {
    // The values are gathered in a map of their own before anything is written, so p = p->next
    // reads the old p even though the same entry is then replaced.
    object_mapt values_rhs;
    get_value_set(rhs, values_rhs, ns);
    assign_rec(lhs, values_rhs, "", ns, add_to_sets);
  }
}

// Peels lhs from the outside in and puts each step in front of suffix until it reaches an object
// with an entry. For s.a[i].p the suffix grows from ".p" to "[].p" and ".a[].p", which is then
// looked up under s; the index step has also turned the write into a weak one.
void value_sett::assign_rec(const exprt &lhs, const object_mapt &values_rhs,
                            const std::string &suffix, const namespacet &ns, bool add_to_sets)
{
  const irep_idt &id = lhs.id();

  if(id == "symbol")
  {
    entryt &e = get_entry(lhs.get("identifier"), suffix);
    // A weak update joins the new values with the old ones; a strong one drops the old ones.
    if(add_to_sets)
      make_union(e.object_map, values_rhs);
    else
      e.object_map.copy_from(values_rhs);
  }
  else if(id == "dynamic_object")
  {
    assert(lhs.operands().size() == 2);
    // dynamic objects stand for many cells: always a weak update
    entryt &e = get_entry("value_set::dynamic_object" + lhs.op0().get_string("value"), suffix);
    make_union(e.object_map, values_rhs);
  }
  else if(id == "dereference" || id == "implicit_dereference")
  {
    if(lhs.operands().size() != 1)
      throw id.as_string() + " expected to have one operand";

    object_mapt reference_set;
    get_reference_set_rec(lhs, reference_set, ns);

    const object_map_dt &map = reference_set.read();
    // Only a sole target may be overwritten. If p may point to x or y, *p = &z changes just one of
    // them, so both keep their old values and gain z. An unknown target counts too, which makes
    // the write to x weak when the set is x and unknown.
    if(map.size() != 1)
      add_to_sets = true;

    for(const auto &r : map)
    {
      const exprt &object = object_numbering[r.first];
      if(object.id() == "unknown")
        continue;
      // a write of a member's type at its offset writes that member (all
      // the cells of an array share one entry: a weak update there)
      const std::string member = value_sett::member_suffix(object, r.second, lhs.type(), ns);
      // The member found from the offset lies nearer to the object than the path collected so far,
      // so it goes first: ".b" and ".p" give ".b.p".
      assign_rec(object, values_rhs, member + suffix, ns,
                 add_to_sets || member.find("[]") != std::string::npos);
    }
  }
  else if(id == "index")
  {
    if(lhs.operands().size() != 2)
      throw "index expected to have two operands";
    const typet &type = ns.follow(lhs.op0().type());
    assert(type.id() == "array" || type.id() == "incomplete_array");
    (void)type;
    // all elements share one entry: always a weak update
    assign_rec(lhs.op0(), values_rhs, "[]" + suffix, ns, true);
  }
  else if(id == "member")
  {
    if(lhs.operands().size() != 1)
      throw "member expected to have one operand";
    const typet &type = ns.follow(lhs.op0().type());
    assert(type.id() == "struct" || type.id() == "union" || type.id() == "incomplete_struct" ||
           type.id() == "incomplete_union");
    (void)type;
    assign_rec(lhs.op0(), values_rhs, "." + lhs.get_string("component_name") + suffix, ns,
               add_to_sets);
  }
  else if(id == "valid_object" || id == "dynamic_size" || id == "dynamic_type" ||
          id == "is_zero_string" || id == "zero_string" || id == "zero_string_length" ||
          id == "string-constant" || id == "NULL-object")
  {
  }
  else if(id == "typecast")
  {
    assert(lhs.operands().size() == 1);
    // A cast does not change which object is written, so the path and the flag pass through as
    // they are.
    assign_rec(lhs.op0(), values_rhs, suffix, ns, add_to_sets);
  }
  else if(id == "byte_extract_little_endian" || id == "byte_extract_big_endian")
  {
    assert(lhs.operands().size() == 2);
    // The extracted bytes may be just a part of the object, so its old values have to stay.
    assign_rec(lhs.op0(), values_rhs, suffix, ns, true);
  }
  else
    throw "assign NYI: `" + id.as_string() + "'";
}

// Passes the arguments in two steps through the "value_set::dummy_arg_" entries. If f(a, b) calls
// f(b, a), writing directly would give a the value of b and then read the changed a for b.
void value_sett::do_function_call(const irep_idt &function, const exprt::operandst &arguments,
                                  const namespacet &ns)
{
  const symbolt *symbol;
  // lookup returns true when the name is not found.
  if(ns.lookup(function, symbol))
    throw "identifier " + function.as_string() + " not found";

  const code_typet &type = to_code_type(symbol->type);
  const code_typet::argumentst &parameters = type.arguments();

  // all arguments are read before any parameter is written, so that a
  // recursive call reads the caller's parameters
  for(std::size_t i = 0; i < arguments.size(); i++)
  {
    const std::string identifier =
      "value_set::dummy_arg_" + i2string(static_cast<unsigned long>(i));
    get_entry(identifier, "");
    assign(symbol_exprt(identifier, arguments[i].type()), arguments[i], ns, true);
  }

  for(std::size_t k = 0; k < parameters.size(); k++)
  {
    const irep_idt &identifier = parameters[k].get_identifier();
    // The body has no name by which to read such a parameter, so nothing needs to be stored.
    if(identifier.empty())
      continue;

    const typet &parameter_type = parameters[k].type();
    get_entry(identifier, "");
    // The dummy is read under the type of the parameter, not of the argument, so both sides agree
    // as the assertions in assign_value demand for structs and arrays.
    const exprt v_expr = symbol_exprt(
      "value_set::dummy_arg_" + i2string(static_cast<unsigned long>(k)), parameter_type);
    assign(symbol_exprt(identifier, parameter_type), v_expr, ns, true);
  }
}

void value_sett::do_end_function(const exprt &lhs, const namespacet &ns)
{
  if(lhs.is_nil())
    return;
  // The "value_set::return_value" entry was filled by the return statements in apply_code. It is
  // read with the type of lhs, and the target's old values may be replaced; a nil lhs means that
  // the caller drops the result.
  assign(lhs, symbol_exprt("value_set::return_value", lhs.type()), ns, false);
}

// Works in two passes: it first collects the instances op may point to, then rewrites every entry
// that holds one of them, because other pointers may alias the freed object. After free(p), a copy
// q of p sees the changed object too.
void value_sett::do_free(const exprt &op, const namespacet &ns)
{
  if(op.type().id() != "pointer")
    throw "free expected to have pointer-type operand";

  object_mapt value_set;
  get_value_set(op, value_set, ns);

  // the instances of the still valid dynamic objects op may point to
  std::set<exprt> to_mark;
  for(const auto &o : value_set.read())
  {
    const exprt &object = object_numbering[o.first];
    if(object.id() != "dynamic_object")
      continue;
    const dynamic_object_exprt &dynamic_object = to_dynamic_object_expr(object);
    // Objects whose validity is no longer certain do not lead to another walk over all entries.
    if(dynamic_object.valid().is_true())
      to_mark.insert(dynamic_object.instance());
  }

  if(to_mark.empty())
    return;

  for(auto &v : values)
  {
    object_mapt new_object_map;
    bool changed = false;

    for(const auto &o : v.second.object_map.read())
    {
      const exprt &object = object_numbering[o.first];

      if(object.id() == "dynamic_object" &&
         to_mark.count(to_dynamic_object_expr(object).instance()) != 0)
      {
        dynamic_object_exprt freed = to_dynamic_object_expr(object);
        // The validity becomes unknown and not false, since op may have several targets of which
        // only one is freed, and one dynamic object may stand for many cells.
        freed.valid() = exprt("unknown");
        insert(new_object_map, freed, o.second);
        changed = true;
      }
      else
        new_object_map.write().insert(o);
    }

    // Entries without a marked object keep their map untouched.
    if(changed)
      v.second.object_map = new_object_map;
  }
}

// value_set_statement takes the statement apart and calls back for nested code, assignments,
// deallocations and returned values; its result tells whether it dealt with the statement.
// Assignments start out as strong updates here and become weak only further down, where the target
// is not a single cell.
void value_sett::apply_code(const codet &code, const namespacet &ns)
{
  const bool done = value_set_statement(
    code, [&](const exprt &part) { apply_code(to_code(part), ns); },
    [&](const exprt &lhs, const exprt &rhs) { assign(lhs, rhs, ns, false); },
    [&](const exprt &op) { do_free(op, ns); },
    [&](const exprt &value)
    { assign(symbol_exprt("value_set::return_value", value.type()), value, ns, false); });
  if(done)
    return;

  const irep_idt &statement = code.get_statement();
  // These statements are accepted and leave the value set as it is; a kind not named here ends in
  // the exception below.
  if(statement == "specc_notify" || statement == "specc_wait" || statement == "expression" ||
     statement == "cpp_delete" || statement == "cpp_delete[]" || statement == "lock" ||
     statement == "unlock" || statement == "asm" || statement == "nondet" || statement == "cost" ||
     statement == "printf")
    return;

  // The full statement is printed first because the exception carries only its kind.
  std::cerr << code.pretty() << "\n";
  throw "value_sett: unexpected statement: " + statement.as_string();
}
