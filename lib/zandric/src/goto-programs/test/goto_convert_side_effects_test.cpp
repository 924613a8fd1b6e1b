// The goto converter's simple statements and side-effect removal: the
// instructions of declarations, assignments, assertions, increments,
// calls and conditional operators, the temporaries they make, and the
// errors on side effects that cannot be removed.
#include "convert_fixture.h"

namespace
{

class SideEffectTest: public ConvertTest
{
protected:
  void SetUp() override
  {
    ConvertTest::SetUp();
    function("t", bool_typet());
  }

  // the listing of y=rhs
  std::string assign_y(const exprt &rhs) { return convert(assign(var("y"), rhs)); }

  // the listing of lhs=rhs by a converter of its own, whose temporaries
  // are numbered from 1
  std::string fresh_listing(const exprt &lhs, const exprt &rhs)
  {
    contextt scratch = context;
    test_convertt fresh(scratch, options, handler);
    goto_programt program;
    fresh.convert(assign(lhs, rhs), program);
    return listing(program);
  }

  static bool has_sideeffect(const goto_programt &program)
  {
    for(const auto &i : program.instructions)
      if(goto_convertt::has_sideeffect(i.code) || goto_convertt::has_sideeffect(i.guard))
        return true;
    return false;
  }
};

TEST_F(SideEffectTest, ValuesOfSideEffects)
{
  const exprt x = var("x");
  const codet statements = block({assign(x, num(1)), expression(op("+", x, num(1)))});
  exprt comma("comma", int_type());
  comma.copy_to_operands(call("f"), call("g"));

  struct
  {
    exprt rhs;
    const char *listing;
  } cases[] = {
    // the old value is saved before the increment
    {side_effect("postincrement", {x}),
     "goto_convertt::tmp$1 := x\nx := +(x, 1)\ny := goto_convertt::tmp$1\n"},
    {side_effect("predecrement", {x}), "x := -(x, 1)\ny := x\n"},
    {side_effect("assign", {x, num(3)}), "x := 3\ny := x\n"},
    {side_effect("assign*", {x, num(3)}), "x := *(x, 3)\ny := x\n"},
    {op("+", call("f"), num(1)),
     "CALL goto_convertt::return_value_f$1 := f()\ny := +(goto_convertt::return_value_f$1, 1)\n"},
    // only the last value of a comma expression is used: the calls
    // before it get no temporary
    {comma,
     "CALL f()\nCALL goto_convertt::return_value_g$1 := g()\ny := "
     "goto_convertt::return_value_g$1\n"},
    {side_effect("statement_expression", {statements}), "x := 1\ny := +(x, 1)\n"},
    // an assignment statement last gives the assigned value (the block
    // before it is empty)
    {side_effect("statement_expression", {block({assign(x, num(1))})}), "SKIP\nx := 1\ny := x\n"},
    // the side effects of the block's statements run in their order
    {side_effect(
       "statement_expression",
       {block({assign(x, num(1)), expression(side_effect("postincrement", {x})), expression(x)})}),
     "x := 1\nx := +(x, 1)\ny := x\n"},
    // c ?: e evaluates c once
    {side_effect("gcc_conditional_expression", {side_effect("postincrement", {x}), var("z")}),
     "goto_convertt::tmp$1 := x\nx := +(x, 1)\n"
     "y := if(typecast(goto_convertt::tmp$1), goto_convertt::tmp$1, z)\n"},
    // a non-deterministic value stays where it is
    {op("+", side_effect("nondet", {}), num(1)), "y := +(nondet(), 1)\n"},
  };

  for(const auto &c : cases)
  {
    contextt scratch = context;
    test_convertt fresh(scratch, options, handler);
    goto_programt program;
    fresh.convert(assign(var("y"), c.rhs), program);
    EXPECT_EQ(listing(program), c.listing) << text(c.rhs);
  }
}

TEST_F(SideEffectTest, ShortCircuit)
{
  const exprt a = boolean("a"), p = boolean("p");

  // a || t(): a is saved, and the call runs only when a does not hold
  EXPECT_EQ(convert(assign(boolean("r"), op("or", a, call("t"), bool_typet()))),
            "goto_convertt::tmp$1 := a\n"
            "IF not(not(a)) GOTO 3\n"
            "CALL goto_convertt::return_value_t$2 := t()\n"
            "SKIP\n"
            "r := or(goto_convertt::tmp$1, goto_convertt::return_value_t$2)\n");

  // c ? f() : g(): the condition is saved once, each call runs under its
  // case
  EXPECT_EQ(assign_y(if_exprt(p, call("f"), call("g"))),
            "goto_convertt::tmp$3 := p\n"
            "IF not(goto_convertt::tmp$3) GOTO 3\n"
            "CALL goto_convertt::return_value_f$4 := f()\n"
            "SKIP\n"
            "IF not(not(goto_convertt::tmp$3)) GOTO 6\n"
            "CALL goto_convertt::return_value_g$5 := g()\n"
            "SKIP\n"
            "y := if(goto_convertt::tmp$3, goto_convertt::return_value_f$4, "
            "goto_convertt::return_value_g$5)\n");

  // a && t() is taken apart as a conditional
  EXPECT_EQ(
    convert(assign(boolean("r"), op("and", a, call("t"), bool_typet()))),
    "goto_convertt::tmp$6 := a\n"
    "IF not(goto_convertt::tmp$6) GOTO 3\n"
    "CALL goto_convertt::return_value_t$7 := t()\n"
    "SKIP\n"
    "r := if(goto_convertt::tmp$6, if(goto_convertt::return_value_t$7, true, false), false)\n");

  // without side effects && and || stay as they are
  exprt plain = op("and", a, op("or", p, boolean("q"), bool_typet()), bool_typet());
  EXPECT_EQ(convert(assign(boolean("r"), plain)), "r := and(a, or(p, q))\n");
}

TEST_F(SideEffectTest, Errors)
{
  const exprt x = var("x");

  struct
  {
    exprt rhs;
    const char *message;
  } cases[] = {
    {op("+", side_effect("prob", {}), num(1)), "cannot remove side effect (prob)"},
    {op("or", x, side_effect("postincrement", {x}), bool_typet()),
     nullptr}, // the message names the operand's tree
    {side_effect("postincrement", {}), "postincrement/postdecrement must have one operand"},
    {side_effect("assign", {x}), "assignment must have two operands"},
    {op("+",
        side_effect("function_call", {symbol_exprt("nowhere", code_typet()), exprt("arguments")}),
        num(1)),
     "failed to find symbol nowhere"},
    {side_effect("statement_expression", {block({})}),
     "statement_expression expects non-empty block"},
    {side_effect("statement_expression", {block({assign(x, num(1)), decl("w", int_type())})}),
     "statement_expression expects expression as last statement"},
  };

  for(const auto &c : cases)
  {
    std::string message = error_of(assign(var("y"), c.rhs));
    if(c.message)
      EXPECT_EQ(message, c.message) << text(c.rhs);
    else
      EXPECT_EQ(message.rfind("or takes Boolean operands only, but got ", 0), 0u) << message;
  }
}

TEST_F(SideEffectTest, UnusedValues)
{
  const exprt x = var("x");

  // a statement expression whose value is dropped leaves nothing behind
  goto_programt program;
  codet statements = block({assign(x, num(1))});
  converter.convert(
    expression(typecast_exprt(side_effect("statement_expression", {statements}), empty_typet())),
    program);
  EXPECT_FALSE(has_sideeffect(program)) << listing(program);
  EXPECT_EQ(program.instructions.front().code, assign(x, num(1)));

  // a statement expression of type void has no value to take, also where
  // the value would be used, and a ?: of type void runs its branches for
  // their effects: t() under c, the block under !c, without temporaries
  const codet void_block = block({assign(x, num(1))});
  const exprt void_statements = side_effect("statement_expression", {void_block}, empty_typet());
  EXPECT_EQ(convert(expression(typecast_exprt(void_statements, empty_typet()))), "x := 1\n");
  exprt used = void_statements;
  goto_programt used_program;
  converter.remove_sideeffects(used, used_program, true);
  EXPECT_EQ(listing(used_program), "x := 1\n");
  EXPECT_TRUE(used.is_nil());

  exprt conditional("if", empty_typet());
  conditional.copy_to_operands(boolean("c"), call("t"), void_statements);
  EXPECT_EQ(convert(expression(conditional)),
            "goto_convertt::tmp$1 := c\n"
            "IF not(goto_convertt::tmp$1) GOTO 3\n"
            "CALL t()\n"
            "SKIP\n"
            "IF not(not(goto_convertt::tmp$1)) GOTO 6\n"
            "x := 1\n"
            "SKIP\n");

  // x++ and a call whose values are dropped make no temporary
  exprt comma("comma", int_type());
  comma.copy_to_operands(side_effect("postincrement", {x}), x);
  EXPECT_EQ(convert(expression(comma)), "x := +(x, 1)\nexpression(x)\n");
  EXPECT_TRUE(converter.tmp_symbols.empty());
}

TEST_F(SideEffectTest, SideEffectStatements)
{
  symbolt &flag = variable("bflag", bool_typet());
  symbolt &pointer = variable("ptr", pointer_typet(int_type()));
  const exprt x = var("x");

  struct
  {
    exprt expr;
    const char *listing;
  } cases[] = {
    {side_effect("postincrement", {x}), "x := +(x, 1)\n"},
    // a pointer moves by one of the index type, a _Bool is counted in int
    {side_effect("preincrement", {symbol_expr(pointer)}), "ptr := +(ptr, 1)\n"},
    {side_effect("postdecrement", {symbol_expr(flag)}),
     "bflag := typecast(-(typecast(bflag), 1))\n"},
    {side_effect("assign+", {symbol_expr(flag), x}),
     "bflag := typecast(+(typecast(bflag), typecast(x)))\n"},
    {side_effect("assign_shl", {x, num(2)}), "x := shl(x, 2)\n"},
    {side_effect("function_call", {symbol_exprt("f", code_typet()), exprt("arguments")}),
     "CALL f()\n"},
  };

  for(const auto &c : cases)
    EXPECT_EQ(convert(expression(c.expr)), c.listing) << text(c.expr);

  // the one of a pointer is of the index type, x's type stays the sum's
  goto_programt program;
  converter.convert(expression(side_effect("preincrement", {symbol_expr(pointer)})), program);
  const exprt &sum = program.instructions.front().code.op1();
  EXPECT_EQ(sum.type(), pointer.type);
  EXPECT_EQ(sum.op1().type(), index_type());

  EXPECT_EQ(error_of(expression(side_effect("nondet", {}))), "sideeffect nondet not supported");
  EXPECT_EQ(error_of(expression(side_effect("postincrement", {}))),
            "postincrement takes one argument");
  EXPECT_EQ(error_of(expression(side_effect("preincrement", {var("s", struct_typet())}))),
            "no constant one of type " + struct_typet().to_string());
}

TEST_F(SideEffectTest, Declarations)
{
  variable("l", int_type());
  variable("s", int_type(), true);

  // int l=f(); calls f into a temporary, declares l, assigns
  EXPECT_EQ(
    convert(statement("decl", {var("l"), call("f")})),
    "CALL goto_convertt::return_value_f$1 := f()\ndecl(l)\nl := goto_convertt::return_value_f$1\n");
  EXPECT_EQ(convert(statement("decl", {var("s"), num(1)})), "SKIP\n");
  EXPECT_EQ(convert(decl("f", code_typet())), "SKIP\n");

  EXPECT_EQ(error_of(statement("decl", {var("undeclared")})), "failed to find symbol undeclared");
  EXPECT_EQ(error_of(statement("decl", {num(1)})),
            "decl statement expects symbol as first operand");
}

TEST_F(SideEffectTest, Assignments)
{
  // (T)x=e is assigned as x=(T)e
  EXPECT_EQ(convert(assign(typecast_exprt(var("x"), uint_type()), var("z"))), "x := typecast(z)\n");
  // an assignment from a call is the call
  EXPECT_EQ(convert(assign(var("x"), call("f", {side_effect("postincrement", {var("z")})}))),
            "goto_convertt::tmp$1 := z\nz := +(z, 1)\nCALL x := f(goto_convertt::tmp$1)\n");
  EXPECT_EQ(convert(statement("init", {var("x"), num(4)})), "x := 4\n");
  EXPECT_EQ(error_of(statement("assign", {var("x")})), "assignment statement takes two operands");
}

TEST_F(SideEffectTest, AssertionsAndAssumptions)
{
  const codet check = at(
    statement("assert", {op("=", side_effect("postincrement", {var("x")}), num(0), bool_typet())}),
    6);

  // without "assertions" only the side effects remain
  EXPECT_EQ(convert(check), "goto_convertt::tmp$1 := x\nx := +(x, 1)\n");

  options.set_option("assertions", true);
  goto_programt program;
  converter.convert(check, program);
  EXPECT_EQ(listing(program),
            "goto_convertt::tmp$2 := x\nx := +(x, 1)\nASSERT =(goto_convertt::tmp$2, 0)\n");
  const locationt &l = program.instructions.back().location;
  EXPECT_EQ(l.get_line(), "6");
  EXPECT_EQ(l.get_property(), "assertion");
  EXPECT_EQ(l.get("user-provided"), "1");

  EXPECT_EQ(convert(statement("assume", {boolean("p")})), "ASSUME p\n");
  EXPECT_EQ(convert(statement("bp_abortif", {boolean("p")})), "ASSERT not(p)\n");
}

TEST_F(SideEffectTest, BooleanProgramEnforce)
{
  // enforce c in { x=e; } constrains the assignment by c over the next state
  EXPECT_EQ(convert(statement("bp_enforce", {boolean("p"), block({assign(var("x"), num(1))})})),
            "ASSUME p\nbp_constrain(assign(x, 1), next_symbol())\n");
  // with c true the body stays as it is
  EXPECT_EQ(convert(statement("bp_enforce", {true_exprt(), block({assign(var("x"), num(1))})})),
            "ASSUME true\nx := 1\n");

  // this error is sent at once
  EXPECT_EQ(error_of(statement("bp_enforce", {boolean("p")})), "");
  EXPECT_EQ(handler.count(1, "bp_enfroce expects two arguments"), 1u);
}

TEST_F(SideEffectTest, ConditionalCallee)
{
  exprt callee("if", code_typet());
  exprt null_object("NULL-object", code_typet());
  callee.copy_to_operands(boolean("p"), symbol_exprt("f", code_typet()), null_object);

  goto_programt program;
  converter.do_function_call(var("x"), callee, {num(1)}, program);
  EXPECT_EQ(listing(program), "IF not(p) GOTO 3\nCALL x := f(1)\nGOTO 4\nSKIP\nSKIP\n");

  exprt not_a_function = var("y");
  EXPECT_EQ(
    error_of(expression(side_effect("function_call", {not_a_function, exprt("arguments")}))),
    "error: function `y' type mismatch: expected code");
  exprt invalid = symbol_exprt("missing", code_typet());
  EXPECT_EQ(error_of(expression(side_effect("function_call", {invalid, exprt("arguments")}))),
            "error: function `missing' not found");
  invalid.set("#invalid_object", true);
  EXPECT_EQ(convert(expression(side_effect("function_call", {invalid, exprt("arguments")}))),
            "SKIP\n");
  EXPECT_EQ(error_of(expression(side_effect("function_call", {num(1), exprt("arguments")}))),
            "unexpected function argument: constant");
}

TEST_F(SideEffectTest, New)
{
  const typet pointer = pointer_typet(int_type());
  variable("ptr", pointer);

  exprt allocation = side_effect("cpp_new", {}, pointer);
  allocation.add("initializer") = assign(exprt("new_object", int_type()), num(7));

  EXPECT_EQ(convert(assign(var("ptr", pointer), allocation)),
            "ptr := cpp_new()\n"
            "ASSUME not(valid_object(ptr))\n"
            "dynamic_size(ptr) := 1\n"
            "valid_object(ptr) := true\n"
            "dereference(ptr) := 7\n");

  // the initialiser of an array new is dropped; the count is its size
  exprt array = side_effect("cpp_new[]", {}, pointer);
  array.add("initializer") = assign(exprt("new_object", int_type()), num(7));
  array.add("size") = num(3);
  EXPECT_EQ(convert(assign(var("ptr", pointer), array)),
            "ptr := cpp_new[]()\n"
            "ASSUME not(valid_object(ptr))\n"
            "dynamic_size(ptr) := typecast(3)\n"
            "valid_object(ptr) := true\n");
}

TEST_F(SideEffectTest, Threads)
{
  EXPECT_EQ(convert(statement("start_thread", {assign(var("x"), num(1))})),
            "START_THREAD GOTO 3\nx := 1\nEND_THREAD\nSKIP\n");

  goto_programt program;
  codet sync("sync");
  sync.set("event", "e1");
  converter.convert(sync, program);
  EXPECT_EQ(program.instructions.front().type, SYNC);
  EXPECT_EQ(program.instructions.front().event, "e1");

  EXPECT_EQ(error_of(statement("atomic_begin", {var("x")})), "atomic_begin expects no operands");
}

TEST_F(SideEffectTest, StringConstants)
{
  exprt text("string-constant", typet("array"));
  text.set("value", "abc");
  exprt element("index", int_type());
  element.copy_to_operands(text, num(0));
  exprt address("address_of", pointer_typet(int_type()));
  address.copy_to_operands(element);

  EXPECT_EQ(converter.get_string_constant(typecast_exprt(address, pointer_typet(int_type()))),
            "abc");

  EXPECT_THROW(converter.get_string_constant(var("x")), int);
  EXPECT_EQ(converter.text_stream.str().rfind("expected string constant, but got: ", 0), 0u);

  std::set<irep_idt> events;
  exprt e1("specc_event"), e2("specc_event");
  e1.set("identifier", "specc::go");
  e2.set("identifier", "stop");
  converter.convert_specc_event(op("or", e1, e2, bool_typet()), events);
  EXPECT_EQ(events, (std::set<irep_idt>{"go", "stop"}));
}

} // namespace

// A sum of 200,000 terms without side effects stays one assignment; the
// searches for side effects keep their own stack.
TEST_F(SideEffectTest, DeepExpressionWithoutSideEffects)
{
  exprt sum = var("x");
  for(int i = 1; i < 200000; i++)
    sum = op("+", sum, var("x"));
  EXPECT_FALSE(goto_convertt::has_sideeffect(sum));
  EXPECT_FALSE(goto_convertt::has_function_call(sum));

  goto_programt program;
  converter.convert(assign(var("y"), sum), program);
  ASSERT_EQ(program.instructions.size(), 1u);
  EXPECT_TRUE(program.instructions.front().is_assign());
}

// Side effects deep inside left-nested operators and comma chains are
// taken out in order, with the walks' own stacks: f() at the bottom of a
// sum of 30,000 terms, and a comma chain of 30,000 calls, of which only
// the last keeps its value.
TEST_F(SideEffectTest, DeepExpressionsWithSideEffects)
{
  auto comma = [](const exprt &a, const exprt &b)
  {
    exprt e("comma", int_type());
    e.copy_to_operands(a, b);
    return e;
  };

  EXPECT_EQ(fresh_listing(var("y"), op("+", op("+", call("f"), var("x")), var("x"))),
            "CALL goto_convertt::return_value_f$1 := f()\n"
            "y := +(+(goto_convertt::return_value_f$1, x), x)\n");
  EXPECT_EQ(fresh_listing(var("y"), comma(comma(call("f"), call("g")), call("h"))),
            "CALL f()\nCALL g()\nCALL goto_convertt::return_value_h$1 := h()\n"
            "y := goto_convertt::return_value_h$1\n");
  // a part without side effects is left as it is
  EXPECT_EQ(fresh_listing(var("y"), comma(comma(var("x"), var("z")), call("h"))),
            "CALL goto_convertt::return_value_h$1 := h()\ny := goto_convertt::return_value_h$1\n");

  const int terms = 30000;
  exprt sum = call("f"), chain = call("f");
  for(int i = 1; i < terms; i++)
  {
    sum = op("+", sum, var("x"));
    chain = comma(chain, call("f"));
  }

  goto_programt program;
  converter.convert(assign(var("y"), sum), program);
  ASSERT_EQ(program.instructions.size(), 2u);
  EXPECT_TRUE(program.instructions.front().is_function_call());
  const exprt *level = &to_code_assign(program.instructions.back().code).rhs();
  while(level->id() == "+")
    level = &level->op0();
  EXPECT_EQ(text(*level), "goto_convertt::return_value_f$1");

  goto_programt calls;
  converter.convert(assign(var("y"), chain), calls);
  EXPECT_EQ(calls.instructions.size(), std::size_t(terms) + 1);
}

// Left-nested && and || chains are taken apart level by level, as they
// were when the conversion recursed: the listings of small chains with
// calls at different places pin that order down (the temporaries, and
// the guard of || over the operand before it was saved); chains of
// 50,000 with a call at their bottom go through without recursion.
TEST_F(SideEffectTest, NestedShortCircuits)
{
  const exprt p = boolean("p"), t = call("t");
  auto both = [](const char *id, const exprt &a, const exprt &b)
  { return op(id, a, b, bool_typet()); };

  struct
  {
    exprt rhs;
    const char *listing;
  } cases[] = {
    {both("and", both("and", t, p), t),
     "CALL goto_convertt::return_value_t$1 := t()\n"
     "goto_convertt::tmp$2 := if(goto_convertt::return_value_t$1, if(p, true, false), false)\n"
     "IF not(goto_convertt::tmp$2) GOTO 4\n"
     "CALL goto_convertt::return_value_t$3 := t()\n"
     "SKIP\n"
     "r := if(goto_convertt::tmp$2, if(goto_convertt::return_value_t$3, true, false), false)\n"},
    {both("and", both("and", p, t), p),
     "goto_convertt::tmp$1 := p\n"
     "IF not(goto_convertt::tmp$1) GOTO 3\n"
     "CALL goto_convertt::return_value_t$2 := t()\n"
     "SKIP\n"
     "r := if(if(goto_convertt::tmp$1, if(goto_convertt::return_value_t$2, true, false), false), "
     "if(p, true, false), false)\n"},
    {both("and", both("and", both("and", t, p), p), t),
     "CALL goto_convertt::return_value_t$1 := t()\n"
     "goto_convertt::tmp$2 := if(if(goto_convertt::return_value_t$1, if(p, true, false), false), "
     "if(p, true, false), false)\n"
     "IF not(goto_convertt::tmp$2) GOTO 4\n"
     "CALL goto_convertt::return_value_t$3 := t()\n"
     "SKIP\n"
     "r := if(goto_convertt::tmp$2, if(goto_convertt::return_value_t$3, true, false), false)\n"},
    {both("or", both("or", t, p), t),
     "CALL goto_convertt::return_value_t$1 := t()\n"
     "goto_convertt::tmp$2 := or(goto_convertt::return_value_t$1, p)\n"
     "IF not(not(or(goto_convertt::return_value_t$1, p))) GOTO 4\n"
     "CALL goto_convertt::return_value_t$3 := t()\n"
     "SKIP\n"
     "r := or(goto_convertt::tmp$2, goto_convertt::return_value_t$3)\n"},
    {both("or", both("or", p, t), p),
     "goto_convertt::tmp$1 := p\n"
     "IF not(not(p)) GOTO 3\n"
     "CALL goto_convertt::return_value_t$2 := t()\n"
     "SKIP\n"
     "r := or(or(goto_convertt::tmp$1, goto_convertt::return_value_t$2), p)\n"},
    {both("or", both("or", both("or", t, p), p), t),
     "CALL goto_convertt::return_value_t$1 := t()\n"
     "goto_convertt::tmp$2 := or(or(goto_convertt::return_value_t$1, p), p)\n"
     "IF not(not(or(or(goto_convertt::return_value_t$1, p), p))) GOTO 4\n"
     "CALL goto_convertt::return_value_t$3 := t()\n"
     "SKIP\n"
     "r := or(goto_convertt::tmp$2, goto_convertt::return_value_t$3)\n"},
    {both("and", both("or", t, p), t),
     "CALL goto_convertt::return_value_t$1 := t()\n"
     "goto_convertt::tmp$2 := or(goto_convertt::return_value_t$1, p)\n"
     "IF not(goto_convertt::tmp$2) GOTO 4\n"
     "CALL goto_convertt::return_value_t$3 := t()\n"
     "SKIP\n"
     "r := if(goto_convertt::tmp$2, if(goto_convertt::return_value_t$3, true, false), false)\n"},
    {both("or", both("and", p, t), t),
     "goto_convertt::tmp$1 := p\n"
     "IF not(goto_convertt::tmp$1) GOTO 3\n"
     "CALL goto_convertt::return_value_t$2 := t()\n"
     "SKIP\n"
     "goto_convertt::tmp$3 := if(goto_convertt::tmp$1, if(goto_convertt::return_value_t$2, true, "
     "false), false)\n"
     "IF not(not(if(goto_convertt::tmp$1, if(goto_convertt::return_value_t$2, true, false), "
     "false))) GOTO 7\n"
     "CALL goto_convertt::return_value_t$4 := t()\n"
     "SKIP\n"
     "r := or(goto_convertt::tmp$3, goto_convertt::return_value_t$4)\n"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(fresh_listing(boolean("r"), c.rhs), c.listing) << text(c.rhs);

  for(const char *id : {"and", "or"})
  {
    exprt chain = t;
    for(int i = 1; i < 50000; i++)
      chain = both(id, chain, p);
    goto_programt program;
    converter.convert(assign(boolean("r"), chain), program);
    ASSERT_EQ(program.instructions.size(), 2u) << id;
    EXPECT_TRUE(program.instructions.front().is_function_call()) << id;
  }
}
