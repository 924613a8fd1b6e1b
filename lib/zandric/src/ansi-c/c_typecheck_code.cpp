/*******************************************************************\
 The C type checker: statements. Besides checking, assignments and
 calls written as expression statements become assignment and call
 statements, a for loop with an initialisation becomes a block,
 declarations that are no statements become skips and declaration
 groups are spliced into their blocks.
\*******************************************************************/
#include "c_typecheck_base.h"

#include <cassert>

// Checks a function's statements in place. typecheck_code gives the node its type and picks a
// handler by the statement name; handlers descend into nested statements through typecheck_code
// and into expressions through typecheck_expr. A handler may swap its node for another kind of
// statement, so a caller has to look at the statement name again afterwards, as typecheck_block
// does in its second pass. The permissions for break, continue and case and the type of the switch
// operand are shared state: loops and switches set them, check their body and put the old values
// back. start_typecheck_code clears the permissions, which suits code that stands in no loop or
// switch.
void c_typecheck_baset::start_typecheck_code()
{
  break_allowed = false;
  continue_allowed = false;
  case_allowed = false;
}

void c_typecheck_baset::typecheck_code(codet &code)
{
  if(code.id() != "code")
    throw "expected code, got " + code.pretty();

  code.type() = typet("code");

  const irep_idt statement = code.get_statement();

  // One handler runs and its result is not dispatched again. while and dowhile share a handler
  // because both keep the condition first and the body second. There is no branch for
  // function_call, which typecheck_expression produces, so a body that has been checked must not
  // be sent through here a second time.
  if(statement == "expression")
    typecheck_expression(code);
  else if(statement == "label")
    typecheck_label(to_code_label(code));
  else if(statement == "block")
    typecheck_block(code);
  else if(statement == "ifthenelse")
    typecheck_ifthenelse(code);
  else if(statement == "while" || statement == "dowhile")
    typecheck_while(code);
  else if(statement == "for")
    typecheck_for(code);
  else if(statement == "switch")
    typecheck_switch(code);
  else if(statement == "break")
    typecheck_break(code);
  else if(statement == "goto")
    typecheck_goto(code);
  else if(statement == "continue")
    typecheck_continue(code);
  else if(statement == "return")
    typecheck_return(code);
  else if(statement == "decl")
    typecheck_decl(code);
  else if(statement == "decl-block")
    typecheck_decl_block(code);
  else if(statement == "assign")
    typecheck_assign(code);
  else if(statement == "cost" || statement == "skip")
  {
  }
  else if(statement == "asm")
    typecheck_asm(code);
  else if(statement == "start_thread")
    typecheck_start_thread(code);
  else
    error_at(code, "unexpected statement: " + statement.as_string());
}

// An asm statement is accepted as it stands; its operands are not visited.
void c_typecheck_baset::typecheck_asm(codet &)
{
}

// The target is not looked up here, so a goto to a label further down needs no special order.
void c_typecheck_baset::typecheck_goto(codet &)
{
}

// the call statement of a checked call: lhs = function(arguments)
static code_function_callt call_statement(const exprt &lhs, const exprt &call)
{
  // A call has two operands: the function, and a node whose operands are the arguments.
  assert(call.operands().size() == 2);
  code_function_callt result;
  result.lhs() = lhs;
  result.function() = call.op0();
  result.arguments() = call.op1().operands();
  return result;
}

static bool is_side_effect(const exprt &expr, const char *statement)
{
  return expr.id() == "sideeffect" && expr.get("statement") == statement;
}

// Checks the operand, then rewrites the statement by the operand's shape. y = f(x) becomes a call
// with y as its left side, y = 7 an assignment, and f(x) a call with a nil left side. Anything
// else, such as i++ or y += 1, remains an expression statement.
void c_typecheck_baset::typecheck_expression(codet &code)
{
  if(code.operands().size() != 1)
    throw "expression statement expected to have one operand";

  exprt &op = code.op0();
  // Has to come before the shape is tested: the check may turn a call of a built-in function into
  // a plain expression, which then stays an expression statement.
  typecheck_expr(op);

  if(is_side_effect(op, "assign"))
  {
    assert(op.operands().size() == 2);

    // If converting the result to the type of the target put a cast around the call, the right
    // side is no longer a call and the statement becomes an ordinary assignment.
    if(is_side_effect(op.op1(), "function_call"))
    {
      code_function_callt call = call_statement(op.op0(), op.op1());
      if(op.op1().location().is_not_nil())
        call.location() = op.op1().location();
      // call holds copies of the operands, so it does not depend on the old node, which contains
      // op and leaves with this swap.
      code.swap(call);
    }
    else
    {
      // The assignment is moved out first because op lies in the very operand list that is
      // exchanged below.
      exprt assignment;
      assignment.swap(op);
      code.set_statement("assign");
      code.operands().swap(assignment.operands());
    }
  }
  else if(is_side_effect(op, "function_call"))
  {
    // A nil left side marks a result that is dropped; the check of statement expressions tests for
    // it.
    exprt nil;
    nil.make_nil();
    code_function_callt call = call_statement(nil, op);
    if(code.location().is_not_nil())
      call.location() = code.location();
    code.swap(call);
  }
}

// Works in two passes. The first checks the statements in place, which may turn a declaration into
// a group; the second builds a new list without nil entries and with the groups dissolved, so that
// their declarations belong to this block. Dissolving one level is enough for nested groups, since
// typecheck_decl_block has already flattened its own.
void c_typecheck_baset::typecheck_block(codet &code)
{
  for(auto &op : code.operands())
  {
    if(op.is_nil())
      continue;
    assert(op.id() == "code");
    typecheck_code(to_code(op));
  }

  exprt::operandst new_ops;
  new_ops.reserve(code.operands().size());

  for(auto &op : code.operands())
  {
    if(op.is_nil())
      continue;

    codet &statement = to_code(op);

    if(statement.get_statement() == "decl-block")
    {
      for(auto &decl : statement.operands())
        new_ops.push_back(decl);
      continue;
    }

    if(statement.get_statement() == "label")
    {
      // a label on declarations labels a skip in front of them
      codet *inner = &statement;
      // Labels can be nested, as in a: b: int x; so the walk goes down to the first statement that
      // is no label.
      while(inner->get_statement() == "label")
      {
        assert(inner->operands().size() == 1);
        inner = &to_code(inner->op0());
      }

      if(inner->get_statement() == "decl-block")
      {
        exprt decls;
        // inner points into statement, so the exchange changes statement itself and must precede
        // the push. For L: int x, y; the block receives L: skip, then x, then y.
        decls.swap(*inner);
        codet skip("skip");
        inner->swap(skip);
        new_ops.push_back(statement);
        for(auto &decl : decls.operands())
          new_ops.push_back(decl);
        continue;
      }
    }

    new_ops.push_back(statement);
  }

  code.operands().swap(new_ops);
}

void c_typecheck_baset::typecheck_decl_block(codet &code)
{
  if(!code.has_operands())
    return;

  for(auto &op : code.operands())
  {
    assert(op.id() == "code");
    typecheck_code(to_code(op));
  }

  // a declaration that became a group (the sizes of a variable-length
  // array before it) is spliced in
  exprt::operandst new_ops;
  for(auto &op : code.operands())
  {
    if(to_code(op).get_statement() == "decl-block")
      for(auto &inner : op.operands())
        new_ops.push_back(inner);
    else
      new_ops.push_back(op);
  }
  code.operands().swap(new_ops);
}

// Replaces code by a group of the size statements recorded for identifier followed by code itself,
// and tells whether it did. The record is erased, so a second call for the same identifier returns
// false and changes nothing.
bool c_typecheck_baset::put_vla_sizes_before(codet &code, const irep_idt &identifier)
{
  auto it = vla_size_statements.find(identifier);
  if(it == vla_size_statements.end())
    return false;

  codet group("decl-block");
  for(codet &statement : it->second)
    group.move_to_operands(statement);
  vla_size_statements.erase(it);
  group.move_to_operands(code);
  // From here on the caller's reference denotes the group, not the declaration, so callers do this
  // last.
  code.swap(group);
  return true;
}

void c_typecheck_baset::typecheck_decl(codet &code)
{
  if(code.operands().size() != 1 && code.operands().size() != 2)
    error_at(code, "decl expected to have one or two arguments");

  exprt &symbol_expr = code.op0();
  if(symbol_expr.id() != "symbol")
    error_at(code, "decl expected to have symbol as first operand");

  // Done before the identifier is read, since the replacement may change it.
  replace_symbol(symbol_expr);
  const irep_idt identifier = symbol_expr.get("identifier");

  // the symbol's type is completed in place by an initializer
  symbolt *symbol;
  // The pointer leads into the table itself, so that int a[] = {1, 2, 3} is recorded there with
  // its completed type.
  contextt::symbolst::iterator it = context.symbols.find(identifier);
  symbolt outer_copy;
  if(it != context.symbols.end())
    symbol = &it->second;
  else
  {
    const symbolt *outer;
    if(lookup(identifier, outer))
      error_at(code, "failed to find decl symbol in context");
    // lookup gives a const symbol, so the initializer works on a copy; a type completed this way
    // reaches this declaration but not the looked-up symbol.
    outer_copy = *outer;
    symbol = &outer_copy;
  }

  if(symbol->is_type || symbol->type.id() == "code" || symbol->static_lifetime)
  {
    // not a statement: the symbol is in the table already
    codet skip("skip");
    if(code.location().is_not_nil())
      skip.location() = code.location();
    // The swap comes first so that the group built below ends in the skip and not in the
    // declaration.
    code.swap(skip);
    // a typedef of a variable-length array fixes its sizes here
    put_vla_sizes_before(code, identifier);
    return;
  }

  code.location() = symbol->location;

  if(code.operands().size() == 2)
  {
    typecheck_expr(code.op1());
    do_initializer(code.op1(), symbol->type, false);
  }

  // Set after the initializer was handled, so that the expression carries the completed type.
  code.op0().type() = symbol->type;

  // Also has to follow the initializer: int a[] = {1, 2} is complete by now, whereas a plain int
  // a[] still is not and is rejected.
  const irep_idt &final_id = follow(symbol->type).id();
  if(final_id == "incomplete_struct" || final_id == "incomplete_array")
    error_at(code, "incomplete type not permitted here");

  put_vla_sizes_before(code, identifier);
}

void c_typecheck_baset::typecheck_ifthenelse(codet &code)
{
  if(code.operands().size() != 2 && code.operands().size() != 3)
    throw "ifthenelse expected to have two or three operands";

  exprt &condition = code.op0();
  typecheck_expr(condition);

  // Tested before the conversion to Boolean, which may wrap the assignment in another expression.
  if(is_side_effect(condition, "assign"))
  {
    err_location(condition);
    str << "warning: assignment in if condition";
    warning();
  }

  implicit_typecast_bool(condition);

  typecheck_code(to_code(code.op1()));

  // A missing else shows either as two operands or as a nil third one.
  if(code.operands().size() == 3 && code.op2().is_not_nil())
    typecheck_code(to_code(code.op2()));
}

// checks a loop body with break and continue allowed
template<typename F> static void in_loop(bool &break_allowed, bool &continue_allowed, F check_body)
{
  // The old values are restored rather than cleared, so that after an inner loop a break of the
  // outer loop is still accepted. case_allowed is left alone: a case label may stand in a loop
  // inside its switch.
  const bool old_break_allowed = break_allowed;
  const bool old_continue_allowed = continue_allowed;
  break_allowed = continue_allowed = true;
  check_body();
  break_allowed = old_break_allowed;
  continue_allowed = old_continue_allowed;
}

void c_typecheck_baset::typecheck_while(codet &code)
{
  if(code.operands().size() != 2)
    throw "while expected to have two operands";

  // The condition is checked outside in_loop, so a break in a statement expression there is judged
  // by what encloses the loop.
  typecheck_expr(code.op0());
  implicit_typecast_bool(code.op0());

  in_loop(break_allowed, continue_allowed, [&] { typecheck_code(to_code(code.op1())); });
}

void c_typecheck_baset::typecheck_for(codet &code)
{
  if(code.operands().size() != 4)
    throw "for expected to have four operands";

  if(code.op0().is_not_nil())
  {
    // for(init; c; i) b is { init; for(; c; i) b }
    codet block("block");
    if(code.location().is_not_nil())
      block.location() = code.location();
    // The initialisation is moved out and made nil before the loop is copied into the block. The
    // copy therefore skips this branch when the block's check reaches it, which ends the
    // recursion.
    block.move_to_operands(code.op0());
    code.op0().make_nil();
    block.copy_to_operands(code);
    code.swap(block);
    typecheck_code(code);
    return;
  }

  // for(;;) gets the constant true as its condition.
  if(code.op1().is_nil())
    code.op1().make_true();
  else
  {
    typecheck_expr(code.op1());
    implicit_typecast_bool(code.op1());
  }

  if(code.op2().is_not_nil())
  {
    assert(code.op2().id() == "code");
    typecheck_code(to_code(code.op2()));
  }

  if(code.op3().is_nil())
    return;

  in_loop(break_allowed, continue_allowed, [&] { typecheck_code(to_code(code.op3())); });
}

void c_typecheck_baset::typecheck_switch(codet &code)
{
  if(code.operands().size() != 2)
    throw "switch expects two operands";

  typecheck_expr(code.op0());
  implicit_typecast_arithmetic(code.op0());

  // continue_allowed is not touched: a continue in a switch belongs to an enclosing loop and is an
  // error without one. The operand type is saved as well, since case labels after a nested switch
  // again refer to this one.
  const bool old_case_allowed = case_allowed;
  const bool old_break_allowed = break_allowed;
  const typet old_switch_operand_type = switch_operand_type;

  // Read after the arithmetic conversion above, so case values are converted to the promoted type.
  switch_operand_type = code.op0().type();
  case_allowed = break_allowed = true;
  typecheck_code(to_code(code.op1()));

  case_allowed = old_case_allowed;
  break_allowed = old_break_allowed;
  switch_operand_type = old_switch_operand_type;
}

void c_typecheck_baset::typecheck_label(code_labelt &code)
{
  if(code.operands().size() != 1)
    error_at(code, "label expected to have one operand");

  typecheck_code(code.code());

  if(code.get_bool("default") && !case_allowed)
    error_at(code, "did not expect default label here");

  // An ordinary label or a default label has no case values and is finished here.
  if(code.find("case").is_nil())
    return;

  if(!case_allowed)
    error_at(code, "did not expect `case' here");

  exprt &case_expr = static_cast<exprt &>(code.add("case"));
  if(!case_expr.has_operands())
    return;

  // One label can carry several values; each is converted to the type that the enclosing
  // typecheck_switch stored.
  for(auto &value : case_expr.operands())
  {
    typecheck_expr(value);
    implicit_typecast(value, switch_operand_type);
  }
}

void c_typecheck_baset::typecheck_break(codet &code)
{
  if(!break_allowed)
    error_at(code, "break not allowed here");
}

void c_typecheck_baset::typecheck_continue(codet &code)
{
  if(!continue_allowed)
    error_at(code, "continue not allowed here");
}

void c_typecheck_baset::typecheck_return(codet &code)
{
  const std::size_t count = code.has_operands() ? code.operands().size() : 0;
  const bool returns_void = function_return_type.id() == "empty";

  if(count == 0)
  {
    if(!returns_void)
      error_at(code, "function expected to return a value");
    return;
  }

  if(count > 1)
    error_at(code, "return expected to have 0 or 1 operands");

  typecheck_expr(code.op0());

  // In a void function, return g(); is accepted when g() itself is void.
  if(!returns_void)
    implicit_typecast(code.op0(), function_return_type);
  else if(code.op0().type().id() != "empty")
    error_at(code, "function not expected to return a value");
}

void c_typecheck_baset::typecheck_assign(codet &code)
{
  if(code.operands().size() != 2)
    throw "assignment statement expected to have two operands";

  // The left side fixes the type; the right side alone is converted.
  typecheck_expr(code.op0());
  typecheck_expr(code.op1());
  implicit_typecast(code.op1(), code.op0().type());
}

void c_typecheck_baset::typecheck_start_thread(codet &code)
{
  if(code.operands().size() != 1)
    throw "start_thread expected to have one operand";

  assert(code.op0().id() == "code");
  typecheck_code(to_code(code.op0()));
}
