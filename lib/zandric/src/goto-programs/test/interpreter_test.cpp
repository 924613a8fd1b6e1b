// The interpreter: the terminal dialogue, memory, calls and the
// evaluation of expressions, on goto programs built here and a fixed
// standard input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <testing/c_language.h>
#include <ansi-c/c_types.h>
#include <langapi/mode.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/std_code.h>
#include <util/std_expr.h>

#include <goto-programs/interpreter.h>

#include "program_checks.h"

#include <testing/marlcc_program.h>

namespace
{

typedef goto_programt::targett targett;
typedef interpretert::valuest valuest;

// Printed before every prompt, including the one that shows the end of a function.
const std::string rule = "\n----------------------------------------------------\n";

class InterpreterTest: public ::testing::Test
{
protected:
  // The namespace refers to the context and must be declared after it, since members are
  // initialised in order of declaration.
  contextt context;
  namespacet ns{context};
  goto_functions_templatet<goto_programt> functions;
  std::ostringstream out;
  exprt x;
  // the instructions and failed expressions are printed as C
  c_language_registrationt c_language;

  void SetUp() override
  {
    // The configuration is set before the first C type is made, because int_type and its relatives
    // take their widths from it.
    config.ansi_c.set_32();
    x = global("c::x", int_type());
  }

  // Differs from local in the last argument alone. A global has cells as soon as the memory map is
  // built, while a local gets them when a function that lists it among its local variables is
  // called.
  exprt global(const char *name, const typet &type)
  {
    return add_variable(context, name, name, type, true);
  }
  exprt local(const char *name, const typet &type)
  {
    return add_variable(context, name, name, type, false);
  }

  static exprt number(long v, const typet &type = int_type()) { return from_integer(v, type); }

  // Creates the entry on first use and returns the same body afterwards, so a loop that builds
  // several programs has to clear it first.
  goto_programt &body(const char *name)
  {
    auto &f = functions.function_map[name];
    f.body_available = true;
    return f.body;
  }

  static targett add(goto_programt &p, goto_program_instruction_typet type,
                     const codet &code = codet())
  {
    targett it = p.add_instruction(type);
    it->code = code;
    return it;
  }
  static targett add_assign(goto_programt &p, const exprt &lhs, const exprt &rhs)
  {
    return add(p, ASSIGN, code_assignt(lhs, rhs));
  }

  // The output stream is shared by all runs of a test, so the result also contains the text of
  // earlier runs unless the test empties the stream with out.str("").
  std::string run(const std::string &input)
  {
    std::istringstream in(input);
    interpreter(context, functions, in, out);
    return out.str();
  }

  // the message by which the run ends
  std::string failure(const std::string &input = std::string(100, '\n'))
  {
    // The interpreter throws both plain and composed messages, hence the two handlers. The default
    // input of 100 empty lines allows 100 steps, more than any program here needs, so the run is
    // not cut short by the end of input.
    try
    {
      run(input);
    }
    catch(const char *e)
    {
      return e;
    }
    catch(const std::string &e)
    {
      return e;
    }
    return "no failure";
  }

  // The expected text of one prompt: the rule, the instruction as the program itself prints it,
  // and an empty line.
  std::string shown(goto_programt &p, targett it, const char *function = "main")
  {
    std::ostringstream s;
    p.output_instruction(ns, function, s, it);
    return rule + s.str() + "\n";
  }

  // the cells echoed by "** assigning" lines, in order
  static std::vector<std::string> assignments(const std::string &output)
  {
    std::vector<std::string> r;
    std::istringstream lines(output);
    std::string line;
    // The prefix has 13 characters, so "** assigning c::x[0]:=3" becomes "c::x[0]:=3". Other
    // lines, such as prompts and failure messages, are dropped.
    while(std::getline(lines, line))
      if(line.compare(0, 13, "** assigning ") == 0)
        r.push_back(line.substr(13));
    return r;
  }
};

TEST_F(InterpreterTest, DialogueShowsEachStepAndTheEndOfMain)
{
  goto_programt &main = body("main");
  targett it = add_assign(main, x, number(3));

  // The first line end executes the assignment and the second one leaves main, which has a prompt
  // of its own.
  EXPECT_EQ(run("\n\n"),
            shown(main, it) + "** assigning c::x[0]:=3\n" + rule + "End of function `main'\n\n");
}

TEST_F(InterpreterTest, CommandsEndTheRunOrStepOnce)
{
  goto_programt &main = body("main");
  for(int v : {1, 2, 3, 4})
    add_assign(main, x, number(v));

  // Only the first character of a line matters: q in either case ends the run, and anything else,
  // even a space before the q, is one step. The end of the input also ends the run. Long lines are
  // read in pieces of at most 98 characters, each of which is a step.
  const struct
  {
    std::string input;
    std::vector<std::string> assigned;
  } cases[] = {
    {"", {}},
    {"Q\n\n\n", {}},
    {"q", {}},
    {"\n\nquit\n", {"c::x[0]:=1", "c::x[0]:=2"}},
    {" q\n", {"c::x[0]:=1"}},
    // 200 characters: 98, 98 and the rest with the line end
    {std::string(200, 'a') + "\n", {"c::x[0]:=1", "c::x[0]:=2", "c::x[0]:=3"}},
    // a last line without line end still counts
    {"\nx", {"c::x[0]:=1", "c::x[0]:=2"}},
  };
  for(const auto &c : cases)
  {
    out.str("");
    const std::string output = run(c.input);
    EXPECT_EQ(assignments(output), c.assigned) << c.input;
    // The first prompt is shown before any input is read, so even an empty input leaves a rule in
    // the output.
    EXPECT_EQ(output.compare(0, rule.size(), rule), 0);
  }
}

TEST_F(InterpreterTest, FailuresEndTheRun)
{
  // Both checks on main happen before the first prompt; the next lines add an entry without a body
  // to reach the second message.
  EXPECT_EQ(failure(), "main not found");
  EXPECT_EQ(out.str(), "");
  functions.function_map["main"];
  EXPECT_EQ(failure(), "main has no body");

  // Static cells start at 0, so this variable is false without an assignment. The struct beside it
  // has no components and cannot serve as a truth value.
  const exprt flag = global("c::flag", bool_typet());
  const exprt s = global("c::s", struct_typet());
  struct
  {
    goto_program_instruction_typet type;
    exprt guard;
    unsigned targets;
    const char *message;
  } cases[] = {
    {ASSERT, false_exprt(), 0, "assertion failed"},
    {ASSERT, flag, 0, "assertion failed"},
    {ASSUME, number(0), 0, "assumption failed"},
    {ASSERT, s, 0, "invalid boolean value"},
    {GOTO, true_exprt(), 2, "non-deterministic goto encountered"},
    {GOTO, true_exprt(), 0, "taken goto without target"},
    {RETURN, true_exprt(), 0, "RETURN without call"},
    {SYNC, true_exprt(), 0, "SYNC not yet implemented"},
    {START_THREAD, true_exprt(), 0, "START_THREAD not yet implemented"},
    {END_THREAD, true_exprt(), 0, "END_THREAD not yet implemented"},
    {ATOMIC_BEGIN, true_exprt(), 0, "ATOMIC_BEGIN not yet implemented"},
    {ATOMIC_END, true_exprt(), 0, "ATOMIC_END not yet implemented"},
    {NO_INSTRUCTION_TYPE, true_exprt(), 0,
     "encountered instruction with undefined instruction type"},
    {OTHER, true_exprt(), 0, "unexpected OTHER statement: printf"},
  };
  for(const auto &c : cases)
  {
    goto_programt &main = body("main");
    main.clear();
    // a passing check and a jump that falls through come first
    targett check = add(main, ASSERT);
    // Any value other than 0 counts as true, so this check passes. The jump after it has no
    // target, which matters only when a jump is taken.
    check->guard = number(2);
    targett jump = add(main, GOTO);
    jump->guard = false_exprt();
    // Every case carries the printf statement, but only the message for OTHER shows it; the other
    // types never look at it.
    targett it = add(main, c.type, codet("printf"));
    it->guard = c.guard;
    // Where the targets lead is irrelevant, because the run ends before jumping. Two of them make
    // the jump ambiguous even though they are the same instruction.
    for(unsigned k = 0; k < c.targets; k++)
      it->targets.push_back(jump);
    EXPECT_EQ(failure(), c.message) << c.message;
  }
}

// The callee stores b in v[2] and returns a + b, so with 5 and 7 the caller receives 12. The
// assignment of 99 after the RETURN would show up in the output if it were executed.
TEST_F(InterpreterTest, CallsAllocateLocalsPassArgumentsAndReturn)
{
  const typet array3 = array_typet(int_type(), number(3));
  code_typet f_type;
  for(const char *parameter : {"c::f::a", "c::f::b"})
  {
    code_typet::argumentt argument(int_type());
    // Links the parameter to the symbol whose cell receives the argument.
    argument.set("#identifier", parameter);
    f_type.arguments().push_back(argument);
  }
  f_type.return_type() = int_type();
  const exprt f = global("c::f", f_type);
  const exprt a = local("c::f::a", int_type());
  const exprt b = local("c::f::b", int_type());
  const exprt v = local("c::f::v", array3);
  functions.function_map["c::f"].type = f_type;

  goto_programt &callee = body("c::f");
  targett first = add_assign(callee, index_exprt(v, number(2), int_type()), b);
  // The names listed at the first instruction of the body decide which cells the call allocates.
  first->local_variables = {"c::f::a", "c::f::b", "c::f::v"};
  code_returnt ret;
  ret.copy_to_operands(gen_binary("+", int_type(), a, b));
  add(callee, RETURN, ret);
  add_assign(callee, x, number(99));

  goto_programt &main = body("main");
  code_function_callt call;
  call.lhs() = x;
  call.function() = f;
  // There is one argument more than there are parameters; the surplus 11 is ignored, while too few
  // arguments are an error, as BadCalls shows.
  call.arguments() = {number(5), number(7), number(11)};
  add(main, FUNCTION_CALL, call);
  code_function_callt unassigned = call;
  unassigned.lhs().make_nil();
  add(main, FUNCTION_CALL, unassigned);

  const std::string output = run(std::string(100, '\n'));
  // parameters, the local array, the result; the second call's
  // result is not assigned and the statement after RETURN never runs
  EXPECT_EQ(
    assignments(output),
    (std::vector<std::string>{"c::f::a[0]:=5", "c::f::b[0]:=7", "c::f::v[2]:=7", "c::x[0]:=12",
                              "c::f::a[0]:=5", "c::f::b[0]:=7", "c::f::v[2]:=7"}));
  EXPECT_NE(output.find("End of function `c::f'"), std::string::npos);

  // the callee's locals lie above the static cells, all 0 at the call,
  // and are released at the return
  std::istringstream none;
  interpretert mapped(context, functions, none, out);
  mapped.build_memory_map();
  // Without a call on the stack, the stack pointer equals the number of static cells, which makes
  // it the base for the comparisons below.
  const unsigned statics = mapped.get_stack_pointer();
  EXPECT_EQ(statics, mapped.get_memory().size());

  std::istringstream one_step("\n");
  // A single line executes just the call, and the end of the input then stops the run inside the
  // callee, before its first instruction.
  interpretert called(context, functions, one_step, out);
  called();
  // One cell each for a and b and three for v.
  EXPECT_EQ(called.get_stack_pointer(), statics + 5);
  ASSERT_EQ(called.get_memory().size(), statics + 5);
  std::vector<std::string> cells;
  for(unsigned k = statics; k < statics + 5; k++)
  {
    const interpretert::memory_cellt &c = called.get_memory()[k];
    cells.push_back(c.identifier.as_string() + "[" + std::to_string(c.offset) +
                    "]=" + integer2string(c.value));
  }
  // The arguments are already in place, but v[2] is still 0 because the assignment to it has not
  // run.
  EXPECT_EQ(cells,
            (std::vector<std::string>{"c::f::a[0]=5", "c::f::b[0]=7", "c::f::v[0]=0",
                                      "c::f::v[1]=0", "c::f::v[2]=0"}));

  std::istringstream all_steps(std::string(100, '\n'));
  interpretert finished(context, functions, all_steps, out);
  finished();
  EXPECT_TRUE(finished.is_done());
  // The RETURN and the end of the callee must both give back its five cells, otherwise repeated
  // calls would grow the stack.
  EXPECT_EQ(finished.get_stack_pointer(), statics);
}

TEST_F(InterpreterTest, BadCalls)
{
  code_typet f_type;
  code_typet::argumentt argument(int_type());
  argument.set("#identifier", "c::f::a");
  f_type.arguments().push_back(argument);
  const exprt f = global("c::f", f_type);
  local("c::f::a", int_type());
  const exprt g = global("c::g", code_typet());
  const exprt fp = global("c::fp", pointer_typet(f_type));
  functions.function_map["c::f"].type = f_type;
  body("c::f").add_instruction(SKIP)->local_variables = {"c::f::a"};
  functions.function_map["c::g"];
  const exprt k = global("c::k", code_typet());
  // The name has no symbol in the context, so the call fails while the locals are being allocated.
  body("c::k").add_instruction(SKIP)->local_variables = {"c::k::missing"};

  exprt through_null("dereference", f_type);
  through_null.copy_to_operands(fp);

  // The pointer fp is a static cell holding 0. The symbol c::h has no cells, so its address also
  // evaluates to 0, and both cases end with the same message.
  const struct
  {
    exprt function;
    std::vector<exprt> arguments;
    const char *message;
  } cases[] = {
    {through_null, {number(1)}, "function call to NULL"},
    {g, {}, "no body for c::g"},
    {f, {}, "not enough arguments"},
    {symbol_exprt("c::h", code_typet()), {}, "function call to NULL"},
  };
  for(const auto &c : cases)
  {
    goto_programt &main = body("main");
    main.clear();
    code_function_callt call;
    call.function() = c.function;
    call.arguments() = c.arguments;
    add(main, FUNCTION_CALL, call);
    EXPECT_EQ(failure(), c.message) << c.message;
  }

  // a local without symbol
  goto_programt &main = body("main");
  main.clear();
  code_function_callt call;
  call.function() = k;
  add(main, FUNCTION_CALL, call);
  EXPECT_EQ(failure(), "identifier c::k::missing not found");
}

// The struct takes two cells and x only one. Such a mismatch is reported and the assignment
// skipped, but the run goes on, so the call after it still executes.
TEST_F(InterpreterTest, ValuesThatDoNotFitAreNotAssigned)
{
  struct_typet pair;
  pair.components().push_back(struct_typet::componentt("a", int_type()));
  pair.components().push_back(struct_typet::componentt("b", int_type()));
  const exprt s = global("c::s", pair);

  // an assignment, and a return into a variable of another size
  code_typet f_type;
  f_type.return_type() = pair;
  const exprt f = global("c::f", f_type);
  code_returnt ret;
  ret.copy_to_operands(s);
  add(body("c::f"), RETURN, ret);

  goto_programt &main = body("main");
  add_assign(main, x, s);
  code_function_callt call;
  call.lhs() = x;
  call.function() = f;
  add(main, FUNCTION_CALL, call);

  const std::string output = run(std::string(10, '\n'));
  EXPECT_EQ(assignments(output), std::vector<std::string>{});
  // The numbers are the values obtained and the cells to fill. The second search starts one
  // character later, so it finds the message of the return and not the same one again.
  std::size_t first = output.find("!! failed to obtain rhs (2 vs. 1)\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(output.find("!! failed to obtain rhs (2 vs. 1)\n", first + 1), std::string::npos);
}

TEST_F(InterpreterTest, CellZeroIsNeverAccessed)
{
  const typet int_ptr = pointer_typet(int_type());
  const exprt p = global("c::p", int_ptr);
  exprt through("dereference", int_type());
  through.copy_to_operands(p);
  // No symbol is registered, so evaluating its address prints a message and gives 0, the same
  // address as a null pointer.
  const exprt unknown = symbol_exprt("c::unknown", int_type());

  const struct
  {
    exprt lhs, rhs;
  } cases[] = {
    {through, number(1)}, // write through the null pointer
    {x, through},         // read through it
    {unknown, number(1)}, // write to a variable without cells
    {x, unknown},
    {index_exprt(symbol_exprt("c::a", array_typet(int_type(), number(4))), number(2), int_type()),
     number(1)},
  };
  // In the last case the base address is unknown and the index is 2. The result must stay 0, since
  // adding the offset would write to cell 2, which belongs to something else.
  for(const auto &c : cases)
  {
    goto_programt &main = body("main");
    main.clear();
    add_assign(main, c.lhs, c.rhs);
    out.str("");
    EXPECT_EQ(failure(), "invalid memory access at address 0") << c.lhs.pretty();
    EXPECT_EQ(assignments(out.str()), std::vector<std::string>{});
  }
  // The stream was emptied before every case, so this looks at the output of the last one alone.
  EXPECT_NE(out.str().find("!! failed to evaluate address: "), std::string::npos);
}

class EvaluateTest: public InterpreterTest
{
protected:
  // Declared before the machine, which is given this stream, so that it is destroyed later. It
  // stays empty, as these tests evaluate expressions without running steps.
  std::istringstream in;
  std::unique_ptr<interpretert> machine;

  // Call this after the global variables of the test exist, because build_memory_map gives cells
  // only to symbols it finds.
  void start()
  {
    machine = std::make_unique<interpretert>(context, functions, in, out);
    machine->build_memory_map();
  }

  // An evaluation that fails leaves the result empty, which is why tests compare with valuest{}.
  valuest evaluate(const exprt &e)
  {
    valuest v;
    machine->evaluate(e, v);
    return v;
  }

  // Throws if the name has no cells, so a misspelt name ends the test instead of giving address 0.
  mp_integer cell(const char *name) { return machine->get_memory_map().at(name); }

  static exprt unary(const char *id, const exprt &op)
  {
    exprt e(id, op.type());
    e.copy_to_operands(op);
    return e;
  }
  static exprt binary(const char *id, const exprt &a, const exprt &b,
                      const typet &type = int_type())
  {
    return gen_binary(id, type, a, b);
  }
};

TEST_F(EvaluateTest, OperatorsOnSingleValues)
{
  // Floating-point values are held as their bit patterns, so the expected product is the packed
  // form of 6 and not the number 6.
  const typet double_t = double_type();
  ieee_floatt two(ieee_float_spect(to_floatbv_type(double_t))), three = two, six = two;
  two.from_integer(2);
  three.from_integer(3);
  six.from_integer(6);
  const fixedbv_typet fixed = []
  {
    fixedbv_typet t;
    t.set("width", 16);
    t.set("integer_bits", 8);
    return t;
  }();
  fixedbvt one_half(fixedbv_spect(16, 8)), three_fixed(fixedbv_spect(16, 8));
  // With 8 fraction bits, 128 stands for 128 / 256 = 0.5 and 3 is held as 768. The product 1.5 is
  // then 1.5 * 256 = 384, the value expected below.
  one_half.set_value(128);
  three_fixed.from_integer(3);
  exprt half_expr = one_half.to_expr(), three_expr = three_fixed.to_expr();
  half_expr.type() = fixed;
  three_expr.type() = fixed;

  start();
  exprt condition("if", int_type());
  condition.copy_to_operands(number(0), number(4), number(5));

  // Narrowing wraps: 300 - 256 = 44 in 8 bits, and -1 becomes 4294967295 as unsigned. Division
  // truncates toward zero, so 7 / -2 is -3, whereas "ashr" turns -5 into -3 and ends at -1 however
  // far it shifts.
  const struct
  {
    exprt expr;
    valuest values;
  } cases[] = {
    {typecast_exprt(number(300), signedbv_typet(8)), {44}},
    {typecast_exprt(number(-1), unsignedbv_typet(32)), {mp_integer(4294967295ul)}},
    {typecast_exprt(number(5), bool_typet()), {1}},
    {typecast_exprt(number(7), pointer_typet(int_type())), {7}},
    {binary("+", number(1), binary("*", number(2), number(3))), {7}},
    {binary("<", number(-1), number(0), bool_typet()), {1}},
    {binary(">=", number(-1), number(0), bool_typet()), {0}},
    {binary("notequal", number(-1), number(0), bool_typet()), {1}},
    {binary("-", number(2), number(9)), {-7}},
    {binary("/", number(7), number(-2)), {-3}},
    {unary("unary-", number(4)), {-4}},
    {unary("not", number(4)), {0}},
    {binary("*", two.to_expr(), three.to_expr(), double_t), {six.pack()}},
    {binary("*", half_expr, three_expr, fixed), {384}},
    {condition, {5}},
    {true_exprt(), {1}},
    {binary("or", number(0), number(0), bool_typet()), {0}},
    // "ashr" rounds toward minus infinity
    {binary("ashr", number(-1), number(1)), {-1}},
    {binary("ashr", number(-5), number(1)), {-3}},
    {binary("ashr", number(5), number(1)), {2}},
    {binary("ashr", number(-5), number(100)), {-1}},
  };
  for(const auto &c : cases)
    EXPECT_EQ(evaluate(c.expr), c.values) << c.expr.pretty();
  EXPECT_EQ(out.str(), "");

  // "or" stops at its first true operand, "and" at its first false one;
  // operands that fail count as neither
  const exprt fails = binary("mod", number(7), number(2));
  EXPECT_EQ(evaluate(binary("or", number(1), fails, bool_typet())), valuest{1});
  EXPECT_EQ(evaluate(binary("and", number(0), fails, bool_typet())), valuest{0});
  EXPECT_EQ(out.str(), "");
  // With no false operand found, "and" ends with 1; with no true one, "or" ends with 0.
  EXPECT_EQ(evaluate(binary("and", fails, fails, bool_typet())), valuest{1});
  EXPECT_EQ(evaluate(binary("or", fails, number(0), bool_typet())), valuest{0});
  // relations and "if" with an operand that fails give nothing and
  // print only the operand's message
  out.str("");
  evaluate(fails);
  const std::string message = out.str();
  out.str("");
  EXPECT_EQ(evaluate(binary("=", fails, number(0), bool_typet())), valuest{});
  exprt choice("if", int_type());
  // The condition selects the 2, yet the result is empty: the operand that is not chosen has to
  // evaluate as well.
  choice.copy_to_operands(number(1), number(2), fails);
  EXPECT_EQ(evaluate(choice), valuest{});
  // One copy comes from the relation and one from the "if"; neither adds a message of its own.
  EXPECT_EQ(out.str(), message + message);
  EXPECT_EQ(message.compare(0, 34, "!! failed to evaluate expression: "), 0);
}

TEST_F(EvaluateTest, WhatCannotBeEvaluatedPrintsAMessage)
{
  struct_typet pair;
  pair.components().push_back(struct_typet::componentt("a", int_type()));
  pair.components().push_back(struct_typet::componentt("b", int_type()));
  exprt struct_constant("constant", pair);
  exprt with_failing("struct", pair);
  with_failing.copy_to_operands(number(1), binary("mod", number(7), number(2)));
  start();

  const exprt cases[] = {
    struct_constant,
    typecast_exprt(number(1), double_type()),
    binary("mod", number(7), number(2)),
    with_failing,
  };
  // The stream is emptied for each case, so after the loop it holds the output for with_failing,
  // which the checks below rely on.
  for(const exprt &e : cases)
  {
    out.str("");
    EXPECT_EQ(evaluate(e), valuest{}) << e.pretty();
    EXPECT_EQ(out.str().compare(0, 34, "!! failed to evaluate expression: "), 0) << out.str();
  }
  // the struct once, after its operand's own message
  EXPECT_EQ(out.str().find("!! failed to evaluate expression: ", 1), out.str().find("\n") + 1);
  EXPECT_EQ(out.str().find("!! failed to evaluate expression: ", out.str().find("\n") + 2),
            std::string::npos);

  exprt good("struct", pair);
  good.copy_to_operands(number(1), number(2));
  // A struct evaluates to the values of its operands in order, one after the other.
  EXPECT_EQ(evaluate(good), (valuest{1, 2}));

  // x / 0 ends the run
  try
  {
    evaluate(binary("/", number(1), number(0)));
    // Reached only if the division did not throw.
    ADD_FAILURE() << "division by zero went on";
  }
  catch(const char *e)
  {
    EXPECT_STREQ(e, "division by zero");
  }
}

TEST_F(EvaluateTest, MalformedExpressionsThrow)
{
  start();
  // Each expression has too few operands: none if built directly, one if built by unary. The check
  // must come before an operand is accessed, and its message names the operator.
  const struct
  {
    exprt expr;
    std::string message;
  } cases[] = {
    {exprt("if", int_type()), "if expects three operands"},
    {unary("-", number(1)), "- expects two operands"},
    {unary("/", number(1)), "/ expects two operands"},
    {exprt("unary-", int_type()), "unary- expects one operand"},
    {exprt("address_of", int_type()), "address_of expects one operand"},
    {exprt("typecast", int_type()), "typecast expects one operand"},
    {unary("ashr", number(1)), "ashr expects two operands"},
    {exprt("dereference", int_type()), "dereference expects one operand"},
    {unary("index", number(1)), "index expects two operands"},
    {exprt("member", int_type()), "member expects one operand"},
    {unary("<=", number(1)), "<= expects two operands"},
    {exprt("or", bool_typet()), "or expects at least one operand"},
    {exprt("and", bool_typet()), "and expects at least one operand"},
    {exprt("not", bool_typet()), "not expects one operand"},
  };
  for(const auto &c : cases)
  {
    // Set anew for every case, so an expression that is evaluated without an exception does not
    // match its expected message.
    std::string message = "no exception";
    try
    {
      evaluate(c.expr);
    }
    catch(const char *e)
    {
      message = e;
    }
    catch(const std::string &e)
    {
      message = e;
    }
    EXPECT_EQ(message, c.message);
  }
}

// A pair takes two cells and the array of three pairs takes six. Element 1 therefore starts at
// base + 2 and its member b lies at base + 3. The union needs one cell, since its members share
// it.
TEST_F(EvaluateTest, AddressesOfElementsMembersAndPointers)
{
  struct_typet pair;
  pair.components().push_back(struct_typet::componentt("a", int_type()));
  pair.components().push_back(struct_typet::componentt("b", int_type()));
  typet both("union");
  to_struct_union_type(both).components() = pair.components();
  const typet pairs_type = array_typet(pair, number(3));
  const exprt pairs = global("c::pairs", pairs_type);
  const exprt u = global("c::u", both);
  const exprt triple = global("c::triple", array_typet(int_type(), number(3)));
  const typet pair_ptr = pointer_typet(pair);
  start();

  const mp_integer base = cell("c::pairs");
  EXPECT_EQ(machine->get_size(pairs_type), 6u);
  EXPECT_EQ(machine->get_size(both), 1u);
  const exprt element1 = index_exprt(pairs, number(1), pair);
  EXPECT_EQ(machine->evaluate_address(element1), base + 2);
  EXPECT_EQ(machine->evaluate_address(member_exprt(element1, "b", int_type())), base + 3);
  // union members start at the union's first cell
  EXPECT_EQ(machine->evaluate_address(member_exprt(u, "b", int_type())), cell("c::u"));

  // The two values go to consecutive cells. The echo names the variable and the cell offset within
  // it, so element 1 appears as c::pairs[2] and c::pairs[3].
  machine->assign(base + 2, {8, 9});
  EXPECT_EQ(evaluate(element1), (valuest{8, 9}));
  EXPECT_EQ(assignments(out.str()), (std::vector<std::string>{"c::pairs[2]:=8", "c::pairs[3]:=9"}));
  machine->assign(cell("c::triple"), {1, 2, 3});
  EXPECT_EQ(evaluate(triple), (valuest{1, 2, 3}));

  // pointer arithmetic moves by whole elements
  const exprt start = address_of_exprt(index_exprt(pairs, number(0), pair));
  const exprt second = binary("+", start, number(1), pair_ptr);
  EXPECT_EQ(evaluate(second), valuest{base + 2});
  EXPECT_EQ(evaluate(binary("-", second, number(1), pair_ptr)), valuest{base});
  // The pointers are base + 6 and base + 2; the difference of 4 cells is divided by the element
  // size 2.
  EXPECT_EQ(evaluate(binary("-", binary("+", start, number(3), pair_ptr), second, int_type())),
            valuest{2});
  exprt through("dereference", pair);
  through.copy_to_operands(second);
  EXPECT_EQ(evaluate(through), (valuest{8, 9}));

  // past the end of memory reads 0
  valuest past(2);
  // Reading two values from the last cell takes the second from beyond the memory, which gives 0
  // and no exception.
  machine->read(mp_integer(machine->get_memory().size() - 1), past);
  EXPECT_EQ(past[1], 0);

  // the address of a symbol that has no cells
  out.str("");
  EXPECT_EQ(machine->evaluate_address(symbol_exprt("c::f::local", int_type())), 0);
  EXPECT_EQ(out.str().compare(0, 31, "!! failed to evaluate address: "), 0);
}

// a C program, compiled by marlcc, run from the entry point through main
TEST_F(InterpreterTest, CProgramFromMarlcc)
{
  VELMIRA_REQUIRE_MARLCC();

  // The program computes 1 + 2, so the assertion holds for 3 and fails for 4. Everything before
  // the assertion is the same in both rounds.
  for(const char *value : {"3", "4"})
  {
    marlcc_programt p;
    ASSERT_TRUE(
      p.compile(std::string("int x; int main() { x = 1; x = x + 2; assert(x == ") + value + "); }"))
      << p.errors;

    std::istringstream in(std::string(100, '\n'));
    // Hides the fixture's stream, so each round starts with empty output.
    std::ostringstream out;
    std::string failure;
    try
    {
      interpretert(p.context, p.functions, in, out)();
    }
    catch(const char *e)
    {
      failure = e;
    }

    std::vector<std::string> of_x;
    // The entry code may assign other variables too; only the cells of x are compared.
    for(const std::string &a : assignments(out.str()))
      if(a.compare(0, 6, "c::x[0") == 0)
        of_x.push_back(a);
    // the static initialisation, then the two assignments of main
    EXPECT_EQ(of_x, (std::vector<std::string>{"c::x[0]:=0", "c::x[0]:=1", "c::x[0]:=3"}));
    // The failure text is empty when the run reaches its end, and the output is shown to help find
    // the step that differs.
    EXPECT_EQ(failure, std::string(value) == "3" ? "" : "assertion failed") << out.str();
  }
}

} // namespace
