/*******************************************************************\
 The C type checker: initializers. A brace list, a designated list,
 a string literal or a plain value becomes a value of exactly the
 declared type, missing parts filled with zeros; the size of an array
 declared without one is fixed by its initializer; objects of static
 lifetime without initializer get their zero value.
\*******************************************************************/
#include "c_typecheck_base.h"

#include <cassert>
#include <deque>
#include <optional>
#include <vector>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/std_types.h>
#include <util/string2array.h>

#include "c_types.h"

// at most this many elements are built for one array initializer
static const unsigned max_array_initializer_size = 1000000;

// a brace list of the parser: a "constant" of type "incomplete_array"
static bool is_brace_list(const exprt &expr)
{
  return expr.id() == "constant" && expr.type().id() == "incomplete_array";
}

// a string literal in braces of its own, as an array of characters (its
// elements of type `element`, followed) may take it: char s[] = {"ab"}
static bool is_braced_string(const exprt &expr, const typet &element)
{
  return is_brace_list(expr) && expr.operands().size() == 1 &&
    expr.op0().id() == "string-constant" &&
    (element.id() == "signedbv" || element.id() == "unsignedbv");
}

// an unnamed bit-field: C initialises no unnamed member but anonymous
// structs and unions, so it takes no element of a list
static bool is_unnamed_bitfield(const struct_union_typet::componentt &component,
                                const namespacet &ns)
{
  return component.get_name().as_string().rfind(anonymous_member_prefix, 0) == 0 &&
    !is_anonymous_member(component, ns);
}

bool c_typecheck_baset::zero_initializer(exprt &value, const typet &type) const
{
  const irep_idt &id = type.id();

  if(id == "bool")
  {
    value.make_false();
    return false;
  }

  if(id == "unsignedbv" || id == "signedbv" || id == "floatbv" || id == "fixedbv" ||
     id == "pointer")
  {
    value = gen_zero(type);
    return false;
  }

  if(id == "code")
    return false;

  if(id == "c_enum" || id == "incomplete_c_enum")
  {
    value = exprt("constant", type);
    value.set("value", "0");
    return false;
  }

  if(id == "array")
  {
    // arrays of arrays nest as deep as their declarators: the chain is
    // walked with a list of its own, the innermost element first
    std::vector<const typet *> chain;
    const typet *element_type = &type;
    for(; element_type->id() == "array"; element_type = &element_type->subtype())
      chain.push_back(element_type);

    exprt element;
    if(zero_initializer(element, *element_type))
      return true;

    for(auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
      const exprt &size = to_array_type(**it).size();
      if(size.id() != "infinity")
      {
        mp_integer value_size;
        if(to_integer(size, value_size) || value_size <= 0)
          return true;
      }

      exprt array_of("array_of", **it);
      array_of.move_to_operands(element);
      element.swap(array_of);
    }

    value.swap(element);
    return false;
  }

  if(id == "struct")
  {
    exprt result("struct", type);
    for(const auto &component : to_struct_type(type).components())
    {
      exprt zero;
      if(zero_initializer(zero, component.type()))
        return true;
      result.move_to_operands(zero);
    }
    value.swap(result);
    return false;
  }

  if(id == "union")
  {
    const union_typet::componentst &components = to_union_type(type).components();
    if(components.empty())
      return true;

    exprt result("union", type);
    result.set("component_name", components.front().get_name());
    exprt zero;
    if(zero_initializer(zero, components.front().type()))
      return true;
    result.move_to_operands(zero);
    value.swap(result);
    return false;
  }

  if(id == "symbol")
    return zero_initializer(value, follow(type));

  return true;
}

void c_typecheck_baset::do_initializer(symbolt &symbol)
{
  // the built-in unbounded size needs no value
  if(symbol.name.as_string().starts_with("c::__ZANDRIC_constant_infinity"))
    return;

  if(symbol.static_lifetime)
  {
    if(symbol.value.is_not_nil())
    {
      typecheck_expr(symbol.value);
      do_initializer(symbol.value, symbol.type, true);
    }
    else
    {
      const irep_idt &final_id = follow(symbol.type).id();
      if(final_id != "incomplete_struct" && final_id != "incomplete_array")
      {
        if(zero_initializer(symbol.value, symbol.type))
          error_at(symbol.location,
                   "failed to zero-initialize symbol `" + symbol.display_name().as_string() +
                     "' with type `" + to_string(symbol.type) + "'");
        symbol.value.set("#zero_initializer", true);
      }
    }
  }
  else if(!symbol.is_type && symbol.is_macro)
  {
    const irep_idt &final_id = follow(symbol.type).id();
    if(final_id == "c_enum" || final_id == "incomplete_c_enum")
    {
      // an enumeration constant
      assert(symbol.value.is_not_nil());
      typecheck_expr(symbol.value);
      do_initializer(symbol.value, symbol.type, true);
      make_constant(symbol.value);
    }
  }
}

void c_typecheck_baset::do_initializer(exprt &value, typet &type, bool force_constant)
{
  if(type.id() == "symbol")
  {
    // completing the type symbol completes every use of it
    const irep_idt identifier = type.get("identifier");
    contextt::symbolst::iterator it = context.symbols.find(identifier);
    if(it == context.symbols.end())
    {
      str << "failed to find symbol `" << identifier << "'";
      throw 0;
    }
    do_initializer(value, it->second.type, force_constant);
    return;
  }

  value = do_initializer_rec(value, type, force_constant);

  if(type.id() == "incomplete_array")
  {
    assert(value.type().id() == "array");
    type = value.type();
  }
}

exprt c_typecheck_baset::do_initializer_rec(const exprt &initializer, const typet &type,
                                            bool force_constant)
{
  // a scalar's braces of its own, however many, are taken off in this loop
  for(const exprt *current = &initializer;;)
  {
    const exprt &value = *current;
    const typet full_type = follow(type);
    const irep_idt &full_id = full_type.id();

    if(full_id == "incomplete_struct")
      error_at(value,
               "type `" + to_string(full_type) + "' is still incomplete -- cannot initialize");

    const bool aggregate = full_id == "incomplete_array" || full_id == "array" ||
      full_id == "struct" || full_id == "union";

    if(value.id() == "designated_list")
    {
      if(full_id == "struct")
        return do_designated_initializer(value, to_struct_type(full_type), force_constant);

      // empty braces are an empty list for any aggregate
      if(!(aggregate && value.operands().empty()))
        error_at(value, "designated initializers cannot initialize `" + to_string(full_type) + "'");

      init_statet state(value);
      return do_initializer_rec(state, type, force_constant, false);
    }

    if(aggregate)
    {
      if((full_id == "array" || full_id == "incomplete_array") &&
         is_braced_string(value, follow(full_type.subtype())))
      {
        current = &value.op0();
        continue;
      }

      if(is_brace_list(value))
      {
        init_statet state(value);
        return do_initializer_rec(state, type, force_constant, false);
      }

      if(value.id() == "string-constant")
      {
        if(full_id == "struct" || full_id == "union")
          error_at(value, "string constants cannot initialize struct types");

        exprt characters;
        string2array(value, characters);

        // the terminating zero may be left out, no other character
        mp_integer size;
        const std::size_t length = characters.operands().size() - 1;
        if(full_id == "array" && !to_integer(to_array_type(full_type).size(), size) &&
           mp_integer(static_cast<long>(length)) > size)
          error_at(value,
                   "initializer string of " + i2string(static_cast<unsigned long>(length)) +
                     " characters is too long for an array of " + integer2string(size) +
                     " elements");

        init_statet state(characters);
        return do_initializer_rec(state, type, force_constant, false);
      }

      // a whole aggregate of the same type
      if(follow(value.type()) == full_type)
        return value;

      error_at(value, "invalid initializer");
    }

    // a scalar's initializer may stand in braces of its own
    if(is_brace_list(value))
    {
      if(value.operands().size() != 1)
        error_at(value, "invalid initializer");
      current = &value.op0();
      continue;
    }

    exprt result = value;
    implicit_typecast(result, type);
    return result;
  }
}

exprt c_typecheck_baset::do_initializer_rec(init_statet &state, const typet &type,
                                            bool force_constant, bool go_down)
{
  const typet full_type = follow(type);
  const irep_idt &full_id = full_type.id();

  if(go_down && state.has_next() && is_brace_list(*state))
  {
    // an array of characters in the list, as in struct T t = {{"xy"}, 3}
    if((full_id == "array" || full_id == "incomplete_array") &&
       is_braced_string(*state, follow(full_type.subtype())))
    {
      exprt result = do_initializer_rec(state->op0(), type, force_constant);
      ++state;
      return result;
    }
    // the element has braces of its own
    init_statet inner(*state);
    ++state;
    return do_initializer_rec(inner, type, force_constant, false);
  }

  // an element of the struct or union type initialises the whole member, as
  // in struct S a[2]={s, t}
  if(go_down && state.has_next() && (full_id == "struct" || full_id == "union") &&
     state->id() != "designated_list" && follow(state->type()) == full_type)
  {
    exprt result = *state;
    ++state;
    return result;
  }

  // a string literal in a list initialises a whole array element, as
  // in char names[2][4]={"ab", "cd"}
  if(go_down && state.has_next() && state->id() == "string-constant" &&
     (full_id == "array" || full_id == "incomplete_array"))
  {
    exprt result = do_initializer_rec(*state, type, force_constant);
    ++state;
    return result;
  }

  if(full_id == "incomplete_array")
    return do_initializer_incomplete_array(state, full_type, force_constant);
  if(full_id == "array")
    return do_initializer_array(state, to_array_type(full_type), force_constant);
  if(full_id == "struct")
    return do_initializer_struct(state, to_struct_type(full_type), force_constant);
  if(full_id == "union")
    return do_initializer_union(state, to_union_type(full_type), force_constant);

  // a scalar takes one element
  if(!state.has_next())
    error_at(state.list(), "invalid initializer");

  exprt result = *state;
  implicit_typecast(result, type);
  ++state;
  return result;
}

exprt c_typecheck_baset::do_initializer_struct(init_statet &state, const struct_typet &struct_type,
                                               bool force_constant)
{
  if(state.has_next() && state->id() == "designated_list")
  {
    exprt result = do_designated_initializer(*state, struct_type, force_constant);
    ++state;
    return result;
  }

  exprt result("struct", struct_type);

  for(const auto &component : struct_type.components())
  {
    if(state.has_next() && !is_unnamed_bitfield(component, *this))
      result.copy_to_operands(do_initializer_rec(state, component.type(), force_constant, true));
    else
    {
      exprt zero;
      if(zero_initializer(zero, component.type()))
        error_at(struct_type,
                 "failed to initialize type " + to_string(component.type()) +
                   " for struct padding");
      result.move_to_operands(zero);
    }
  }

  return result;
}

exprt c_typecheck_baset::do_initializer_union(init_statet &state, const union_typet &union_type,
                                              bool force_constant)
{
  if(!state.has_next())
  {
    exprt zero;
    zero_initializer(zero, union_type);
    return zero;
  }

  // the first named member
  const union_typet::componentst &components = union_type.components();
  auto first = components.begin();
  while(first != components.end() && is_unnamed_bitfield(*first, *this))
    ++first;
  if(first == components.end())
    error_at(*state, "initialization of empty union");

  exprt result("union", union_type);
  result.set("component_name", first->get_name());
  result.copy_to_operands(do_initializer_rec(state, first->type(), force_constant, true));
  return result;
}

exprt c_typecheck_baset::do_initializer_array(init_statet &state, const array_typet &array_type,
                                              bool force_constant)
{
  // An element that is an array again, in braces of its own or not, is
  // filled as a level of this loop rather than by a call: the brace lists
  // may nest as deep as the declaration has dimensions, far deeper than
  // the machine stack allows. Each level does what do_initializer_rec
  // would do for the element, in the same order.
  struct levelt
  {
    std::optional<init_statet> braces; // the element's own brace list
    init_statet *state = nullptr;
    exprt result;
    std::size_t size = 0;
  };
  // a deque keeps the levels (and the states they point to) in place
  std::deque<levelt> levels;

  const auto open = [&](init_statet &level_state, const array_typet &type)
  {
    const exprt &size = type.size();
    mp_integer size_value;
    if(to_integer(size, size_value))
      error_at(type, "array size `" + to_string(size) + "' is not a constant");
    if(size_value < 0)
      error_at(type, "array size `" + to_string(size) + "' is negative");
    if(size_value > max_array_initializer_size)
      error_at(type, "array size `" + to_string(size) + "' is probably too large");

    levelt &level = levels.back();
    level.state = &level_state;
    level.size = size_value.to_long();
    level.result = exprt("constant", type);
    level.result.operands().reserve(level.size);
  };

  levels.emplace_back();
  open(state, array_type);

  while(true)
  {
    levelt &level = levels.back();
    init_statet &level_state = *level.state;
    const array_typet &type = to_array_type(level.result.type());
    exprt::operandst &operands = level.result.operands();

    // further elements stay with the enclosing aggregate
    if(operands.size() < level.size && level_state.has_next())
    {
      const typet &subtype = type.subtype();
      const typet full_subtype = follow(subtype);
      if(full_subtype.id() == "array")
      {
        // as in char m[2][3] = {{"ab"}, "c"}
        if(is_braced_string(*level_state, follow(full_subtype.subtype())))
        {
          operands.push_back(do_initializer_rec(level_state->op0(), subtype, force_constant));
          ++level_state;
          continue;
        }
        if(is_brace_list(*level_state))
        {
          levelt &element = levels.emplace_back();
          element.braces.emplace(*level_state);
          ++level_state;
          open(*element.braces, to_array_type(full_subtype));
          continue;
        }
        // a string literal initialises the whole element
        if(level_state->id() != "string-constant")
        {
          levels.emplace_back();
          open(level_state, to_array_type(full_subtype));
          continue;
        }
      }
      operands.push_back(do_initializer_rec(level_state, subtype, force_constant, true));
      continue;
    }

    if(operands.size() < level.size)
    {
      const typet element_type = follow(type.subtype());
      exprt zero;
      if(zero_initializer(zero, element_type))
        error_at(type,
                 "failed to initialize type " + to_string(element_type) + " for zero padding");
      operands.resize(level.size, zero);
    }

    if(levels.size() == 1)
      return std::move(level.result);
    exprt done = std::move(level.result);
    levels.pop_back();
    levels.back().result.operands().push_back(std::move(done));
  }
}

exprt c_typecheck_baset::do_initializer_incomplete_array(init_statet &state, const typet &type,
                                                         bool force_constant)
{
  exprt result("constant", type);
  const typet element_type = follow(follow(type).subtype());

  while(state.has_next())
    result.copy_to_operands(do_initializer_rec(state, element_type, force_constant, true));

  // the number of elements fixes the size
  result.type().id("array");
  to_array_type(result.type()).size() = from_integer(result.operands().size(), int_type());
  return result;
}

exprt c_typecheck_baset::do_designated_initializer(const exprt &value,
                                                   const struct_typet &struct_type,
                                                   bool force_constant)
{
  assert(value.id() == "designated_list");

  const struct_typet::componentst &components = struct_type.components();
  exprt nil;
  nil.make_nil();
  exprt result("struct", struct_type);
  result.operands().resize(components.size(), nil);

  for(const auto &entry : value.operands())
  {
    assert(entry.operands().size() == 1);
    const irep_idt &component_name = entry.get("component_name");

    // a member of an anonymous struct or union is designated within it
    const std::vector<std::size_t> path = member_path(struct_type, component_name, *this);
    if(path.empty())
      error_at(entry, "failed to find component `" + component_name.as_string() + "'");

    exprt *dest = &result;
    const typet *dest_type = &struct_type;
    for(std::size_t depth = 0;; depth++)
    {
      const typet &full_type = follow(*dest_type);
      const struct_union_typet::componentt &component =
        to_struct_union_type(full_type).components()[path[depth]];

      exprt *operand;
      if(full_type.id() == "union")
      {
        // a union holds the member designated last
        if(dest->id() != "union" || dest->get("component_name") != component.get_name())
        {
          *dest = exprt("union", full_type);
          dest->set("component_name", component.get_name());
          dest->operands().resize(1, nil);
        }
        operand = &dest->op0();
      }
      else
        operand = &dest->operands()[path[depth]];

      if(depth + 1 == path.size())
      {
        *operand = do_initializer_rec(entry.op0(), component.type(), force_constant);
        break;
      }

      // the anonymous member's other members are zero
      if(operand->is_nil() && zero_initializer(*operand, component.type()))
        error_at(struct_type,
                 "failed to initialize type " + to_string(component.type()) +
                   " for struct padding");
      dest = operand;
      dest_type = &component.type();
    }
  }

  // the components not named are zero
  for(std::size_t i = 0; i < components.size(); i++)
  {
    exprt &operand = result.operands()[i];
    if(operand.is_not_nil())
      continue;
    if(zero_initializer(operand, components[i].type()))
      error_at(struct_type,
               "failed to initialize type " + to_string(components[i].type()) +
                 " for struct padding");
  }

  return result;
}
