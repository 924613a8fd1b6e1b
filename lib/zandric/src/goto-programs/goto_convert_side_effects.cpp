/*******************************************************************\
 Side-effect removal: assignments, increments, calls, allocations and
 statement expressions inside an expression become instructions of
 their own, placed ahead of the expression. An operand that C evaluates
 only under a condition (behind "||", in a branch of "?:") gets its
 instructions under that condition.
\*******************************************************************/
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/std_expr.h>

#include <unordered_set>
#include <utility>
#include <vector>

#include "goto_convert_class.h"

namespace
{

// cuts the guard back to the conditions it had before
void restore_guard(guardt &guard, std::size_t size)
{
  while(guard.conjuncts.size() > size)
    guard.conjuncts.pop_back();
}

codet expression_statement(const exprt &expr)
{
  codet statement("expression");
  statement.copy_to_operands(expr);
  return statement;
}

// a side effect that must have a number of operands, or a C-string error
void expect_operands(goto_convertt &converter, const exprt &expr, std::size_t n,
                     const char *message)
{
  if(expr.operands().size() != n)
  {
    converter.err_location(expr);
    throw message;
  }
}

} // namespace

bool goto_convertt::has_sideeffect(const exprt &expr)
{
  return has_subexpr(expr, [](const exprt &e) { return e.id() == "sideeffect"; });
}

bool goto_convertt::has_function_call(const exprt &expr)
{
  return has_subexpr(expr,
                     [](const exprt &e)
                     { return e.id() == "sideeffect" && e.get("statement") == "function_call"; });
}

void goto_convertt::remove_sideeffects(exprt &expr, goto_programt &dest, bool result_is_used)
{
  guardt guard;
  remove_sideeffects(expr, guard, dest, result_is_used);
}

void goto_convertt::guarded_convert(const codet &code, const guardt &guard, goto_programt &dest)
{
  goto_programt tmp;
  convert(code, tmp);
  guard_program(guard, tmp);
  dest.destructive_append(tmp);
}

void goto_convertt::read(exprt &expr, goto_programt &dest)
{
  if(expr.is_constant())
    return;

  symbolt &tmp_symbol = new_tmp_symbol(expr.type());
  exprt symbol = symbol_expr(tmp_symbol);

  code_assignt assignment;
  assignment.lhs() = symbol;
  assignment.rhs().swap(expr);

  goto_programt tmp;
  convert(assignment, tmp);
  dest.destructive_append(tmp);

  expr.swap(symbol);
}

void goto_convertt::remove_sideeffects(exprt &expr, guardt &guard, goto_programt &dest,
                                       bool result_is_used)
{
  if(!has_sideeffect(expr))
    return;

  if(expr.id() == "and")
  {
    remove_and_sideeffects(expr, guard, dest, result_is_used);
    return;
  }

  if(expr.id() == "or")
  {
    remove_or_sideeffects(expr, guard, dest);
    return;
  }

  if(expr.id() == "if")
  {
    if(expr.operands().size() != 3)
    {
      err_location(expr);
      throw "if takes three arguments";
    }

    if(!expr.op0().is_boolean())
    {
      err_location(expr);
      throw "first argument of if must be boolean, but got " + expr.op0().to_string();
    }

    remove_sideeffects(expr.op0(), guard, dest, true);
    remove_branch_sideeffects(expr, guard, dest, result_is_used);
    return;
  }

  if(expr.id() == "comma")
  {
    remove_comma_sideeffects(expr, guard, dest, result_is_used);
    return;
  }

  if(expr.id() == "typecast")
  {
    if(expr.operands().size() != 1)
    {
      err_location(expr);
      throw "typecast takes one argument";
    }

    remove_sideeffects(expr.op0(), guard, dest, result_is_used);
    // a cast of a value that was dropped is dropped with it
    if(expr.op0().is_nil())
      expr.make_nil();
    return;
  }

  const irep_idt statement = expr.id() == "sideeffect" ? expr.get("statement") : irep_idt();

  if(statement == "gcc_conditional_expression")
  {
    remove_gcc_conditional_expression(expr, guard, dest);
    return;
  }

  // the block of a statement expression is converted whole, in the order
  // of its statements, by remove_statement_expression: taking the side
  // effects out of its statements first would run them ahead of the block
  if(statement != "statement_expression")
    remove_operand_sideeffects(expr, guard, dest);

  remove_own_sideeffect(expr, guard, dest, result_is_used);
}

// the special forms of remove_sideeffects, which take out the side
// effects of their operands in their own way
static bool is_special_form(const exprt &expr)
{
  const irep_idt &id = expr.id();
  if(id == "and" || id == "or" || id == "if" || id == "comma" || id == "typecast")
    return true;
  if(id != "sideeffect")
    return false;
  const irep_idt &statement = expr.get("statement");
  return statement == "gcc_conditional_expression" || statement == "statement_expression";
}

// Takes out the side effects of the operands of expr, each in order and
// completely, as remove_sideeffects with the result used would: the
// operands of an expression that is no special form first, then its
// own. Operators nest to any depth (f() + 1 + ... + 1), so the walk keeps
// its own stack, and which expressions hold side effects is found in one
// pass before, instead of searching every operand again at every level.
void goto_convertt::remove_operand_sideeffects(exprt &expr, guardt &guard, goto_programt &dest)
{
  if(!expr.has_operands())
    return;

  struct framet
  {
    exprt *expr;
    bool expanded;
  };
  std::vector<framet> stack;
  auto push_operands = [&stack](exprt &e)
  {
    if(!e.has_operands())
      return;
    exprt::operandst &operands = e.operands();
    for(auto it = operands.rbegin(); it != operands.rend(); ++it)
      stack.push_back({&*it, false});
  };

  // the expressions with side effects, by address: the walk below goes
  // through the same writable accessors, so that no node moves between
  std::unordered_set<const exprt *> with_sideeffect;
  push_operands(expr);
  while(!stack.empty())
  {
    exprt &e = *stack.back().expr;
    if(is_special_form(e))
    {
      stack.pop_back();
      if(has_sideeffect(e))
        with_sideeffect.insert(&e);
    }
    else if(!stack.back().expanded)
    {
      stack.back().expanded = true;
      push_operands(e);
    }
    else
    {
      stack.pop_back();
      bool found = e.id() == "sideeffect";
      for(const exprt &op : std::as_const(e).operands())
        found = found || with_sideeffect.count(&op) != 0;
      if(found)
        with_sideeffect.insert(&e);
    }
  }

  push_operands(expr);
  while(!stack.empty())
  {
    exprt &e = *stack.back().expr;
    if(with_sideeffect.count(&e) == 0)
      stack.pop_back();
    else if(is_special_form(e))
    {
      stack.pop_back();
      remove_sideeffects(e, guard, dest, true);
    }
    else if(!stack.back().expanded)
    {
      stack.back().expanded = true;
      push_operands(e);
    }
    else
    {
      stack.pop_back();
      remove_own_sideeffect(e, guard, dest, true);
    }
  }
}

// A comma expression evaluates its operands for their side effects and
// yields the last. Left-nested chains ((a, b), c) nest to any depth: the
// chain down the first operands is taken from the innermost comma out,
// each one left alone when nothing in it has side effects, as
// remove_sideeffects would leave it.
void goto_convertt::remove_comma_sideeffects(exprt &expr, guardt &guard, goto_programt &dest,
                                             bool result_is_used)
{
  std::vector<exprt *> chain{&expr};
  while(chain.back()->operands().size() > 1 && chain.back()->op0().id() == "comma")
    chain.push_back(&chain.back()->op0());

  // whether each comma of the chain holds side effects, from the innermost
  std::vector<bool> with_sideeffect(chain.size());
  bool inner = false;
  for(std::size_t k = chain.size(); k-- > 0;)
  {
    const exprt::operandst &operands = std::as_const(*chain[k]).operands();
    bool found = k + 1 == chain.size() ? has_sideeffect(*chain[k]) : inner;
    for(std::size_t i = 1; !found && i < operands.size(); i++)
      found = has_sideeffect(operands[i]);
    with_sideeffect[k] = inner = found;
  }

  for(std::size_t k = chain.size(); k-- > 0;)
  {
    if(!with_sideeffect[k])
      continue;

    exprt::operandst &operands = chain[k]->operands();
    // the first operand of an inner comma was taken out just before
    const std::size_t first = k + 1 == chain.size() ? 0 : 1;
    for(std::size_t i = first; i + 1 < operands.size(); i++)
      remove_sideeffects(operands[i], guard, dest, false);

    exprt last;
    last.swap(operands.back());
    remove_sideeffects(last, guard, dest, k == 0 ? result_is_used : false);
    chain[k]->swap(last);
  }
}

// the side effect of expr itself, once its operands are taken care of
void goto_convertt::remove_own_sideeffect(exprt &expr, guardt &guard, goto_programt &dest,
                                          bool result_is_used)
{
  if(expr.id() != "sideeffect")
    return;

  const irep_idt statement = expr.get("statement");

  if(statement == "function_call")
    remove_function_call(expr, guard, dest, result_is_used);
  else if(statement == "assign" || statement == "assign+" || statement == "assign-" ||
          statement == "assign*" || statement == "assign_div" || statement == "assign_bitor" ||
          statement == "assign_bitxor" || statement == "assign_bitand" ||
          statement == "assign_lshr" || statement == "assign_ashr" || statement == "assign_shl" ||
          statement == "assign_mod")
    remove_assignment(expr, guard, dest);
  else if(statement == "postincrement" || statement == "postdecrement")
    remove_post(expr, guard, dest, result_is_used);
  else if(statement == "preincrement" || statement == "predecrement")
    remove_pre(expr, guard, dest);
  else if(statement == "cpp_new" || statement == "cpp_new[]")
    remove_cpp_new(expr, guard, dest, result_is_used);
  else if(statement == "temporary_object")
    remove_temporary_object(expr, guard, dest, result_is_used);
  else if(statement == "statement_expression")
    remove_statement_expression(expr, guard, dest, result_is_used);
  else if(statement == "va_arg")
    remove_va_arg(expr, guard, dest);
  else if(statement == "nondet")
  {
    // a non-deterministic value stays in place
  }
  else
  {
    err_location(expr);
    str << "cannot remove side effect (" << statement << ")";
    throw 0;
  }
}

// a || b takes out the side effects of each operand under the negation
// of the operands before it, whose values are saved first. A left-nested
// chain (a || b) || c, of any depth, is taken with lists of its own in
// the order of that recursion: down the first operands that are ors with
// side effects, the innermost first operand, and then the further
// operands of each level from the innermost out.
void goto_convertt::remove_or_sideeffects(exprt &expr, guardt &guard, goto_programt &dest)
{
  std::vector<exprt *> chain{&expr};
  while(!chain.back()->operands().empty() && chain.back()->op0().id() == "or")
    chain.push_back(&chain.back()->op0());

  // which operands of each level hold side effects, from the innermost
  std::vector<std::vector<bool>> with_sideeffect(chain.size());
  std::vector<bool> level_has_sideeffect(chain.size());
  for(std::size_t k = chain.size(); k-- > 0;)
  {
    const exprt::operandst &operands = std::as_const(*chain[k]).operands();
    std::vector<bool> &with = with_sideeffect[k];
    with.resize(operands.size());
    bool any = false;
    for(std::size_t i = 0; i < operands.size(); i++)
    {
      with[i] =
        i == 0 && k + 1 < chain.size() ? level_has_sideeffect[k + 1] : has_sideeffect(operands[i]);
      any = any || with[i];
    }
    level_has_sideeffect[k] = any;
  }
  std::size_t levels = 1;
  while(levels < chain.size() && level_has_sideeffect[levels])
    levels++;

  auto check_boolean = [this](const exprt &or_expr, const exprt &op)
  {
    if(!op.is_boolean())
    {
      err_location(op);
      throw or_expr.id_string() + " takes Boolean operands only, but got " + op.pretty();
    }
  };

  const std::size_t old_size = guard.conjuncts.size();

  // the first operands, down to the innermost level
  for(std::size_t k = 0; k < levels; k++)
    if(!chain[k]->operands().empty())
      check_boolean(*chain[k], chain[k]->op0());
  exprt &innermost = *chain[levels - 1];
  if(!innermost.operands().empty() && with_sideeffect[levels - 1][0])
    remove_sideeffects(innermost.op0(), guard, dest, true);

  for(std::size_t k = levels; k-- > 0;)
  {
    exprt::operandst &operands = chain[k]->operands();
    const std::vector<bool> &with = with_sideeffect[k];
    std::size_t last = 0;
    for(std::size_t i = 0; i < with.size(); i++)
      if(with[i])
        last = i;

    if(!operands.empty())
      guard.add(gen_not(operands[0]));

    for(std::size_t i = 1; i <= last; i++)
    {
      exprt &op = operands[i];
      check_boolean(*chain[k], op);

      if(with[i])
      {
        // the earlier operands are evaluated first: their values are
        // saved before the side effects of this one can change them
        for(std::size_t j = 0; j < i; j++)
          read(operands[j], dest);

        remove_sideeffects(op, guard, dest, true);
      }

      guard.add(gen_not(op));
    }

    restore_guard(guard, old_size);
  }
}

// The branches of c ? a : b once the condition's side effects are taken
// out: each branch's side effects run under its side of the condition,
// whose value is saved first.
void goto_convertt::remove_branch_sideeffects(exprt &expr, guardt &guard, goto_programt &dest,
                                              bool result_is_used)
{
  const bool sideeffect1 = has_sideeffect(expr.op1());
  const bool sideeffect2 = has_sideeffect(expr.op2());
  if(!sideeffect1 && !sideeffect2)
    return;

  read(expr.op0(), dest);

  // a void ?: whose result is not used runs its branches for their
  // effects alone (a branch may be a statement expression without value)
  const bool branch_result_used = result_is_used || expr.type().id() != "empty";

  const std::size_t old_size = guard.conjuncts.size();

  if(sideeffect1)
  {
    guard.add(expr.op0());
    remove_sideeffects(expr.op1(), guard, dest, branch_result_used);
    restore_guard(guard, old_size);
  }

  if(sideeffect2)
  {
    guard.add(gen_not(expr.op0()));
    remove_sideeffects(expr.op2(), guard, dest, branch_result_used);
    restore_guard(guard, old_size);
  }

  if(!branch_result_used)
    expr.make_nil();
}

// a && b && c becomes if(a, if(b, if(c, true, false), false), false),
// whose side effects are then taken out as those of ?: are. A left-nested
// chain (a && b) && c, of any depth, is taken with lists of its own in
// the order of that recursion: the ands whose first operand is an and
// with side effects are rewritten from the outermost in, the innermost
// condition's side effects are taken out, and then the branches of each
// level from the innermost out.
void goto_convertt::remove_and_sideeffects(exprt &expr, guardt &guard, goto_programt &dest,
                                           bool result_is_used)
{
  // which ands down the chain of first operands hold side effects
  std::vector<const exprt *> chain{&expr};
  while(!chain.back()->operands().empty() && chain.back()->op0().id() == "and")
    chain.push_back(&chain.back()->op0());
  std::vector<bool> with_sideeffect(chain.size());
  for(std::size_t k = chain.size(); k-- > 0;)
  {
    const exprt::operandst &operands = chain[k]->operands();
    bool found = k + 1 == chain.size() ? has_sideeffect(*chain[k]) : with_sideeffect[k + 1];
    for(std::size_t i = 1; !found && i < operands.size(); i++)
      found = has_sideeffect(operands[i]);
    with_sideeffect[k] = found;
  }
  std::size_t levels = 1;
  while(levels < chain.size() && with_sideeffect[levels])
    levels++;

  std::vector<exprt *> conditionals;
  exprt *level = &expr;
  for(std::size_t k = 0; k < levels; k++)
  {
    if(!level->is_boolean())
    {
      err_location(*level);
      throw "`and' must be Boolean, but got " + level->pretty();
    }

    exprt result = true_exprt();
    for(exprt::operandst::reverse_iterator op = level->operands().rbegin();
        op != level->operands().rend(); op++)
    {
      if(!op->is_boolean())
      {
        err_location(*op);
        throw level->id_string() + " takes Boolean operands only, but got " + op->pretty();
      }

      exprt conditional("if", result.type());
      conditional.reserve_operands(3);
      conditional.move_to_operands(*op);
      conditional.move_to_operands(result);
      conditional.copy_to_operands(false_exprt());
      result.swap(conditional);
    }

    level->swap(result);
    conditionals.push_back(level);
    level = &level->op0();
  }

  // the condition of the innermost level: an and without side effects
  // or some other expression
  remove_sideeffects(*level, guard, dest, true);

  for(std::size_t k = conditionals.size(); k-- > 0;)
    remove_branch_sideeffects(*conditionals[k], guard, dest, k == 0 ? result_is_used : true);
}

void goto_convertt::remove_assignment(exprt &expr, guardt &guard, goto_programt &dest)
{
  codet statement = expression_statement(expr);
  statement.location() = expr.location();

  expect_operands(*this, expr, 2, "assignment must have two operands");

  exprt lvalue;
  lvalue.swap(expr.op0());
  expr.swap(lvalue);

  guarded_convert(statement, guard, dest);
}

void goto_convertt::remove_pre(exprt &expr, guardt &guard, goto_programt &dest)
{
  codet statement = expression_statement(expr);

  expect_operands(*this, expr, 1, "preincrement/predecrement must have one operand");

  exprt lvalue;
  lvalue.swap(expr.op0());
  expr.swap(lvalue);

  guarded_convert(statement, guard, dest);
}

void goto_convertt::remove_post(exprt &expr, guardt &guard, goto_programt &dest,
                                bool result_is_used)
{
  codet statement = expression_statement(expr);

  expect_operands(*this, expr, 1, "postincrement/postdecrement must have one operand");

  if(result_is_used)
  {
    // the old value, saved before the increment
    exprt old_value;
    old_value.swap(expr.op0());
    read(old_value, dest);
    expr.swap(old_value);
  }
  else
    expr.make_nil();

  guarded_convert(statement, guard, dest);
}

void goto_convertt::evaluate_unused(exprt &expr, guardt &guard, goto_programt &dest)
{
  codet statement("expression");
  statement.move_to_operands(expr);
  expr.make_nil();
  guarded_convert(statement, guard, dest);
}

void goto_convertt::assign_to_temporary(symbolt &new_symbol, exprt &expr, guardt &guard,
                                        goto_programt &dest)
{
  new_symbol.name = tmp_symbol_prefix + new_symbol.base_name.as_string();
  new_symbol.lvalue = true;
  new_symbol.type = expr.type();
  new_name(new_symbol);
  tmp_symbols.push_back(new_symbol.name);

  code_assignt assignment(symbol_expr(new_symbol), expr);
  expr = symbol_expr(new_symbol);

  guarded_convert(assignment, guard, dest);
}

void goto_convertt::remove_function_call(exprt &expr, guardt &guard, goto_programt &dest,
                                         bool result_is_used)
{
  if(!result_is_used)
  {
    evaluate_unused(expr, guard, dest);
    return;
  }

  symbolt new_symbol;
  new_symbol.base_name = "return_value";

  if(expr.id() != "sideeffect" || expr.get("statement") != "function_call")
  {
    err_location(expr);
    throw "expected function call";
  }

  if(expr.operands().empty())
  {
    err_location(expr);
    throw "function_call expects at least one operand";
  }

  const exprt &callee = expr.op0();
  if(callee.id() == "symbol")
  {
    const symbolt &callee_symbol = lookup(callee.get("identifier"));
    new_symbol.base_name =
      "return_value_" + callee_symbol.base_name.as_string() + "$" + i2string(++temporary_counter);
    new_symbol.mode = callee_symbol.mode;
  }

  assign_to_temporary(new_symbol, expr, guard, dest);
}

void goto_convertt::remove_cpp_new(exprt &expr, guardt &guard, goto_programt &dest,
                                   bool result_is_used)
{
  if(!result_is_used)
  {
    evaluate_unused(expr, guard, dest);
    return;
  }

  symbolt new_symbol;
  new_symbol.base_name = "new_value$" + i2string(++temporary_counter);
  assign_to_temporary(new_symbol, expr, guard, dest);
}

void goto_convertt::remove_temporary_object(exprt &expr, guardt &, goto_programt &dest, bool)
{
  if(expr.operands().size() >= 2)
  {
    err_location(expr);
    throw "temporary_object takes 0 or 1 operands";
  }

  symbolt &tmp_symbol = new_tmp_symbol(expr.type());
  tmp_symbol.mode = expr.get("mode");
  const exprt symbol = symbol_expr(tmp_symbol);

  // The initialisation is not guarded: the object exists whichever
  // branch is taken.
  if(expr.operands().size() == 1)
  {
    code_assignt assignment;
    assignment.lhs() = symbol;
    assignment.rhs().swap(expr.op0());

    goto_programt tmp;
    convert(assignment, tmp);
    dest.destructive_append(tmp);
  }

  if(expr.find("initializer").is_not_nil())
  {
    assert(expr.operands().empty());
    exprt initializer = static_cast<const exprt &>(expr.find("initializer"));
    replace_new_object(symbol, initializer);

    goto_programt tmp;
    convert(to_code(initializer), tmp);
    dest.destructive_append(tmp);
  }

  expr = symbol;
}

void goto_convertt::remove_statement_expression(exprt &expr, guardt &guard, goto_programt &dest,
                                                bool result_is_used)
{
  expect_operands(*this, expr, 1, "statement_expression takes 1 operand");

  if(expr.op0().id() != "code")
  {
    err_location(expr.op0());
    throw "statement_expression takes code as operand";
  }

  codet &code = to_code(expr.op0());

  // a statement expression of type void (its last statement is no
  // expression) gives no value, wherever it stands
  if(expr.type().id() == "empty")
    result_is_used = false;

  exprt last;
  if(result_is_used)
  {
    if(code.get_statement() != "block")
    {
      err_location(code);
      throw "statement_expression expects block";
    }

    if(code.operands().empty())
    {
      err_location(code);
      throw "statement_expression expects non-empty block";
    }

    last.swap(code.operands().back());
    code.operands().pop_back();
  }

  guarded_convert(code, guard, dest);

  if(!result_is_used)
  {
    // the block has run; nothing of it stays in the expression
    expr.make_nil();
    return;
  }

  // an assignment statement last (the type checker makes y = 7; one)
  // gives the assigned value, as the assignment expression would
  if(last.id() == "code" && to_code(last).get_statement() == "assign" &&
     last.operands().size() == 2)
  {
    exprt lhs = last.op0();
    guarded_convert(to_code(last), guard, dest);
    expr.swap(lhs);
    return;
  }

  goto_programt tmp;
  remove_sideeffects(last, guard, tmp, true);
  dest.destructive_append(tmp);

  if(last.id() != "code" || to_code(last).get_statement() != "expression" ||
     last.operands().size() != 1)
  {
    err_location(last);
    throw "statement_expression expects expression as last statement";
  }

  exprt value;
  value.swap(last.op0());
  expr.swap(value);
}

void goto_convertt::remove_gcc_conditional_expression(exprt &expr, guardt &guard,
                                                      goto_programt &dest)
{
  expect_operands(*this, expr, 2, "conditional_expression takes two operands");

  remove_sideeffects(expr.op0(), guard, dest, true);

  // c ?: e is c ? c : e, with c evaluated once
  exprt condition = expr.op0();
  if(condition.type().id() != "bool")
    condition.make_typecast(bool_typet());

  if_exprt conditional(condition, expr.op0(), expr.op1());
  conditional.type() = expr.type();
  conditional.location() = expr.location();

  expr.swap(conditional);
  remove_sideeffects(expr, guard, dest, true);
}

void goto_convertt::replace_new_object(const exprt &object, exprt &dest)
{
  if(dest.id() == "new_object")
  {
    dest = object;
    return;
  }

  for(exprt &op : dest.operands())
    replace_new_object(object, op);
}
