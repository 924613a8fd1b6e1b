/*******************************************************************\
 The goto converter's function calls: the side effects of the call's
 parts are removed, then the call is dispatched on the form of its
 callee (a named function, a conditional callee, a dereferenced
 function pointer).
\*******************************************************************/
#include <cstring>

#include <ansi-c/c_types.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include "goto_convert_class.h"
#include "prob_bias.h"

// Turns one function call into goto instructions appended to dest. do_function_call works on
// copies of the call's parts, takes out their side effects and picks a path by the form of the
// callee; a conditional callee leads back into it once for each branch. A named callee is looked
// up in the symbol table, and a built-in goes to its handler, which works on the call in its own
// way instead of emitting it as written. Other named functions and dereferenced pointers end as a
// FUNCTION_CALL instruction. A nil lhs means throughout that the result of the call is not
// assigned.
void goto_convertt::convert_function_call(const code_function_callt &code, goto_programt &dest)
{
  do_function_call(code.lhs(), code.function(), code.arguments(), dest);
}

// The order here fixes the order of evaluation in the goto program: the left-hand side first, then
// the callee, then the arguments from left to right, and the call itself last.
void goto_convertt::do_function_call(const exprt &lhs, const exprt &function,
                                     const exprt::operandst &arguments, goto_programt &dest)
{
  // remove_sideeffects rewrites an expression in place, so it is given copies; the caller's
  // expressions stay as they were.
  exprt new_lhs = lhs;
  exprt new_function = function;
  exprt::operandst new_arguments = arguments;

  if(new_lhs.is_not_nil())
    remove_sideeffects(new_lhs, dest);

  remove_sideeffects(new_function, dest);

  for(exprt &argument : new_arguments)
    remove_sideeffects(argument, dest);

  const irep_idt &id = new_function.id();

  // The dispatch looks at the callee after its side effects are gone. A callee that was itself a
  // call, for instance, has become the symbol of a temporary by then.
  if(id == "dereference" || id == "implicit_dereference")
    do_function_call_dereference(new_lhs, new_function, new_arguments, dest);
  else if(id == "if")
    do_function_call_if(new_lhs, new_function, new_arguments, dest);
  else if(id == "symbol")
    do_function_call_symbol(new_lhs, new_function, new_arguments, dest);
  else if(id == "NULL-object")
  {
    // a call of nothing
  }
  else
  {
    err_location(new_function);
    throw "unexpected function argument: " + id.as_string();
  }
}

// Lays the call out as: if !c goto G; call of f; goto END; G: call of g; END: skip. The arguments
// are used in both branches, but their effects are not doubled: do_function_call took them out
// before coming here, and its second pass finds at most nondet values, which stay in place.
void goto_convertt::do_function_call_if(const exprt &lhs, const exprt &function,
                                        const exprt::operandst &arguments, goto_programt &dest)
{
  if(function.operands().size() != 3)
  {
    err_location(function);
    throw "if expects three operands";
  }

  // c ? f : g: the call of g is converted first
  goto_programt tmp_g;
  // The callee of a branch may be conditional again, as in c ? f : (d ? g : h); the recursion then
  // nests a whole layout of this kind inside tmp_g.
  do_function_call(lhs, function.op2(), arguments, tmp_g);
  // A branch can convert to no instructions, for instance a nondet_ call without a left-hand side.
  // The SKIP gives the guard below an instruction to jump to.
  if(tmp_g.instructions.empty())
    tmp_g.add_instruction(SKIP);

  goto_programt tmp_guard;
  goto_programt::targett guard = tmp_guard.add_instruction();
  guard->make_goto(tmp_g.instructions.begin());
  // The guard is negated because the jump leads to g: when c holds, control falls through into the
  // call of f.
  guard->guard = gen_not(function.op0());
  guard->location = function.op0().location();

  goto_programt tmp_f;
  do_function_call(lhs, function.op1(), arguments, tmp_f);
  if(tmp_f.instructions.empty())
    tmp_f.add_instruction(SKIP);

  goto_programt tmp_end;
  // The end is made before the jump over g, since make_goto needs an existing target.
  goto_programt::targett end = tmp_end.add_instruction(SKIP);

  goto_programt tmp_jump;
  tmp_jump.add_instruction()->make_goto(end);

  // The pieces are joined only now, in the order of execution. The jump targets were taken while
  // the pieces were separate programs, so this relies on destructive_append moving the
  // instructions and not copying them.
  dest.destructive_append(tmp_guard);
  dest.destructive_append(tmp_f);
  dest.destructive_append(tmp_jump);
  dest.destructive_append(tmp_g);
  dest.destructive_append(tmp_end);
}

namespace
{

// The call takes its location from the callee expression, so a call built for one branch of a
// conditional callee carries the location of that branch's callee.
code_function_callt call_statement(const exprt &lhs, const exprt &function,
                                   const exprt::operandst &arguments)
{
  code_function_callt call;
  call.lhs() = lhs;
  call.function() = function;
  call.arguments() = arguments;
  call.location() = function.location();
  return call;
}

} // namespace

void goto_convertt::do_function_call_dereference(const exprt &lhs, const exprt &function,
                                                 const exprt::operandst &arguments,
                                                 goto_programt &dest)
{
  // The type may be a symbolic name for a function type, so it is followed before its id is
  // tested. The variable arguments are handled ahead of the copy so that whatever they add to dest
  // precedes the call.
  const typet &type = ns.follow(function.type());
  if(type.id() == "code")
    pass_variable_arguments(to_code_type(type), arguments, function.location(), dest);
  copy(call_statement(lhs, function, arguments), FUNCTION_CALL, dest);
}

namespace
{

bool begins_with(const irep_idt &identifier, const char *prefix)
{
  // An identifier shorter than the prefix is compared as a whole and differs, so it needs no
  // length check. For "c::prob_coin" and "c::prob_" the first 8 characters are compared, and they
  // match.
  return identifier.as_string().compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

void goto_convertt::do_function_call_symbol(const exprt &lhs, const exprt &function,
                                            const exprt::operandst &arguments, goto_programt &dest)
{
  // a call of an object that the pointer analysis found invalid
  if(function.get_bool("#invalid_object"))
    return;

  const irep_idt &identifier = function.get("identifier");

  const symbolt *symbol;
  // lookup returns true when the name is not found; symbol may be used only after this test.
  if(ns.lookup(identifier, symbol))
  {
    err_location(function);
    throw "error: function `" + identifier.as_string() + "' not found";
  }

  if(symbol->type.id() != "code")
  {
    err_location(function);
    throw "error: function `" + identifier.as_string() + "' type mismatch: expected code";
  }

  // the built-ins, recognised by their identifier with its language
  // prefix; the first matching row decides
  typedef void (goto_convertt::*handlert)(const exprt &, const exprt &, const exprt::operandst &,
                                          goto_programt &);
  // A row ties an identifier to the member function that converts its calls. All handlers share
  // one signature, so some of them ignore parameters they have no use for.
  struct rowt
  {
    const char *identifier;
    bool prefix; // begins with, rather than equals
    handlert handler;
  };
  // The table is reached only after the checks above, so a built-in too must be declared in the
  // symbol table with a function type. It comes before any look at the symbol's value, so a body
  // given to a function of one of these names plays no part in the call.
  static const rowt rows[] = {
    {"c::__ZANDRIC_assume", false, &goto_convertt::do_assume},
    {"specc::__ZANDRIC_assume", false, &goto_convertt::do_assume},
    {"c::assert", false, &goto_convertt::do_assert},
    {"specc::assert", false, &goto_convertt::do_assert},
    {"c::__ZANDRIC_assert", false, &goto_convertt::do_described_assert},
    {"c::__ZANDRIC_event", false, &goto_convertt::do_event},
    {"c::__ZANDRIC_printf", false, &goto_convertt::do_printf},
    {"c::__ZANDRIC_atomic_begin", false, &goto_convertt::do_atomic_begin},
    {"c::__ZANDRIC_atomic_end", false, &goto_convertt::do_atomic_end},
    {"c::unit_cost", true, &goto_convertt::do_unit_cost},
    {"cpp::unit_cost", true, &goto_convertt::do_unit_cost},
    {"c::prob_", true, &goto_convertt::do_prob},
    {"cpp::prob_", true, &goto_convertt::do_prob},
    {"c::nondet_", true, &goto_convertt::do_nondet},
    {"cpp::nondet_", true, &goto_convertt::do_nondet},
    {"c::__ZANDRIC_array_set", true, &goto_convertt::do_array_set},
    {"c::__builtin_va_start", false, &goto_convertt::do_va_start},
    {"c::__builtin_va_copy", false, &goto_convertt::do_va_copy},
    {"c::__builtin_va_end", false, &goto_convertt::do_va_end},
    {"c::exit", false, &goto_convertt::do_exit},
    {"c::abort", false, &goto_convertt::do_abort},
    {"c::pthread_create", false, &goto_convertt::do_pthread_create},
    {"c::pthread_exit", false, &goto_convertt::do_pthread_exit},
    {"c::malloc", false, &goto_convertt::do_malloc},
    {"c::free", false, &goto_convertt::do_free},
    {"c::printf", false, &goto_convertt::do_printf},
    {"c::fprintf", false, &goto_convertt::do_printf},
    {"c::sprintf", false, &goto_convertt::do_printf},
    {"c::snprintf", false, &goto_convertt::do_printf},
    {"c::__assert_fail", false, &goto_convertt::do_assert_fail},
    {"c::__assert_rtn", false, &goto_convertt::do_assert_fail},
    {"c::_wassert", false, &goto_convertt::do_assert_fail},
  };

  for(const rowt &row : rows)
    if(row.prefix ? begins_with(identifier, row.identifier) : identifier == row.identifier)
    {
      (this->*row.handler)(lhs, function, arguments, dest);
      return;
    }

  do_function_call_symbol(*symbol);
  // Variable arguments are passed on only to a function with a body. A function without one still
  // gets its FUNCTION_CALL below.
  if(symbol->value.is_not_nil())
    pass_variable_arguments(to_code_type(symbol->type), arguments, function.location(), dest);
  copy(call_statement(lhs, function, arguments), FUNCTION_CALL, dest);
}

void goto_convertt::do_assume(const exprt &lhs, const exprt &function,
                              const exprt::operandst &arguments, goto_programt &dest)
{
  // The count is checked first because arguments.front() below needs an argument to exist.
  expect_arguments(function, arguments, 1, "one argument");

  // an assumption restricts the runs whatever checks are asked for
  goto_programt::targett t = dest.add_instruction();
  t->make_assumption(arguments.front());
  t->location = function.location();
  t->location.set("user-provided", true);

  expect_no_lhs(lhs, function);
}

void goto_convertt::do_assert(const exprt &lhs, const exprt &function,
                              const exprt::operandst &arguments, goto_programt &dest)
{
  // The count is checked before the option is read, so a call with the wrong number of arguments
  // is an error even when assertions are switched off.
  expect_arguments(function, arguments, 1, "one argument");

  if(!options.get_bool_option("assertions"))
    return;

  add_user_assertion(arguments.front(), function, irep_idt(), dest);
  expect_no_lhs(lhs, function);
}

void goto_convertt::do_described_assert(const exprt &lhs, const exprt &function,
                                        const exprt::operandst &arguments, goto_programt &dest)
{
  expect_arguments(function, arguments, 2, "two arguments");

  // The description is fetched ahead of the option test as well, so the second argument is
  // examined whether or not the assertion is emitted.
  const irep_idt description = get_string_constant(arguments[1]);

  if(!options.get_bool_option("assertions"))
    return;

  add_user_assertion(arguments.front(), function, description, dest);
  expect_no_lhs(lhs, function);
}

// The program calls these functions once its own test has failed, so reaching the call is the
// violation: the assertion emitted has the condition false.
void goto_convertt::do_assert_fail(const exprt &, const exprt &function,
                                   const exprt::operandst &arguments, goto_programt &dest)
{
  const irep_idt &identifier = function.get("identifier");

  // __assert_rtn names the failed expression last, the others first
  const bool wide = identifier == "c::_wassert";
  expect_arguments(function, arguments, wide ? 3 : 4, wide ? "three arguments" : "four arguments");

  const exprt &text = identifier == "c::__assert_rtn" ? arguments[3] : arguments[0];
  // For a failed expression text of x > 0 the description becomes "assertion x > 0".
  const std::string description = "assertion " + get_string_constant(text).as_string();

  if(!options.get_bool_option("assertions"))
    return;

  add_user_assertion(false_exprt(), function, description, dest);
}

// Shared by the three assertion handlers, which test the "assertions" option before they call it.
// An empty description, as do_assert passes, leaves the comment of the location unset.
void goto_convertt::add_user_assertion(const exprt &condition, const exprt &function,
                                       const irep_idt &description, goto_programt &dest)
{
  goto_programt::targett t = dest.add_instruction();
  t->make_assertion(condition);
  t->location = function.location();
  t->location.set("user-provided", true);
  t->location.set_property("assertion");
  if(!description.empty())
    t->location.set("comment", description);
}

// count_text must spell out count, as it is only used for the message, such as: `c::assert'
// expected to have one argument.
void goto_convertt::expect_arguments(const exprt &function, const exprt::operandst &arguments,
                                     std::size_t count, const char *count_text)
{
  if(arguments.size() != count)
  {
    err_location(function);
    throw "`" + function.get_string("identifier") + "' expected to have " + count_text;
  }
}

void goto_convertt::expect_no_lhs(const exprt &lhs, const exprt &function)
{
  if(lhs.is_not_nil())
  {
    err_location(function);
    throw function.get_string("identifier") + " expected not to have LHS";
  }
}

void goto_convertt::do_unit_cost(const exprt &lhs, const exprt &function,
                                 const exprt::operandst &arguments, goto_programt &dest)
{
  require(arguments.empty(), function, "unit_cost should not have arguments");
  require(lhs.is_nil(), function, "unit_cost is expected not to have LHS");

  // The cost becomes a statement without operands in an OTHER instruction; each call adds one,
  // located at the call.
  codet cost("cost");
  cost.location() = function.location();
  copy(cost, OTHER, dest);
}

void goto_convertt::do_prob(const exprt &lhs, const exprt &function,
                            const exprt::operandst &arguments, goto_programt &dest)
{
  const std::string &identifier = function.get_string("identifier");

  // A second argument has no meaning; dropping the call would verify
  // another program than the one written.
  if(arguments.size() > 1)
  {
    err_location(function);
    throw "`" + identifier + "' expected to have at most one argument";
  }

  // Without a left-hand side nothing would receive the choice, so no instruction is made. The bias
  // is not examined in that case.
  if(lhs.is_nil())
    return;

  side_effect_exprt choice("prob");
  choice.location() = function.location();

  // Without a bias the choice simply takes the type of the left-hand side. With one it has exactly
  // two outcomes, which is why the left-hand side must then be a bool.
  if(arguments.empty())
    choice.type() = lhs.type();
  else
  {
    if(lhs.type().id() != "bool")
    {
      err_location(function);
      throw "`" + identifier + "' left-hand side should be a _Bool";
    }

    const exprt bias = folded_bias(arguments.front(), ns);
    double value;
    // value is read only after bias_value has succeeded. A folded bias of a type other than double
    // is rejected even when it is constant.
    if(bias.type() != double_type() || !bias_value(bias, value))
    {
      err_location(function);
      throw "`" + identifier + "' argument should be a double constant";
    }

    // the bias is the probability of true: a constant outside [0,1]
    // (or NaN) would weigh the two outcomes with no distribution
    if(!is_probability(value))
    {
      err_location(function);
      throw "`" + identifier + "' argument should be a probability in [0,1], not " +
        bias_text(value);
    }

    // The folded bias is stored, not the argument as written. With 0.25 the choice is true with
    // probability 0.25; 1.5 has been rejected above.
    choice.type() = bool_typet();
    choice.copy_to_operands(bias);
  }

  assign_choice(lhs, choice, dest);
}

// The arguments are ignored, but their side effects are kept: do_function_call has already placed
// them in dest, even when the call yields no instruction of its own.
void goto_convertt::do_nondet(const exprt &lhs, const exprt &function, const exprt::operandst &,
                              goto_programt &dest)
{
  if(lhs.is_nil())
    return;

  side_effect_exprt choice("nondet");
  choice.type() = lhs.type();
  choice.location() = function.location();
  assign_choice(lhs, choice, dest);
}

// The location is taken from the choice, so callers set it beforehand. The assignment goes
// straight to copy and not through remove_sideeffects, which has no case for a "prob" side effect.
void goto_convertt::assign_choice(const exprt &lhs, const exprt &choice, goto_programt &dest)
{
  code_assignt assignment(lhs, choice);
  assignment.location() = choice.location();
  copy(assignment, ASSIGN, dest);
}
