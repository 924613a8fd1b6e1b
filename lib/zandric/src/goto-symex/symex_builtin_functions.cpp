/*******************************************************************\
 The built-ins of symbolic execution: malloc and new create dynamic
 objects, printf and the trace call record outputs, macros and the
 "fkt" hook.
\*******************************************************************/
#include "basic_symex.h"

#include <cstdlib>
#include <iterator>

#include <ansi-c/c_types.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/std_expr.h>

// Makes one fresh symbol per allocation and registers it in new_symbols. The counter is raised
// before the name is built, so each call gets its own name: with dynamic_counter at 4, an array
// object becomes "symex_dynamic::dynamic_5_array". The "#dynamic" flag on the type is what
// goto_symext::is_valid_object tests to tell these objects from program variables.
const symbolt &basic_symext::new_dynamic_object(const typet &type, bool is_array,
                                                const irep_idt &mode)
{
  dynamic_counter++;

  symbolt symbol;
  symbol.base_name = "dynamic_" + i2string(dynamic_counter) + (is_array ? "_array" : "_value");
  symbol.name = "symex_dynamic::" + symbol.base_name.as_string();
  symbol.type = type;
  symbol.type.set("#dynamic", true);
  symbol.mode = mode;
  symbol.lvalue = true;

  new_symbols.add(symbol);
  // The reference must come from the table, since the local symbol dies with this call.
  return new_symbols.symbols.find(symbol.name)->second;
}

// the address of the object, or of element 0 of an array object
static exprt address_of_object(const symbolt &object, const typet &element_type, bool is_array)
{
  exprt address("address_of", typet("pointer"));

  if(is_array)
  {
    // The pointer's subtype is the element, not the whole array, so arithmetic on the result steps
    // by elements.
    address.type().subtype() = element_type;
    address.copy_to_operands(index_exprt(symbol_expr(object), gen_zero(int_type()), element_type));
  }
  else
  {
    address.type().subtype() = object.type;
    address.copy_to_operands(symbol_expr(object));
  }

  return address;
}

// Turns an allocation into an assignment of a new object's address to lhs. The object's shape
// comes from the "#type" and "#size" annotations of the call, not from its operand, which is only
// counted.
void basic_symext::symex_malloc(goto_symex_statet &state, const exprt &lhs, const exprt &code)
{
  if(code.operands().size() != 1)
    throw "malloc expected to have one operand";

  if(lhs.is_nil())
    return; // the allocation is dropped

  typet type = static_cast<const typet &>(code.find("#type"));
  exprt size = static_cast<const exprt &>(code.find("#size"));

  bool is_array = true;
  if(size.is_nil())
    is_array = false;
  else
  {
    // Renaming comes first so that a size known on this path shows up as a constant. to_integer
    // returns true on failure, hence the negation: size 1 gives a plain object, size 10 an array
    // of 10, and a size that stays symbolic gives an array with that symbolic size.
    state.rename(size, lookup_ns);
    mp_integer n;
    if(!to_integer(size, n) && n == 1)
      is_array = false;
  }

  // Without a type annotation the object is made of chars, so a size then counts characters.
  if(type.is_nil())
    type = char_type();

  typet object_type = type;
  if(is_array)
  {
    object_type = typet("array");
    object_type.subtype() = type;
    object_type.set("size", size);
  }

  const symbolt &object = new_dynamic_object(object_type, is_array, "C");

  exprt rhs = address_of_object(object, type, is_array);

  // The address has the type of the object created, which can differ from that of lhs.
  if(rhs.type() != lhs.type())
    rhs.make_typecast(lhs.type());

  state.rename(rhs, lookup_ns);

  // the object is new: the allocation record of the C model, where the
  // program has one, does not hold it yet
  const symbolt *allocated;
  // lookup returns true when the name is not found, so this branch runs only for programs that
  // have the record.
  if(!lookup_ns.lookup("c::__ZANDRIC_alloc", allocated))
  {
    // Builds "not __ZANDRIC_alloc[object number of rhs]" and assumes it under the path's guard, so
    // that the solver cannot give the new object the number of one recorded as allocated.
    exprt object("pointer_object", uint_type());
    object.copy_to_operands(rhs);
    exprt fresh("index", bool_typet());
    fresh.copy_to_operands(symbol_expr(*allocated));
    fresh.move_to_operands(object);
    fresh.make_not();
    state.rename(fresh, lookup_ns);
    ssa_target.assumption(state.guard, fresh, state.source);
  }

  guardt guard;
  symex_assign_rec(state, lhs, rhs, guard);
}

// The same scheme as symex_malloc, but the type is taken from the pointer that new returns, and
// only "cpp_new[]" makes an array. A "cpp_new" of int therefore gives an int object and an int
// pointer to it.
void basic_symext::symex_cpp_new(goto_symex_statet &state, const exprt &lhs, const exprt &code)
{
  if(code.type().id() != "pointer")
    throw "new expected to return pointer";

  const bool is_array = code.get("statement") == "cpp_new[]";
  const typet &type = code.type().subtype();

  typet object_type = type;
  if(is_array)
  {
    object_type = typet("array");
    object_type.subtype() = type;
    object_type.set("size", code.find("size"));
  }

  const symbolt &object = new_dynamic_object(object_type, is_array, "C++");

  exprt rhs = address_of_object(object, type, is_array);
  state.rename(rhs, lookup_ns);

  guardt guard;
  symex_assign_rec(state, lhs, rhs, guard);
}

void basic_symext::symex_cpp_delete(goto_symex_statet &, const codet &)
{
}

void basic_symext::symex_fkt(goto_symex_statet &, const code_function_callt &)
{
}

// the address of the first character of a string literal
static bool is_string_literal_address(const exprt &format)
{
  if(format.id() != "address_of" || format.operands().size() != 1)
    return false;

  const exprt &element = format.op0();
  // Accepts the address of "abc"[0] but not that of "abc"[1], because callers take the whole
  // literal as the format.
  return element.id() == "index" && element.operands().size() == 2 &&
    element.op0().id() == "string-constant" && element.op1().is_zero();
}

void basic_symext::symex_printf(goto_symex_statet &state, const exprt &, const exprt &code)
{
  if(code.operands().empty())
    throw "printf expected to have at least one operand";

  // Works on a copy because the code is const. The literal test below sees the renamed format, so
  // a format that renaming resolves to a literal is recorded too.
  exprt renamed = code;
  state.rename(renamed, lookup_ns);

  const exprt::operandst &operands = renamed.operands();
  const exprt &format = operands.front();

  // only a literal format can be printed
  if(!is_string_literal_address(format))
    return;

  std::list<exprt> args(std::next(operands.begin()), operands.end());

  ssa_target.output(state.guard, state.source, format.op0().op0().get_string("value"), args);
}

// Records the call as an output step with an empty format, whose first argument is a "trace_event"
// marker carrying the event name. Both leading arguments are checked before the level filter, so a
// malformed call throws even when its level would be filtered out.
void basic_symext::symex_trace(goto_symex_statet &state, const code_function_callt &code)
{
  const code_function_callt::argumentst &arguments = code.arguments();

  if(arguments.size() < 2)
    throw "WEXA_trace expects at least two arguments";

  // strtol gives 0 for an empty or non-numeric option, so then only events of level 0 or below are
  // kept.
  const long threshold =
    std::strtol(executor_options.get_option("debug-level").c_str(), nullptr, 10);

  mp_integer level;
  if(to_integer(arguments[0], level))
    throw "WEXA_trace expects constant as first argument";

  const exprt &text = arguments[1];
  if(text.id() != "implicit_address_of" || text.operands().size() != 1 ||
     text.op0().id() != "string-constant")
    throw "WEXA_trace expects string constant as second argument";

  // With a debug level of 2, an event of level 2 is recorded and one of level 3 is dropped.
  if(mp_integer(threshold) < level)
    return;

  std::list<exprt> args;

  exprt event("trace_event");
  event.set("event", text.op0().get("value"));
  args.push_back(event);

  // The values after the name are renamed so that the step holds them as they are at this point of
  // the path.
  for(std::size_t i = 2; i < arguments.size(); i++)
  {
    exprt arg = arguments[i];
    state.rename(arg, lookup_ns);
    args.push_back(arg);
  }

  ssa_target.output(state.guard, state.source, "", args);
}

// The waitfor macro has no effect here; every other name throws. Advancing the program counter is
// left to the caller.
void basic_symext::symex_macro(goto_symex_statet &, const code_function_callt &code)
{
  const irep_idt &name = code.function().get("identifier");

  if(name == "c::__ZANDRIC_macro_waitfor")
    return;

  throw "unknown macro: " + name.as_string();
}
