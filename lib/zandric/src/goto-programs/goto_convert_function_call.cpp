/*******************************************************************\
 The goto converter's function calls: the side effects of the call's
 parts are removed, then the call is dispatched on the form of its
 callee (a named function, a conditional callee, a dereferenced
 function pointer).
\*******************************************************************/
#include <util/expr_util.h>
#include <util/std_expr.h>

#include "goto_convert_class.h"

void goto_convertt::convert_function_call(const code_function_callt &code, goto_programt &dest)
{
  do_function_call(code.lhs(), code.function(), code.arguments(), dest);
}

void goto_convertt::do_function_call(
  const exprt &lhs,
  const exprt &function,
  const exprt::operandst &arguments,
  goto_programt &dest)
{
  exprt new_lhs=lhs;
  exprt new_function=function;
  exprt::operandst new_arguments=arguments;

  if(new_lhs.is_not_nil())
    remove_sideeffects(new_lhs, dest);

  remove_sideeffects(new_function, dest);

  for(exprt &argument : new_arguments)
    remove_sideeffects(argument, dest);

  const irep_idt &id=new_function.id();

  if(id=="dereference" || id=="implicit_dereference")
    do_function_call_dereference(new_lhs, new_function, new_arguments, dest);
  else if(id=="if")
    do_function_call_if(new_lhs, new_function, new_arguments, dest);
  else if(id=="symbol")
    do_function_call_symbol(new_lhs, new_function, new_arguments, dest);
  else if(id=="NULL-object")
  {
    // a call of nothing
  }
  else
  {
    err_location(new_function);
    throw "unexpected function argument: "+id.as_string();
  }
}

void goto_convertt::do_function_call_if(
  const exprt &lhs,
  const exprt &function,
  const exprt::operandst &arguments,
  goto_programt &dest)
{
  if(function.operands().size()!=3)
  {
    err_location(function);
    throw "if expects three operands";
  }

  // c ? f : g: the call of g is converted first
  goto_programt tmp_g;
  do_function_call(lhs, function.op2(), arguments, tmp_g);
  if(tmp_g.instructions.empty())
    tmp_g.add_instruction(SKIP);

  goto_programt tmp_guard;
  goto_programt::targett guard=tmp_guard.add_instruction();
  guard->make_goto(tmp_g.instructions.begin());
  guard->guard=gen_not(function.op0());
  guard->location=function.op0().location();

  goto_programt tmp_f;
  do_function_call(lhs, function.op1(), arguments, tmp_f);
  if(tmp_f.instructions.empty())
    tmp_f.add_instruction(SKIP);

  goto_programt tmp_end;
  goto_programt::targett end=tmp_end.add_instruction(SKIP);

  goto_programt tmp_jump;
  tmp_jump.add_instruction()->make_goto(end);

  dest.destructive_append(tmp_guard);
  dest.destructive_append(tmp_f);
  dest.destructive_append(tmp_jump);
  dest.destructive_append(tmp_g);
  dest.destructive_append(tmp_end);
}

namespace {

code_function_callt call_statement(
  const exprt &lhs,
  const exprt &function,
  const exprt::operandst &arguments)
{
  code_function_callt call;
  call.lhs()=lhs;
  call.function()=function;
  call.arguments()=arguments;
  call.location()=function.location();
  return call;
}

} // namespace

void goto_convertt::do_function_call_dereference(
  const exprt &lhs,
  const exprt &function,
  const exprt::operandst &arguments,
  goto_programt &dest)
{
  copy(call_statement(lhs, function, arguments), FUNCTION_CALL, dest);
}

void goto_convertt::do_function_call_symbol(
  const exprt &lhs,
  const exprt &function,
  const exprt::operandst &arguments,
  goto_programt &dest)
{
  // a call of an object that the pointer analysis found invalid
  if(function.get_bool("#invalid_object"))
    return;

  const irep_idt &identifier=function.get("identifier");

  const symbolt *symbol;
  if(ns.lookup(identifier, symbol))
  {
    err_location(function);
    throw "error: function `"+identifier.as_string()+"' not found";
  }

  if(symbol->type.id()!="code")
  {
    err_location(function);
    throw "error: function `"+identifier.as_string()+"' type mismatch: expected code";
  }

  do_function_call_symbol(*symbol);
  copy(call_statement(lhs, function, arguments), FUNCTION_CALL, dest);
}
