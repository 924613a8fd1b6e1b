/*******************************************************************\
 The goto converter's simple statements: declarations, assignments,
 assertions and assumptions, expression statements and side effects
 used as statements, returns, threads and atomic sections, the
 statements of boolean programs and object deletion.
\*******************************************************************/
#include <cassert>

#include <ansi-c/c_types.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include "goto_convert_class.h"

namespace
{

// a statement without operands: anything else is reported
void expect_no_operands(goto_convertt &converter, const codet &code, const char *message)
{
  if(!code.operands().empty())
  {
    // err_location runs first so that the position of the statement is recorded before the throw,
    // because the thrown text carries no location.
    converter.err_location(code);
    throw message;
  }
}

// the operator of each compound assignment
const irep_idt &compound_operator(const irep_idt &statement)
{
  static const std::map<irep_idt, irep_idt> operators = {{"assign+", "+"},
                                                         {"assign-", "-"},
                                                         {"assign*", "*"},
                                                         {"assign_div", "/"},
                                                         {"assign_mod", "mod"},
                                                         {"assign_shl", "shl"},
                                                         {"assign_ashr", "ashr"},
                                                         {"assign_lshr", "lshr"},
                                                         {"assign_bitand", "bitand"},
                                                         {"assign_bitxor", "bitxor"},
                                                         {"assign_bitor", "bitor"}};

  // A statement missing from the table yields this empty id, which convert_sideeffect tests to
  // tell compound assignments from other side effects. It is static, like the table, because the
  // function returns a reference that the caller keeps.
  static const irep_idt none;
  std::map<irep_idt, irep_idt>::const_iterator o = operators.find(statement);
  return o == operators.end() ? none : o->second;
}

} // namespace

void goto_convertt::convert_skip(const codet &code, goto_programt &dest)
{
  copy(code, SKIP, dest);
}

void goto_convertt::convert_specc_notify(const codet &code, goto_programt &dest)
{
  copy(code, OTHER, dest);
}

void goto_convertt::convert_specc_wait(const codet &code, goto_programt &dest)
{
  copy(code, OTHER, dest);
}

void goto_convertt::convert_specc_par(const codet &code, goto_programt &dest)
{
  copy(code, OTHER, dest);
}

void goto_convertt::convert_atomic_begin(const codet &code, goto_programt &dest)
{
  expect_no_operands(*this, code, "atomic_begin expects no operands");
  copy(code, ATOMIC_BEGIN, dest);
}

void goto_convertt::convert_atomic_end(const codet &code, goto_programt &dest)
{
  expect_no_operands(*this, code, "atomic_end expects no operands");
  copy(code, ATOMIC_END, dest);
}

void goto_convertt::convert_end_thread(const codet &code, goto_programt &dest)
{
  expect_no_operands(*this, code, "end_thread expects no operands");
  copy(code, END_THREAD, dest);
}

// Relies on copy appending exactly at the end of dest: the event name is written to the last
// instruction, so nothing may be added between the two steps.
void goto_convertt::convert_sync(const codet &code, goto_programt &dest)
{
  expect_no_operands(*this, code, "sync expects no operands");
  copy(code, SYNC, dest);
  dest.instructions.back().event = code.get("event");
}

void goto_convertt::convert_cpp_delete(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "cpp_delete statement takes one operand";
  }

  // Works on a copy because remove_sideeffects rewrites the operand in place and code is const.
  // What the operand has to evaluate first lands in dest ahead of the deletion itself.
  codet tmp = code;
  remove_sideeffects(tmp.op0(), dest);
  copy(tmp, OTHER, dest);
}

// Turns a declaration into at most three parts, in this order: the side effects of the
// initializer, the declaration without its initializer, and an assignment of the cleaned
// initializer. With one operand only the declaration is emitted.
void goto_convertt::convert_decl(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1 && code.operands().size() != 2)
  {
    err_location(code);
    throw "decl statement takes one or two operands";
  }

  const exprt &op0 = code.op0();
  if(op0.id() != "symbol")
  {
    err_location(op0);
    throw "decl statement expects symbol as first operand";
  }

  const symbolt &symbol = lookup(op0.get("identifier"));
  // Objects with static lifetime and function declarations produce no instructions here, and an
  // initializer on them is dropped at this point too.
  if(symbol.static_lifetime || symbol.type.id() == "code")
    return;

  if(code.operands().size() == 1)
  {
    copy(code, OTHER, dest);
    return;
  }

  exprt initializer = code.op1();

  codet declaration = code;
  // Cuts the initializer off the copy, since the value is stored by the separate ASSIGN below; op0
  // still refers to the untouched original.
  declaration.operands().resize(1);

  goto_programt tmp;
  remove_sideeffects(initializer, tmp);
  dest.destructive_append(tmp);

  copy(declaration, OTHER, dest);

  code_assignt assignment(op0, initializer);
  assignment.location() = code.location();
  copy(assignment, ASSIGN, dest);
}

// Side effects of the left side are emitted before those of the right. A call or a C++ new on the
// right is handed over together with lhs, so that its result is stored directly by the helper;
// other right sides are reduced to a plain expression and end in one ASSIGN.
void goto_convertt::convert_assign(const code_assignt &code, goto_programt &dest)
{
  if(code.operands().size() != 2)
  {
    err_location(code);
    throw "assignment statement takes two operands";
  }

  exprt lhs = code.lhs();
  exprt rhs = code.rhs();

  remove_sideeffects(lhs, dest);

  if(rhs.id() == "sideeffect" && rhs.get("statement") == "function_call")
  {
    if(rhs.operands().size() != 2)
    {
      err_location(rhs);
      throw "function_call sideeffect takes two operands";
    }

    // Operand 0 is the called function and operand 1 holds the arguments as its own operands. Only
    // these are cleaned, not rhs as a whole, because the call itself must survive for
    // do_function_call.
    for(exprt &op : rhs.operands())
      remove_sideeffects(op, dest);

    do_function_call(lhs, rhs.op0(), rhs.op1().operands(), dest);
    return;
  }

  if(rhs.id() == "sideeffect" &&
     (rhs.get("statement") == "cpp_new" || rhs.get("statement") == "cpp_new[]"))
  {
    for(exprt &op : rhs.operands())
      remove_sideeffects(op, dest);

    do_cpp_new(lhs, rhs, dest);
    return;
  }

  remove_sideeffects(rhs, dest);

  // (T)x=e is assigned as x=(T)e
  if(lhs.id() == "typecast")
  {
    assert(lhs.operands().size() == 1);
    exprt cast;
    // The swaps reuse the cast node: it takes over lhs, gives up its operand x as the new lhs,
    // then receives rhs as operand and becomes the new rhs. The order matters, as x has to leave
    // the node before rhs goes in.
    cast.swap(lhs);
    lhs.swap(cast.op0());
    cast.op0().swap(rhs);
    rhs.swap(cast);
  }

  // Starting from a copy of code keeps its location and other attributes; only the two operands
  // are replaced.
  codet assignment = code;
  assignment.op0().swap(lhs);
  assignment.op1().swap(rhs);
  copy(assignment, ASSIGN, dest);
}

// Relabels the statement as an assignment and sends it back through convert, so initialisation has
// no separate lowering here.
void goto_convertt::convert_init(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 2)
  {
    err_location(code);
    throw "init statement takes two operands";
  }

  codet assignment = code;
  assignment.set_statement("assign");
  convert(assignment, dest);
}

void goto_convertt::convert_assert(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "assert statement takes one operand";
  }

  exprt cond = code.op0();
  // Done before the option is tested, so the side effects of the condition stay in the program
  // even when assertions are switched off.
  remove_sideeffects(cond, dest);

  if(!options.get_bool_option("assertions"))
    return;

  goto_programt::targett t = dest.add_instruction();
  t->make_assertion(cond);
  t->location = code.location();
  t->location.set_property("assertion");
  t->location.set("user-provided", true);
}

void goto_convertt::convert_assume(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "assume statement takes one operand";
  }

  exprt cond = code.op0();
  remove_sideeffects(cond, dest);

  goto_programt::targett t = dest.add_instruction();
  t->make_assumption(cond);
  t->location = code.location();
}

// Aborting if c holds is expressed as asserting not c. Side effects are removed before the
// negation, and the "assertions" option is not consulted, unlike in convert_assert.
void goto_convertt::convert_bp_abortif(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "bp_abortif expects one argument";
  }

  exprt cond = code.op0();
  remove_sideeffects(cond, dest);
  cond.make_not();

  goto_programt::targett t = dest.add_instruction();
  t->make_assertion(cond);
  t->location = code.location();
}

// Assumes the constraint in the current state, then converts the enclosed statement and attaches
// the constraint, rewritten by make_next_state, to the assignments this produced. The result is
// the assumption followed by the constrained statement.
void goto_convertt::convert_bp_enforce(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 2)
  {
    err_location(code);
    error("bp_enfroce expects two arguments");
    throw 0;
  }

  exprt constraint = code.op0();
  remove_sideeffects(constraint, dest);

  goto_programt::targett assumption = dest.add_instruction();
  assumption->make_assumption(constraint);
  assumption->location = code.location();

  // A separate program keeps the loop below confined to the instructions of the enclosed
  // statement; assignments already in dest must not be constrained.
  goto_programt tmp;
  convert(to_code(code.op1()), tmp);

  // A constraint that is literally true restricts nothing, so the assignments are left as they
  // are.
  if(!constraint.is_true())
  {
    exprt next_state = constraint;
    make_next_state(next_state);

    for(goto_programt::instructiont &i : tmp.instructions)
    {
      if(i.is_assign())
      {
        assert(i.code.get_statement() == "assign");
        codet constrained("bp_constrain");
        constrained.reserve_operands(2);
        // Moves the assignment into operand 0 and the constraint into operand 1. The instruction
        // type has to change along with the code, since it is no longer a plain assignment.
        constrained.move_to_operands(i.code);
        constrained.copy_to_operands(next_state);
        i.type = OTHER;
        i.code.swap(constrained);
      }
      else if(i.is_other() && i.code.get_statement() == "bp_constrain")
      {
        assert(i.code.operands().size() == 2);
        // An assignment already wrapped, as by a nested enforce, gets no second wrapper: with
        // inner constraint a and outer constraint b its operand 1 becomes a and b.
        i.code.op1() = gen_and(i.code.op1(), next_state);
      }
    }
  }

  dest.destructive_append(tmp);
}

// For a body given as a block the layout is START_THREAD, body, END_THREAD, SKIP, with
// START_THREAD targeting the SKIP. END_THREAD keeps the thread that runs the body from falling
// through into the code after it.
void goto_convertt::convert_start_thread(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "start_thread expects one operand";
  }

  goto_programt::targett start = dest.add_instruction(START_THREAD);
  start->location = code.location();

  const codet &body = to_code(code.op0());

  if(body.get_statement() == "goto")
  {
    // the thread starts at a label, found by finish_gotos
    start->code.set("destination", body.get("destination"));
    targets.pending_gotos.insert(start);
    return;
  }

  goto_programt tmp;
  convert(body, tmp);
  tmp.add_instruction(END_THREAD);
  dest.destructive_append(tmp);

  goto_programt::targett resume = dest.add_instruction(SKIP);
  // The target can be set only now, because the instruction it points to does not exist until the
  // body has been appended.
  start->targets.push_back(resume);
}

void goto_convertt::convert_expression(const codet &code, goto_programt &dest)
{
  if(code.operands().size() != 1)
  {
    err_location(code);
    throw "expression statement takes one operand";
  }

  exprt expr = code.op0();

  if(expr.id() != "sideeffect")
  {
    // The false argument marks the value as unused. If nothing remains afterwards the expression
    // becomes nil and no instruction is emitted for it.
    remove_sideeffects(expr, dest, false);
    if(expr.is_not_nil())
    {
      codet statement = code;
      statement.op0().swap(expr);
      copy(statement, OTHER, dest);
    }
    return;
  }

  // The operands are cleaned before convert_sideeffect because it may use the target twice. For
  // a[i++] += 2 the increment is emitted once here, and the assignment then reads and writes the
  // same cleaned element.
  for(exprt &op : expr.operands())
    remove_sideeffects(op, dest);

  goto_programt tmp;
  convert_sideeffect(expr, tmp);
  dest.destructive_append(tmp);
}

// Builds the value x op 1 without emitting anything; op is "+" or "-". The constant one has the
// type of x for numbers and the index type for pointers, so that p + 1 moves by one element.
exprt goto_convertt::increment_value(const exprt &x, const irep_idt &op)
{
  const typet &type = ns.follow(x.type());

  if(type.id() == "bool" || type.id() == "c_enum" || type.id() == "incomplete_c_enum")
  {
    // computed in int and cast back
    exprt sum = gen_binary(op, int_type(), typecast_exprt(x, int_type()), gen_one(int_type()));
    return typecast_exprt(sum, type);
  }

  exprt one;
  if(type.id() == "pointer")
    one = gen_one(index_type());
  else if(is_number(type))
    one = gen_one(type);

  // Types outside the cases above leave one with an empty id, and gen_one may give nil; both mean
  // that no step can be built.
  if(one.is_nil() || one.id().empty())
  {
    err_location(x);
    throw "no constant one of type " + type.to_string();
  }

  return gen_binary(op, x.type(), x, one);
}

// Lowers a side effect whose value is not needed. Increments and compound assignments are
// rewritten as ordinary assignments and passed to convert, so x++ and ++x give the same code. The
// expression may be changed in place, so callers must pass one they can give up.
void goto_convertt::convert_sideeffect(exprt &expr, goto_programt &dest)
{
  const irep_idt &statement = expr.get("statement");

  const bool increment = statement == "postincrement" || statement == "preincrement";
  const bool decrement = statement == "postdecrement" || statement == "predecrement";
  const irep_idt &compound = compound_operator(statement);

  if(increment || decrement)
  {
    if(expr.operands().size() != 1)
    {
      err_location(expr);
      // The text goes into str because the thrown 0 carries no message.
      str << statement << " takes one argument";
      throw 0;
    }

    code_assignt assignment(expr.op0(), increment_value(expr.op0(), increment ? "+" : "-"));
    assignment.location() = expr.location();
    convert(assignment, dest);
  }
  else if(!compound.empty())
  {
    if(expr.operands().size() != 2)
    {
      err_location(expr);
      str << statement << " takes two arguments";
      throw 0;
    }

    const exprt &x = expr.op0();
    const typet &x_type = ns.follow(x.type());
    const typet &operand_type = ns.follow(expr.op1().type());
    exprt value;
    if(x_type.id() == "bool")
    {
      // Computed in int and cast back: for a true x, x += 1 gives 1 + 1 = 2, which converts to
      // true again.
      value = gen_binary(compound, int_type(), typecast_exprt(x, int_type()),
                         typecast_exprt(expr.op1(), int_type()));
      value = typecast_exprt(value, x.type());
    }
    else if(operand_type != x_type &&
            (is_number(x_type) || x_type.id() == "c_enum" || x_type.id() == "incomplete_c_enum") &&
            is_number(operand_type) && compound != "shl" && compound != "ashr" &&
            compound != "lshr")
    {
      // computed in the common type the type checker left the operand in
      // (a quotient, a remainder, a floating-point result), then converted;
      // a pointer plus or minus an integer stays pointer arithmetic in
      // elements
      const typet &common = expr.op1().type();
      // For an int x of 7, x *= 0.5 is computed as 7.0 * 0.5 = 3.5 and then converted to 3.
      // Converting the operand to int first would give 7 * 0 = 0.
      value = gen_binary(compound, common, typecast_exprt(x, common), expr.op1());
      value = typecast_exprt(value, x.type());
    }
    else
      value = gen_binary(compound, x.type(), x, expr.op1());

    code_assignt assignment(x, value);
    assignment.location() = expr.location();
    convert(assignment, dest);
  }
  else if(statement == "assign" || statement == "cpp_delete" || statement == "cpp_delete[]")
  {
    // the side effect is the statement itself
    expr.id("code");
    // Only the id changes; the statement name and operands stay, so convert can dispatch on the
    // same name.
    convert(to_code(expr), dest);
  }
  else if(statement == "function_call")
  {
    if(expr.operands().size() != 2)
    {
      err_location(expr);
      str << "function_call sideeffect takes two arguments, but got " << expr.operands().size();
      throw 0;
    }

    code_function_callt call;
    call.function() = expr.op0();
    call.arguments() = expr.op1().operands();
    call.location() = expr.location();
    convert_function_call(call, dest);
  }
  else if(statement == "statement_expression")
  {
    if(expr.operands().size() != 1)
    {
      err_location(expr);
      str << "statement_expression sideeffect takes one argument";
      throw 0;
    }

    convert(to_code(expr.op0()), dest);
  }
  else if(statement == "gcc_conditional_expression" || statement == "temporary_object" ||
          statement == "va_arg")
    remove_sideeffects(expr, dest, false);
  else
  {
    err_location(expr);
    str << "sideeffect " << statement << " not supported";
    throw 0;
  }
}

// Emits the side effects of the value, then one RETURN holding the cleaned value. It needs
// targets.return_set, and whether a value is required comes from targets.has_return_value.
void goto_convertt::convert_return(const code_returnt &code, goto_programt &dest)
{
  if(!targets.return_set)
  {
    err_location(code);
    throw "return without target";
  }

  if(code.operands().size() > 1)
  {
    err_location(code);
    throw "return takes none or one operand";
  }

  code_returnt result = code;

  if(result.has_return_value())
  {
    goto_programt tmp;
    remove_sideeffects(result.return_value(), tmp);
    dest.destructive_append(tmp);
  }

  if(targets.has_return_value)
  {
    if(!result.has_return_value())
    {
      err_location(code);
      throw "function must return value";
    }
  }
  else if(result.has_return_value() && result.return_value().type().id() != "empty")
  {
    err_location(code);
    throw "function must not return value";
  }

  goto_programt::targett t = dest.add_instruction(RETURN);
  t->code = result;
  t->location = result.location();
}

// Strips casts recursively, then accepts only the address of an indexed string literal, the form
// &"abc"[0] that an array takes when it decays to a pointer. The returned reference points into
// expr and is valid only while expr is.
const irep_idt &goto_convertt::get_string_constant(const exprt &expr)
{
  if(expr.id() == "typecast" && expr.operands().size() == 1)
    return get_string_constant(expr.op0());

  if(expr.id() == "address_of" && expr.operands().size() == 1 && expr.op0().id() == "index" &&
     expr.op0().operands().size() == 2 && expr.op0().op0().id() == "string-constant")
    return expr.op0().op0().get("value");

  err_location(expr);
  str << "expected string constant, but got: " << expr.pretty() << '\n';
  throw 0;
}

// Collects the event names of an expression into a flat set. The and/or structure is lost: a || (b
// && a) yields just a and b. The set is added to, not cleared.
void goto_convertt::convert_specc_event(const exprt &expr, std::set<irep_idt> &events)
{
  if(expr.id() == "or" || expr.id() == "and")
  {
    for(const exprt &op : expr.operands())
      convert_specc_event(op, events);
  }
  else if(expr.id() == "specc_event")
  {
    std::string name = expr.get_string("identifier");
    // The prefix is 7 characters long, so "specc::e" becomes "e". compare stops at the end of a
    // shorter name, which then does not match and is kept whole.
    if(name.compare(0, 7, "specc::") == 0)
      name.erase(0, 7);
    events.insert(name);
  }
  else
    throw "convert_convert_event got " + expr.id_string();
}
