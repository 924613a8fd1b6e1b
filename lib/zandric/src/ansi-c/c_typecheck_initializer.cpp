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
#include <util/config.h>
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
      const bool in_function = !static_compound_literals;
      static_compound_literals = true;
      typecheck_expr(symbol.value);
      do_initializer(symbol.value, symbol.type, true);
      static_compound_literals = !in_function;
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
  else if(!symbol.is_type && symbol.is_macro && is_c_enum_type(follow(symbol.type)))
  {
    assert(symbol.value.is_not_nil());
    typecheck_enumerator(symbol);
  }
}

bool is_c_enum_type(const typet &type)
{
  return type.id() == "c_enum" || type.id() == "incomplete_c_enum" || type.get_bool("#c_enum");
}

void c_typecheck_baset::typecheck_enumerator(symbolt &symbol)
{
  exprt &value = symbol.value;
  typecheck_expr(value);
  if(follow(value.type()).id() == "bool")
    implicit_typecast(value, int_type());
  make_constant(value);
  mp_integer number;
  if(to_integer(value, number))
    error_at(value,
             "enumerator value for `" + symbol.base_name.as_string() +
               "' is not an integer constant");
  const locationt location = value.find_location();

  const irep_idt tag = symbol.type.get("identifier");
  contextt::symbolst::iterator tag_it = context.symbols.find(tag);
  if(tag_it == context.symbols.end())
    error_at(symbol.location, "failed to find symbol `" + tag.as_string() + "'");

  auto found = enum_values.find(tag);
  if(found == enum_values.end())
    found = enum_values.emplace(tag, enum_valuest{number, number, {}}).first;
  enum_valuest &values = found->second;
  values.min = std::min(values.min, number);
  values.max = std::max(values.max, number);

  const unsigned int_width = config.ansi_c.int_width;
  const unsigned long_long_width = config.ansi_c.long_long_int_width;
  auto fits_signed = [&values](unsigned width)
  { return values.min >= -power(2, width - 1) && values.max < power(2, width - 1); };
  typet type("nil");
  if(values.min >= 0)
  {
    if(values.max < power(2, int_width))
      type = uint_type();
    else if(values.max < power(2, long_long_width))
      type = long_long_uint_type();
  }
  else if(fits_signed(int_width))
    type = int_type();
  else if(fits_signed(long_long_width))
    type = long_long_int_type();
  if(type.is_nil())
    error_at(symbol.location, "enumeration values exceed range of largest integer");
  type.set("#c_enum", true);
  tag_it->second.type = type;

  const bool fits_int = number >= -power(2, int_width - 1) && number < power(2, int_width - 1);
  if(!fits_int)
    values.wide.push_back(symbol.name);
  value = from_integer(number, fits_int ? int_type() : type);
  value.location() = location;

  // the wider constants declared before take the wider type
  for(const irep_idt &name : values.wide)
  {
    exprt &wide = context.symbols.find(name)->second.value;
    mp_integer wide_number;
    if(name != symbol.name && !to_integer(wide, wide_number))
    {
      const locationt wide_location = wide.location();
      wide = from_integer(wide_number, type);
      wide.location() = wide_location;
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
    // a compound literal of static lifetime as the value of another such
    // object of its type gives its value: the order in which objects of
    // static lifetime get theirs is not that of the source (its address,
    // as that of an array converted to a pointer, stays)
    if(force_constant && current->id() == "symbol" && current->get_bool("#compound_literal") &&
       follow(current->type()) == follow(type))
    {
      const symbolt *literal;
      if(!lookup(current->get("identifier"), literal))
      {
        current = &literal->value;
        continue;
      }
    }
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
      if(!aggregate)
        error_at(value, "designated initializers cannot initialize `" + to_string(full_type) + "'");
      return do_designated_initializer(value, type, force_constant);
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

  // an element with designations of its own is a list of its own
  if(go_down && state.has_next() && state->id() == "designated_list")
  {
    exprt result = do_initializer_rec(*state, type, force_constant);
    ++state;
    return result;
  }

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
        if(level_state->id() == "designated_list")
        {
          operands.push_back(do_initializer_rec(*level_state, subtype, force_constant));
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

// The positions in an aggregate that a list fills in turn: the members
// of a struct but its unnamed bit-fields, the first named member of a
// union, the elements of an array. `size` is the number of elements of
// an array, -1 for the open end of an array without size.
namespace
{

bool is_aggregate(const typet &full_type)
{
  const irep_idt &id = full_type.id();
  return id == "struct" || id == "union" || id == "array" || id == "incomplete_array";
}

} // namespace

std::optional<std::size_t> c_typecheck_baset::next_position(const typet &full_type,
                                                            std::optional<std::size_t> after)
{
  const irep_idt &id = full_type.id();
  if(id == "struct" || id == "union")
  {
    if(id == "union" && after)
      return std::nullopt;
    const struct_union_typet::componentst &components =
      to_struct_union_type(full_type).components();
    for(std::size_t i = after ? *after + 1 : 0; i < components.size(); i++)
      if(!is_unnamed_bitfield(components[i], *this))
        return i;
    return std::nullopt;
  }
  const std::size_t next = after ? *after + 1 : 0;
  if(id == "incomplete_array")
    return next;
  mp_integer size;
  if(to_integer(to_array_type(full_type).size(), size) || mp_integer(long(next)) >= size)
    return std::nullopt;
  return next;
}

// The part of `value` (of type `full_type`) at `position`, made
// writable: an array of equal elements gets its elements, a union that
// holds another member gets the zero of the member asked for, an array
// without size grows to the position.
exprt &c_typecheck_baset::initializer_part(exprt &value, const typet &full_type,
                                           std::size_t position, const exprt &where)
{
  const irep_idt &id = full_type.id();
  if(id == "union")
  {
    const union_typet::componentt &component = to_union_type(full_type).components()[position];
    if(value.id() != "union" || value.get("component_name") != component.get_name())
    {
      exprt zero;
      if(zero_initializer(zero, component.type()))
        error_at(where, "failed to initialize type " + to_string(component.type()));
      value = exprt("union", full_type);
      value.set("component_name", component.get_name());
      value.move_to_operands(zero);
    }
    return value.op0();
  }
  if(value.id() != "struct" && value.id() != "constant" && value.id() != "array_of")
    error_at(where, "a designator into a part initialized as a whole is not supported");
  if(id == "struct")
    return value.operands()[position];

  if(value.id() == "array_of")
  {
    mp_integer size;
    if(to_integer(to_array_type(full_type).size(), size))
      error_at(where,
               "array size `" + to_string(to_array_type(full_type).size()) + "' is not a constant");
    if(size > max_array_initializer_size)
      error_at(where,
               "array size `" + to_string(to_array_type(full_type).size()) +
                 "' is probably too large");
    exprt element = value.op0();
    value = exprt("constant", full_type);
    value.operands().resize(size.to_long(), element);
  }
  if(position >= value.operands().size())
  {
    if(position >= max_array_initializer_size)
      error_at(where,
               "array index " + i2string(static_cast<unsigned long>(position)) +
                 " in initializer is probably too large");
    exprt zero;
    if(zero_initializer(zero, follow(full_type.subtype())))
      error_at(where, "failed to initialize type " + to_string(full_type.subtype()));
    value.operands().resize(position + 1, zero);
  }
  return value.operands()[position];
}

// A list with designations, of any aggregate type. Starting from the
// zero of the type, each element writes one part: a designated element
// the part its designation names, a positional one the part after the
// one written before, at the same depth (the first part at the start).
// A value that is not a list and not of the part's type goes on down to
// the part's first member or element (the braces C lets a list leave
// out), and writing it there moves the next position on from there.
exprt c_typecheck_baset::do_designated_initializer(const exprt &value, const typet &type,
                                                   bool force_constant)
{
  assert(value.id() == "designated_list");
  const typet full_type = follow(type);

  exprt result;
  if(full_type.id() == "incomplete_array")
    result = exprt("constant", full_type);
  else if(zero_initializer(result, full_type))
  {
    // the member that has no zero (an array of size zero) is named
    if(full_type.id() == "struct")
      for(const auto &component : to_struct_type(full_type).components())
      {
        exprt zero;
        if(zero_initializer(zero, component.type()))
          error_at(value,
                   "failed to initialize type " + to_string(component.type()) +
                     " for struct padding");
      }
    error_at(value, "failed to initialize type " + to_string(full_type));
  }

  // the types along a path of positions, the outermost first
  const auto types_along = [this, &full_type](const std::vector<std::size_t> &path)
  {
    std::vector<typet> types{full_type};
    for(std::size_t position : path)
    {
      const typet &outer = types.back();
      types.push_back(follow(outer.id() == "struct" || outer.id() == "union"
                               ? to_struct_union_type(outer).components()[position].type()
                               : outer.subtype()));
    }
    return types;
  };

  // the position of the next positional element; empty past the end
  std::vector<std::size_t> cursor;
  if(const std::optional<std::size_t> first = next_position(full_type, std::nullopt))
    cursor.push_back(*first);
  bool at_end = cursor.empty();

  for(const exprt &element : value.operands())
  {
    std::vector<std::size_t> path;
    const exprt *initializer = &element;

    if(element.id() == "designated_initializer")
    {
      assert(element.operands().size() == 1);
      initializer = &element.op0();
      exprt designator = static_cast<const exprt &>(element.find("designator"));
      if(designator.is_nil())
      {
        designator = exprt("designator");
        exprt step("member");
        step.set("component_name", element.get("component_name"));
        designator.move_to_operands(step);
      }

      typet current = full_type;
      for(exprt &step : designator.operands())
      {
        if(step.id() == "member")
        {
          const irep_idt &name = step.get("component_name");
          if(current.id() != "struct" && current.id() != "union")
            error_at(element,
                     "member designator `" + name.as_string() + "' for a non-struct type `" +
                       to_string(current) + "'");
          const std::vector<std::size_t> steps = member_path(current, name, *this);
          if(steps.empty())
            error_at(element, "failed to find component `" + name.as_string() + "'");
          for(std::size_t position : steps)
          {
            path.push_back(position);
            current = types_along(path).back();
          }
        }
        else
        {
          if(current.id() != "array" && current.id() != "incomplete_array")
            error_at(element,
                     "array index designator for a non-array type `" + to_string(current) + "'");
          exprt index = step.op0();
          typecheck_expr(index);
          make_constant_index(index);
          mp_integer n;
          if(to_integer(index, n) || n < 0)
            error_at(element, "array index in initializer is not a non-negative constant");
          if(current.id() == "array")
          {
            mp_integer size;
            if(!to_integer(to_array_type(current).size(), size) && n >= size)
              error_at(element, "array index in initializer exceeds array bounds");
          }
          path.push_back(n.to_long());
          current = follow(current.subtype());
        }
      }
    }
    else if(at_end)
      continue; // an excess element, left out as gcc does
    else
      path = cursor;

    // the braces left out: down to the first part that takes the value
    std::vector<typet> types = types_along(path);
    while(true)
    {
      const typet &part_type = types.back();
      if(!is_aggregate(part_type) || initializer->id() == "designated_list" ||
         is_brace_list(*initializer) || follow(initializer->type()) == part_type ||
         (initializer->id() == "string-constant" &&
          (part_type.id() == "array" || part_type.id() == "incomplete_array")))
        break;
      const std::optional<std::size_t> first = next_position(part_type, std::nullopt);
      if(!first)
        error_at(*initializer, "invalid initializer");
      path.push_back(*first);
      types = types_along(path);
    }

    exprt *part = &result;
    for(std::size_t depth = 0; depth < path.size(); depth++)
      part = &initializer_part(*part, types[depth], path[depth], element);
    *part = do_initializer_rec(*initializer, types.back(), force_constant);

    // the next position: after the part written, at its depth or above
    cursor = path;
    at_end = true;
    while(!cursor.empty())
    {
      const std::optional<std::size_t> next =
        next_position(types[cursor.size() - 1], cursor.back());
      if(next)
      {
        cursor.back() = *next;
        at_end = false;
        break;
      }
      cursor.pop_back();
    }
  }

  if(full_type.id() == "incomplete_array")
  {
    // the last element written fixes the size
    result.type().id("array");
    to_array_type(result.type()).size() = from_integer(result.operands().size(), int_type());
  }
  return result;
}
