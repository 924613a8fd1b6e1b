/*******************************************************************\
 The boolean-program type checker: statements. Besides checking their
 shapes and expressions it enters local variables and rewrites a few
 statements: one declaration per variable, the rest of a block under
 an enforce, thread starts and reachability labels, assert and assume,
 and vector returns and assignments.
\*******************************************************************/
#include <cassert>

#include <util/config.h>

#include "bp_typecheck.h"
#include "expr2bp.h"

// Checks the statements of a function body and rewrites them in place. typecheck_code() dispatches
// on the kind of statement and is entered again for nested ones, while expressions go to
// typecheck_expr(). A block is restructured before its statements are visited, since the later
// checks expect one variable per declaration and the statements governed by an enforce inside its
// second operand. A local variable enters the symbol table when its declaration is reached, so
// names in earlier statements do not resolve to it.
static typet bool_vector_type(std::size_t width)
{
  typet type("bool-vector");
  type.set("width", static_cast<unsigned long>(width));
  return type;
}

static bool is_statement(const exprt &expr, const char *kind)
{
  return expr.id() == "code" && expr.get("statement") == kind;
}

void bp_typecheckt::split_declarations(codet &block)
{
  exprt::operandst &operands = block.operands();

  for(std::size_t i = 0; i < operands.size();)
  {
    if(!is_statement(operands[i], "decl") || operands[i].operands().size() < 2)
    {
      i++;
      continue;
    }

    exprt declaration;
    // Swapped out first, because the erase below destroys the entry.
    declaration.swap(operands[i]);
    operands.erase(operands.begin() + i);

    // each new declaration goes in front of the one before: they stand
    // in the reverse order of the list as written
    exprt::operandst &variables = declaration.operands();
    for(exprt &variable : variables)
    {
      codet single("decl");
      single.move_to_operands(variable);
      operands.insert(operands.begin() + i, exprt());
      operands[i].swap(single);
    }

    // Steps over the declarations just inserted: a, b, c declared at index 4 become c, b, a at 4
    // to 6, and the walk goes on at 7.
    i += variables.size();
  }
}

void bp_typecheckt::scope_enforce(codet &block)
{
  exprt::operandst &operands = block.operands();

  for(std::size_t i = 0; i < operands.size(); i++)
  {
    if(!is_statement(operands[i], "bp_enforce"))
      continue;

    codet scope("block");
    for(std::size_t j = i + 1; j < operands.size(); j++)
      scope.move_to_operands(operands[j]);
    // Cuts off the entries whose contents now live in the scope.
    operands.resize(i + 1);

    // The second operand is replaced by the scope. An enforce with another number of operands is
    // left as it is, for typecheck_code_enforce() to report.
    if(operands[i].operands().size() == 2)
      operands[i].op1().swap(scope);
    // Later enforces now lie inside the scope and get their turn when that block is checked: s1;
    // enforce e; s2; enforce g; s3 becomes s1; enforce e { s2; enforce g; s3 }, and the inner one
    // is split then.
    return;
  }
}

void bp_typecheckt::single_statement_passes(exprt &statement)
{
  const bool several_declarations =
    is_statement(statement, "decl") && statement.operands().size() >= 2;

  if(!several_declarations && !is_statement(statement, "bp_enforce"))
    return;

  codet block("block");
  block.move_to_operands(statement);
  split_declarations(block);
  scope_enforce(block);

  // A lone enforce comes out as a single statement with an empty block as its scope. Several
  // declarations stay wrapped, so a label before a, b ends up on the block { decl b; decl a }.
  if(block.operands().size() == 1)
  {
    exprt tmp;
    tmp.swap(block.op0());
    statement.swap(tmp);
  }
  else
    statement.swap(block);
}

void bp_typecheckt::typecheck_code_block(codet &code)
{
  split_declarations(code);
  scope_enforce(code);

  for(exprt &statement : code.operands())
  {
    assert(statement.id() == "code");
    typecheck_code(to_code(statement));
  }
}

void bp_typecheckt::typecheck_code_decl(codet &code)
{
  assert(code.operands().size() == 1);
  exprt &variable = code.op0();

  const irep_idt base_name = variable.get("identifier");
  const std::string f = function_name.as_string();

  symbolt symbol;
  symbol.mode = mode;
  // Local x of function f becomes bp::local_var::f::x. The name contains no block, so equal names
  // in different blocks of f stand for one symbol.
  symbol.name = "bp::local_var::" + f + "::" + base_name.as_string();
  symbol.base_name = base_name;
  symbol.pretty_name = f + "::" + base_name.as_string();
  symbol.type = typet("bool");
  symbol.value.make_nil();
  symbol.location.make_nil();
  symbol.is_statevar = true;
  symbol.lvalue = true;

  variable.type() = typet("bool");
  // Must come before the move() below, which takes over the contents of the symbol.
  variable.set("identifier", symbol.name);

  context.move(symbol);
}

void bp_typecheckt::typecheck_code_assign(codet &code)
{
  if(code.operands().size() != 2)
    fail(code, "assign expects two operands");

  exprt &lhs = code.op0();
  exprt &rhs = code.op1();

  if(!lhs.has_operands() || lhs.operands().empty())
    fail(code, "assignment expects arguments");

  for(exprt &op : lhs.operands())
    typecheck_expr(op);

  if(lhs.operands().size() != rhs.operands().size())
    fail(code, "lhs and rhs of assignment must have same number of arguments");

  for(exprt &op : rhs.operands())
    typecheck_expr(op);

  const std::size_t n = lhs.operands().size();

  // A single assignment loses its list wrappers and becomes plain x := e, while a, b := b, a stays
  // a pair of vectors of width 2.
  if(n == 1)
  {
    // The operand goes through a temporary, since a node must not be swapped directly with its own
    // child. Afterwards tmp holds the old list and is cleared before it is used again.
    exprt tmp;
    tmp.swap(lhs.op0());
    lhs.swap(tmp);
    tmp.clear();
    tmp.swap(rhs.op0());
    rhs.swap(tmp);
  }
  else
  {
    // all values are taken before any is assigned
    lhs.id("bool-vector");
    lhs.type() = bool_vector_type(n);
    rhs.id("bool-vector");
    rhs.type() = lhs.type();
  }
}

void bp_typecheckt::typecheck_code_constrain(codet &code)
{
  if(code.operands().size() != 2)
    fail(code, "constrain expects two operands");

  // The statement comes first and the condition second, the reverse of bp_enforce.
  typecheck_code(to_code(code.op0()));
  typecheck_expr(code.op1());
}

void bp_typecheckt::typecheck_code_enforce(codet &code)
{
  if(code.operands().size() != 2)
    fail(code, "enforce expects two operands");

  typecheck_expr(code.op0());
  typecheck_code(to_code(code.op1()));
}

void bp_typecheckt::typecheck_code_abortif(codet &code)
{
  if(code.operands().size() != 1)
    fail(code, "abortif expects one operand");

  typecheck_expr(code.op0());
}

void bp_typecheckt::typecheck_code_ifthenelse(codet &code)
{
  const std::size_t n = code.operands().size();
  if(n != 2 && n != 3)
    fail(code, "if-then-else statement expects two or three operands");

  typecheck_expr(code.op0());
  typecheck_code(to_code(code.op1()));
  if(n == 3)
    typecheck_code(to_code(code.op2()));
}

void bp_typecheckt::typecheck_code_return(codet &code)
{
  exprt::operandst &operands = code.operands();

  // A function of return width 0 accepts only a return without values.
  if(operands.size() != return_width)
    fail(code, "wrong number of return values");

  for(exprt &op : operands)
    typecheck_expr(op);

  // Two or more values are gathered into one operand: return a, b carries a single bool-vector of
  // width 2. A single value stays a plain operand.
  if(return_width >= 2)
  {
    exprt vector("bool-vector", bool_vector_type(return_width));
    vector.operands().swap(operands);
    code.move_to_operands(vector);
  }
}

void bp_typecheckt::typecheck_code_function_call(codet &code)
{
  code_function_callt &call = to_code_function_call(code);

  for(exprt &argument : call.arguments())
    typecheck_expr(argument);

  const std::string name = call.function().get_string("identifier");

  // These two names are caught before the function lookup, so such a call becomes a statement of
  // that kind even if the program defines a function of the same name.
  if(name == "assert" || name == "assume")
  {
    if(call.arguments().size() != 1)
    {
      str << name << " takes one argument";
      fail(code);
    }

    if(call.lhs().is_not_nil())
    {
      str << name << " must not have LHS";
      fail(code);
    }

    // call refers to the same node as code, so the argument is saved before the operands that hold
    // it are cleared.
    exprt argument;
    argument.swap(call.arguments().front());
    code.operands().clear();
    code.set_statement(name);
    code.move_to_operands(argument);
    return;
  }

  const irep_idt full_name = "bp::fkt::" + name;
  call.function().set("identifier", full_name);

  auto s_it = context.symbols.find(full_name);
  if(s_it == context.symbols.end())
  {
    str << "function " << full_name << " not found";
    fail(code);
  }

  const typet function_type = s_it->second.type;
  call.function().type() = function_type;

  exprt &lhs = call.lhs();
  // Without a left-hand side the result is discarded, whatever the return type.
  if(lhs.is_nil())
    return;

  if(lhs.operands().size() == 1)
  {
    exprt tmp;
    tmp.swap(lhs.op0());
    lhs.swap(tmp);
    typecheck_expr(lhs);
  }
  else
  {
    lhs.id("bool-vector");
    lhs.type() = bool_vector_type(lhs.operands().size());
    for(exprt &op : lhs.operands())
      typecheck_expr(op);
  }

  const typet &return_type = static_cast<const typet &>(function_type.find("return_type"));
  // The widths must agree: a, b := f() needs a bool-vector of width 2, and x := f() needs bool.
  if(lhs.type() != return_type)
  {
    str << "type mismatch in assignment:\n"
        << "LHS: " << type2bp(lhs.type()) << "\n"
        << "RHS: " << type2bp(return_type);
    fail(code);
  }
}

void bp_typecheckt::typecheck_code_label(codet &code)
{
  if(code.operands().size() != 1)
    fail(code, "label statement expects one operand");

  single_statement_passes(code.op0());
  // The statement is checked before it is wrapped below, so the added start_thread, block and
  // assert do not pass through the checker and have to be built in their final form.
  typecheck_code(to_code(code.op0()));

  const std::string &label = code.get_string("label");

  if(label.compare(0, 6, "ASYNC_") == 0)
  {
    // the labelled statement runs as a thread of its own
    codet start("start_thread");
    start.move_to_operands(code.op0());
    code.op0().swap(start);
    // Returning here means that an ASYNC_ label is not compared with the reachability option.
    return;
  }

  const std::string target = config.extra_options.get_option("reachability-label");
  if(!target.empty() && target == label)
  {
    // reaching the label violates an assertion
    codet assertion("assert");
    exprt false_expr;
    false_expr.make_false();
    assertion.move_to_operands(false_expr);

    codet block("block");
    // The assertion goes in front so that it is met before the labelled statement: with the option
    // set to L, L: s becomes L: { assert F; s }.
    block.move_to_operands(assertion, code.op0());
    code.op0().swap(block);
  }
}

void bp_typecheckt::typecheck_code_start_thread(codet &code)
{
  if(code.operands().size() != 1)
    fail(code, "start_thread statement expects one operand");

  single_statement_passes(code.op0());
  typecheck_code(to_code(code.op0()));
}

void bp_typecheckt::typecheck_code(codet &code)
{
  assert(code.id() == "code");

  // an error ends the whole check, so the count needs no unwinding
  if(++depth > max_nesting)
  {
    // Level 2000 is still checked and level 2001 is reported, which bounds the recursion and so
    // the stack it uses.
    str << "statements nested too deeply (more than " << max_nesting << " levels)";
    fail(code);
  }

  const irep_idt &statement = code.get_statement();

  if(statement == "label")
    typecheck_code_label(code);
  else if(statement == "ifthenelse")
    typecheck_code_ifthenelse(code);
  else if(statement == "block")
    typecheck_code_block(code);
  else if(statement == "goto")
    typecheck_code_goto(code);
  else if(statement == "bp_constrain")
    typecheck_code_constrain(code);
  else if(statement == "non-deterministic-goto")
    typecheck_code_non_deterministic_goto(code);
  else if(statement == "return")
    typecheck_code_return(code);
  else if(statement == "skip")
  {
  }
  else if(statement == "decl")
    typecheck_code_decl(code);
  else if(statement == "assign")
    typecheck_code_assign(code);
  else if(statement == "bp_enforce")
    typecheck_code_enforce(code);
  else if(statement == "bp_abortif")
    typecheck_code_abortif(code);
  else if(statement == "bp_dead")
    typecheck_code_dead(code);
  else if(statement == "function_call")
    typecheck_code_function_call(code);
  else if(statement == "end_thread" || statement == "sync" || statement == "atomic_begin" ||
          statement == "atomic_end")
  {
  }
  else if(statement == "start_thread")
    typecheck_code_start_thread(code);
  else
  {
    str << "bp_typecheckt: unexpected statement: " << code.to_string() << std::endl;
    throw 0;
  }

  // Sibling statements start from the same depth again, so the limit applies to nesting and not to
  // the number of statements.
  depth--;
}
