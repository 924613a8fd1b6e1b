/*******************************************************************\
 Flow-insensitive value sets: how one step changes the value set.
 Assignments with their struct and array decomposition, freeing,
 statements, and the passing of arguments and results across calls
 through entries of reserved names. Definitions for the units that
 instantiate the kinds.

 fi adds to the entries in values and reports it in `changed`; the
 kinds with validity ranges write the step's pending entries, which
 handover then makes hold at the to position.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_ASSIGN_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_ASSIGN_H

#include <cassert>
#include <iostream>

#include <ansi-c/c_types.h>
#include <util/base_type.h>
#include <util/i2string.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include "value_set_fi_evaluate.h"

// an element of every index of an array-valued expression
inline exprt fi_any_element(const exprt &array, const typet &element_type)
{
  // The unknown index says that no particular element is meant. The walks turn an index into "[]"
  // whatever its value, so one such element stands for the whole array.
  exprt element("index", element_type);
  element.copy_to_operands(array, exprt("unknown", index_type()));
  return element;
}

// Breaks an assignment down until each part is a single value: conditionals into their cases,
// structs and unions into members, arrays into one shared element. Only then is the right side
// evaluated and handed to assign_rec. keep_previous says whether the objects a place held before
// are carried over into its pending entry; the plain kind ignores it, since its entries only grow
// by assignments.
template<fi_variantt variant>
void value_set_fi_baset<variant>::assign_flagged(const exprt &lhs, const exprt &rhs,
                                                 const namespacet &ns, bool keep_previous)
{
  if(rhs.id() == "if")
  {
    if(rhs.operands().size() != 3)
      throw "if takes three operands";
    // the false case adds to the true case
    assign_flagged(lhs, rhs.op1(), ns, keep_previous);
    assign_flagged(lhs, rhs.op2(), ns, true);
    return;
  }

  const typet &type = ns.follow(lhs.type());
  // An unknown or invalid value is exempt from the type checks below and is split to fit the left
  // side instead.
  const bool rhs_is_unknown = rhs.id() == "unknown" || rhs.id() == "invalid";

  if(type.id() == "struct" || type.id() == "union")
  {
    const struct_union_typet &struct_type = to_struct_union_type(type);

    if(!rhs_is_unknown && !base_type_eq(rhs.type(), type, ns))
    {
      if constexpr(has_ranges)
        std::cout << "RHS: " << rhs.type() << "\n"
                  << "LHS: " << type << "\n";
      assert(false);
    }

    std::size_t no = 0;
    for(const auto &c : struct_type.components())
    {
      const typet &subtype = c.type();
      const irep_idt &name = c.get_name();
      // Counted before code components are skipped, because the operands of a struct value are
      // numbered over all components. If component 0 is code, the next one must still read operand
      // 1.
      const std::size_t component_no = no++;

      if(subtype.id() == "code")
        continue;

      exprt lhs_member("member", subtype);
      lhs_member.set("component_name", name);
      lhs_member.copy_to_operands(lhs);

      exprt rhs_member;
      if(rhs_is_unknown)
        // what an unknown or invalid structure holds, member by member
        rhs_member = exprt(rhs.id(), subtype);
      else if(rhs.id() == "struct" || rhs.id() == "constant")
      {
        assert(component_no < rhs.operands().size());
        rhs_member = rhs.operands()[component_no];
      }
      else if(rhs.id() == "with")
      {
        assert(rhs.operands().size() == 3);
        // Only the member written takes the new value; the others are read from the value before
        // the update.
        if(rhs.op1().get("component_name") == name)
          rhs_member = rhs.op2();
        else
          rhs_member = value_sett::member_object(rhs.op0(), lhs_member, false);
      }
      else
        rhs_member = value_sett::member_object(rhs, lhs_member, false);

      // A member that is itself a struct or an array is broken down further by this call.
      assign_flagged(lhs_member, rhs_member, ns, keep_previous);
    }
  }
  else if(type.id() == "array")
  {
    const typet &subtype = type.subtype();
    const exprt lhs_index = fi_any_element(lhs, subtype);

    if(rhs_is_unknown)
    {
      assign_flagged(lhs_index, exprt(rhs.id(), subtype), ns, keep_previous);
      return;
    }

    assert(base_type_eq(rhs.type(), type, ns));

    if(rhs.id() == "array_of")
    {
      assert(rhs.operands().size() == 1);
      assign_flagged(lhs_index, rhs.op0(), ns, keep_previous);
    }
    else if(rhs.id() == "array" || rhs.id() == "constant")
    {
      // Every operand goes to the same element, so after an assignment of {&x, &y} the entry for
      // "[]" holds both x and y. A value without operands assigns nothing.
      if(rhs.has_operands())
        for(const exprt &op : rhs.operands())
          assign_flagged(lhs_index, op, ns, keep_previous);
    }
    else if(rhs.id() == "with")
    {
      assert(rhs.operands().size() == 3);
      assign_flagged(lhs_index, fi_any_element(rhs.op0(), subtype), ns, keep_previous);
      // Adds to the old elements assigned just before: the update replaces one element, and the
      // others keep what they held.
      assign_flagged(lhs_index, rhs.op2(), ns, true);
    }
    else
      assign_flagged(lhs_index, fi_any_element(rhs, subtype), ns, true);
  }
  else
  {
    // The right side is evaluated in full before anything is written. For p = p->next the objects
    // come from p as it was, even in the plain kind, where the write goes straight into the entry.
    object_mapt rhs_objects;
    get_value_set(rhs, rhs_objects, ns);
    recursion_sett recursion_set;
    assign_rec(lhs, rhs_objects, "", ns, recursion_set, keep_previous);
  }
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::assign_entry(const irep_idt &name, const std::string &suffix,
                                               const object_mapt &rhs_objects, bool keep_previous)
{
  // the entry in values, also where only a pending entry is written, so
  // that handover applies the write
  entryt &e = get_entry(name, suffix);

  if constexpr(!has_ranges)
  {
    (void)keep_previous;
    // changed is only ever set here, not cleared; the domain's transform clears it before each
    // step and returns it. An object that adds nothing new leaves it alone, which lets the fixed
    // point end.
    for(const auto &o : rhs_objects.read())
      if(insert(e.object_map, o.first, o.second))
        changed = true;
  }
  else
  {
    // The pending entry has the same key as the one in values, name plus suffix, which is how the
    // two belong together.
    entryt &pending = pending_values[irep_idt(name.as_string() + suffix)];

    bool keep = keep_previous;
    if constexpr(variant == fi_variantt::validity)
      if(!keep)
      {
        // a value that refers to the variable itself keeps the previous
        // objects
        recursion_sett recursion_set;
        keep = recursive_find(name, rhs_objects, recursion_set);
      }

    // Without this the pending entry gets only the new objects, and the previous ones are not
    // carried over by the assignment.
    if(keep)
      make_valid_union(pending.object_map, e.object_map);

    for(const auto &o : rhs_objects.read())
      insert_to(pending.object_map, o.first, o.second);
  }
}

// Walks the left side inwards and builds the suffix as evaluation does, until a symbol or dynamic
// object names the entry to write. For p->next the member gives ".next", the dereference finds
// what p points to, and a dynamic object with instance 7 is written as
// "value_set::dynamic_object7.next". A left side with several possible targets writes the same
// objects to each of them.
template<fi_variantt variant>
void value_set_fi_baset<variant>::assign_rec(const exprt &lhs, const object_mapt &rhs_objects,
                                             const std::string &suffix, const namespacet &ns,
                                             recursion_sett &recursion_set, bool keep_previous)
{
  const irep_idt &id = lhs.id();

  if(has_references && fi_is_reference(lhs))
  {
    const irep_idt &ident = lhs.get("identifier");

    object_mapt targets;
    get_value_set_rec(lhs, targets, "", lhs.type().subtype(), ns);

    // A reference that is already being followed ends the walk, which would otherwise not return
    // from a cycle of references.
    if(!recursion_set.insert(ident).second)
      return;

    for(const auto &o : targets.read())
    {
      const exprt &object = object_numbering[o.first];
      if(variant == fi_variantt::plain && object.id() == "unknown")
        continue;
      assign_rec(object, rhs_objects, suffix, ns, recursion_set, keep_previous);
    }

    // Taken out again on the way back, so that the set holds just the current path and another
    // target may pass through the same reference.
    recursion_set.erase(ident);
  }
  else if(id == "symbol")
  {
    // Dynamic objects and return values may be written without an existing entry, as assign_entry
    // creates it. Any other symbol needs one under its exact name and suffix, or the write is
    // dropped.
    const irep_idt &ident = lhs.get("identifier");
    const std::string &text = ident.as_string();

    // only tracked places are written
    if(!fi_has_prefix(text, "value_set::dynamic_object") &&
       !fi_has_prefix(text, "value_set::return_value") &&
       values.count(irep_idt(text + suffix)) == 0)
      return;

    assign_entry(ident, suffix, rhs_objects, keep_previous);
  }
  else if(id == "dynamic_object")
  {
    assert(lhs.operands().size() == 2);
    const irep_idt name("value_set::dynamic_object" + lhs.op0().get_string("value"));
    assign_entry(name, suffix, rhs_objects, keep_previous);
  }
  else if(id == "dereference" || id == "implicit_dereference")
  {
    if(lhs.operands().size() != 1)
      throw id.as_string() + " expected to have one operand";

    object_mapt reference_set;
    recursion_sett expanding;
    // The targets are collected before the first write, so a write that changes the pointer itself
    // does not alter the list being walked.
    reference_set_rec(lhs, reference_set, ns, expanding);

    for(const auto &r : reference_set.read())
    {
      const exprt &object = object_numbering[r.first];
      // An unknown target names no entry that could be written.
      if(object.id() != "unknown")
        assign_rec(object, rhs_objects, suffix, ns, recursion_set, keep_previous);
    }
  }
  else if(id == "index")
  {
    if(lhs.operands().size() != 2)
      throw "index expected to have two operands";
    const typet &type = ns.follow(lhs.op0().type());
    assert(type.id() == "array" || type.id() == "incomplete_array" ||
           (has_references && type.id() == "#REF#"));
    (void)type;
    // As in evaluation, the index is not looked at: a write to one element goes to the entry that
    // all elements share.
    assign_rec(lhs.op0(), rhs_objects, "[]" + suffix, ns, recursion_set, keep_previous);
  }
  else if(id == "member")
  {
    if(lhs.operands().size() != 1)
      throw "member expected to have one operand";
    if(lhs.op0().is_nil())
      return;
    const typet &type = ns.follow(lhs.op0().type());
    assert(type.id() == "struct" || type.id() == "union" || type.id() == "incomplete_struct" ||
           type.id() == "incomplete_union");
    (void)type;
    assign_rec(lhs.op0(), rhs_objects, "." + lhs.get_string("component_name") + suffix, ns,
               recursion_set, keep_previous);
  }
  else if(id == "valid_object" || id == "dynamic_size" || id == "dynamic_type" ||
          id == "string-constant" || id == "NULL-object" || id == "zero_string" ||
          id == "is_zero_string" || id == "zero_string_length")
  {
  }
  else if(id == "typecast")
  {
    // A cast changes the type of the access but not the place, so the suffix passes through
    // unchanged.
    assert(lhs.operands().size() == 1);
    assign_rec(lhs.op0(), rhs_objects, suffix, ns, recursion_set, keep_previous);
  }
  else if(id == "byte_extract_little_endian" || id == "byte_extract_big_endian")
  {
    assert(lhs.operands().size() == 2);
    // Such a write covers only some bytes of the object, so the previous objects are kept whatever
    // the caller asked for.
    assign_rec(lhs.op0(), rhs_objects, suffix, ns, recursion_set, true);
  }
  else
    throw "assign NYI: `" + id.as_string() + "'";
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::do_free(const exprt &op, const namespacet &ns)
{
  if(op.type().id() != "pointer")
    throw "free expected to have pointer-type operand";

  object_mapt pointed;
  get_value_set(op, pointed, ns);

  if constexpr(has_references)
  {
    // the objects reached through references as well
    entryt temporary("VP:TEMP", "");
    temporary.object_map = pointed;
    flatten(temporary, pointed);
  }

  // the instances of the surely valid dynamic objects
  expr_sett freed_instances;
  // Objects whose validity is already unknown are not collected, so freeing them again changes
  // nothing.
  for(const auto &o : pointed.read())
  {
    const exprt &object = object_numbering[o.first];
    if(object.id() != "dynamic_object")
      continue;
    const dynamic_object_exprt &dynamic_object = to_dynamic_object_expr(object);
    if(dynamic_object.valid().is_true())
      freed_instances.insert(dynamic_object.instance());
  }

  if(freed_instances.empty())
    return;

  // Any entry may hold a pointer to the freed object, not just the operand's, so all of them are
  // gone through.
  for(auto &v : values)
  {
    entryt &e = v.second;
    object_mapt new_map;
    bool freed = false;

    auto is_freed = [&freed_instances](const exprt &object)
    {
      // Compares instances and not whole expressions, so that objects which differ in type or
      // validity but come from the same allocation are all matched.
      return object.id() == "dynamic_object" &&
        freed_instances.count(to_dynamic_object_expr(object).instance()) != 0;
    };

    // one object into the new map, a freed one marked as possibly freed
    auto keep = [&](unsigned number, const objectt &info)
    {
      const exprt &object = object_numbering[number];
      if(is_freed(object))
      {
        dynamic_object_exprt copy = to_dynamic_object_expr(object);
        // Validity is part of the expression, so the marked copy gets a number of its own. The
        // unmarked object keeps its number and can enter an entry again through a later
        // allocation.
        copy.valid() = exprt("unknown");
        const unsigned n = object_numbering.number(copy);
        if constexpr(has_ranges)
          insert_to(new_map, n, info);
        else
          insert(new_map, n, info);
        freed = true;
      }
      else
        new_map.write()[number] = info;
    };

    const object_map_dt &map = e.object_map.read();
    for(const auto &o : map)
    {
      if(variant == fi_variantt::validity_no_sharing && !is_read(map, o.first))
        continue;

      // A reference that records its position stands for the objects of
      // its entry there, which this free does not change: when they hold a
      // freed object the reference is replaced by them, so that the entry
      // holds the freed object marked.
      if constexpr(has_references && has_ranges)
      {
        const exprt &object = object_numbering[o.first];
        typename valuest::const_iterator target;
        if(fi_is_reference(object) &&
           (target = values.find(object.get("identifier"))) != values.end())
        {
          object_mapt resolved;
          // Resolved at the position recorded in the reference, not the current one, because that
          // is the state it stands for.
          flatten(target->second, resolved, reference_position(object));
          bool holds_freed = false;
          for(const auto &t : resolved.read())
            holds_freed = holds_freed || is_freed(object_numbering[t.first]);
          if(holds_freed)
          {
            // All objects of the target replace the reference, not just the freed ones, or the
            // entry would lose the others. Each offset is combined with the reference's own.
            for(const auto &t : resolved.read())
              keep(t.first, fi_shifted(t.second, o.second));
            continue;
          }
        }
      }

      keep(o.first, o.second);
    }

    // An entry without a freed object is left as it is, and the map built for it is thrown away.
    if(!freed)
      continue;

    // The kinds with ranges leave the old entry in place and write the marked objects as pending.
    // pending_values is a separate map, so adding to it does not disturb the loop over values.
    if constexpr(has_ranges)
      pending_values[v.first].object_map = new_map;
    else
      e.object_map = new_map;
  }
}

template<fi_variantt variant> std::string value_set_fi_baset<variant>::return_value_name() const
{
  // Named by the number of the function the step starts in. A return statement and the end of the
  // function both start in the callee, so the value written by the one is found by the other.
  return "value_set::return_value" + i2string(from_function);
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::apply_code(const exprt &code, const namespacet &ns)
{
  // value_set_statement splits the statement and calls back for nested code, assignments, frees
  // and returned values. Its result says whether it dealt with the statement; if not, the list
  // below decides.
  const bool done = value_set_statement(
    code, [&](const exprt &part) { apply_code(part, ns); },
    [&](const exprt &lhs, const exprt &rhs) { assign_flagged(lhs, rhs, ns, false); },
    [&](const exprt &op) { do_free(op, ns); },
    [&](const exprt &value)
    {
      const std::string name = return_value_name();
      if constexpr(has_ranges)
        get_entry(name, "");
      assign_flagged(symbol_exprt(name, value.type()), value, ns, false);
    });
  if(done)
    return;

  const irep_idt &statement = code.get("statement");
  // These statements are accepted without any change to the value set.
  if(statement == "specc_notify" || statement == "specc_wait" || statement == "cost" ||
     statement == "expression" || statement == "cpp_delete" || statement == "cpp_delete[]" ||
     statement == "lock" || statement == "unlock" || statement == "nondet" || statement == "printf")
    return;

  // A statement of any other kind stops the analysis instead of being passed over, since a missed
  // assignment would leave points-to sets too small.
  std::cerr << code.pretty() << std::endl;
  throw std::string(class_name()) + ": unexpected statement: " + statement.as_string();
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::do_end_function(const exprt &lhs, const namespacet &ns)
{
  // The caller does not use the result, so there is nothing to assign.
  if(lhs.is_nil())
    return;

  const std::string name = return_value_name();
  if constexpr(has_ranges)
    get_entry(name, "");
  // The symbol is given the type of the left side, so that the type checks for structs and arrays
  // in assign_flagged hold and both sides split into the same members.
  assign_flagged(lhs, symbol_exprt(name, lhs.type()), ns, false);
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::do_function_call(const irep_idt &function,
                                                   const exprt::operandst &arguments,
                                                   const namespacet &ns)
{
  const symbolt *symbol;
  if(ns.lookup(function, symbol))
    throw "identifier " + function.as_string() + " not found";

  assert(symbol->type.id() == "code");
  const code_typet::argumentst &parameters = to_code_type(symbol->type).arguments();

  // Arguments go through entries named by function and position, such as
  // "value_set::f::argument$0", before any parameter is written. When f(a, b) calls itself as f(b,
  // a), both arguments are thus read before either parameter changes.
  auto argument_name = [&](std::size_t i)
  {
    return "value_set::" + function.as_string() + "::argument$" +
      i2string(static_cast<unsigned long>(i));
  };

  // the arguments' objects hold at the call site, so that the
  // parameters read them within this step
  const unsigned saved_function = to_function, saved_location = to_location;
  if constexpr(has_ranges)
  {
    to_function = from_function;
    to_location = from_location;
  }

  for(std::size_t i = 0; i < arguments.size(); i++)
  {
    const irep_idt name(argument_name(i));
    // The entry has to exist before the assignment: argument names are not among those that
    // assign_rec accepts without one, and the write would be dropped.
    entryt &e = get_entry(name, "");
    assign_flagged(symbol_exprt(name, arguments[i].type()), arguments[i], ns, true);

    // The pending objects are copied into the entry at once, since the parameters below read from
    // values and handover comes only after the whole step.
    if constexpr(has_ranges)
      for(const auto &o : pending_values[name].object_map.read())
        insert_to(e.object_map, o.first, o.second);
  }

  // Restored before the parameters are assigned, because they have to hold at the entry of the
  // function and not at the call site.
  to_function = saved_function;
  to_location = saved_location;

  // a parameter without a name uses up its position
  for(std::size_t k = 0; k < parameters.size(); k++)
  {
    const irep_idt &identifier = parameters[k].get_identifier();
    if(identifier.empty())
      continue;

    // The parameter's type is used on both sides, so they split alike even where the argument had
    // another type. Arguments beyond the last parameter, as in a variadic call, stay in their
    // argument entries and are read by no parameter here.
    const typet &parameter_type = parameters[k].type();
    get_entry(identifier, "");
    // The previous objects are kept, because other calls of the same function pass their arguments
    // through the same parameter.
    assign_flagged(symbol_exprt(identifier, parameter_type),
                   symbol_exprt(argument_name(k), parameter_type), ns, true);
  }
}

#endif
