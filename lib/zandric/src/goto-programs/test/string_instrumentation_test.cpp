// The string instrumentation: assertions, models and the loop that
// overwrites buffers, for the string functions and formatted I/O.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include <ansi-c/c_types.h>
#include <ansi-c/string_constant.h>
#include <util/arith_tools.h>
#include <util/config.h>
#include <util/context.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

#include <goto-programs/string_instrumentation.h>

#include "program_checks.h"

#include <testing/marlcc_program.h>

#include <testing/recording_handler.h>

namespace
{

// Runs the string instrumentation over small hand-built goto programs and compares the
// instructions it leaves with expressions that the helpers below build on their own. The fixture
// shares one symbol table, one handler and one program: add_call() appends a call, run() applies
// the pass in place, and instructions(), types() and assertions() read the result back. Tests with
// several cases clear the program between them but keep the symbol table, so symbols made by an
// earlier run are still there in the next. The last test takes its program from compiled C instead
// and checks the printed text.
typedef goto_programt::targett targett;

class StringInstrumentationTest: public ::testing::Test
{
protected:
  contextt context;
  // Built from context, so context has to be declared before it. Lookups after run() find the
  // symbols that the pass added there.
  namespacet ns{context};
  recording_handlert handler;
  goto_programt program;

  typet char_ptr;
  exprt s, t, fmt, buf, x, n, r, f;

  void SetUp() override
  {
    // Has to come before the first type is built: the widths of char and int are taken from this
    // configuration.
    config.ansi_c.set_32();
    char_ptr = pointer_typet(char_type());
    s = symbol_exprt("c::s", char_ptr);
    t = symbol_exprt("c::t", char_ptr);
    fmt = symbol_exprt("c::fmt", char_ptr);
    // The one operand of array type. The pass has to turn it into a pointer to its first element,
    // which the expectations write as element0(buf); the pointers s, t and fmt are expected
    // unchanged.
    buf = symbol_exprt("c::buf", array_typet(char_type(), from_integer(10, int_type())));
    x = symbol_exprt("c::x", int_type());
    n = symbol_exprt("c::n", int_type());
    r = symbol_exprt("c::r", char_ptr);
    f = symbol_exprt("c::f", pointer_typet(symbol_typet("c::FILE")));
  }

  // A constant format has the shape of a string literal converted to a pointer, &"..."[0]. The
  // tests for constant formats depend on this shape; a plain symbol such as fmt stands for a
  // format that is unknown.
  static exprt literal(const char *text)
  {
    string_constantt c;
    c.set_value(text);
    return address_of_exprt(index_exprt(c, gen_zero(int_type()), char_type()));
  }

  // As the left-hand side of a call, nil means that the result is discarded, and then no
  // assignment to a result is expected.
  static exprt nil() { return static_cast<const exprt &>(get_nil_irep()); }
  static exprt address(const exprt &e) { return address_of_exprt(e); }

  // the expressions the pass builds
  static exprt is_zero_string(const exprt &p, bool write = false)
  {
    // The "lhs" flag is part of the expression: "0" where the predicate is read in an assertion,
    // "1" where the strerror model assigns to it. With the wrong flag the comparison with the
    // instrumented program fails.
    exprt e("is_zero_string", bool_typet());
    e.copy_to_operands(p);
    e.set("lhs", write ? "1" : "0");
    return e;
  }
  static exprt buffer_size(const exprt &p)
  {
    exprt e("buffer_size", uint_type());
    e.copy_to_operands(p);
    return e;
  }
  static exprt element0(const exprt &a)
  {
    // The zero is unsigned here, unlike the int index in literal(). The index type belongs to the
    // expression, so an int zero would not compare equal to what the pass builds.
    return address_of_exprt(index_exprt(a, gen_zero(uint_type()), a.type().subtype()));
  }
  static exprt nondet(const typet &type)
  {
    exprt e("sideeffect", type);
    e.set("statement", "nondet");
    return e;
  }
  static exprt deref(const exprt &p)
  {
    exprt e("dereference", p.type().subtype());
    e.copy_to_operands(p);
    return e;
  }
  // One counter symbol serves the loops of every overwritten buffer, which is why each loop has to
  // start by setting it to zero.
  static exprt counter() { return symbol_exprt("string_instrumentation::$counter", uint_type()); }

  static locationt call_location()
  {
    locationt l;
    l.set_file("main.c");
    l.set_line(7);
    return l;
  }

  targett add_call(const exprt &lhs, const char *function, const std::vector<exprt> &arguments)
  {
    code_function_callt call;
    call.lhs() = lhs;
    // No symbol is entered in context for the called function, so the pass has to recognise it by
    // the identifier in the call. This also lets tests expect an empty symbol table after a run.
    call.function() = symbol_exprt(function, code_typet());
    call.arguments() = arguments;
    targett i = program.add_instruction(FUNCTION_CALL);
    i->code = call;
    i->location = call_location();
    // A marker: the instructions that replace the call must carry its local variables too.
    i->local_variables.insert("c::main::1::i");
    return i;
  }

  void run() { string_instrumentation(context, handler, program); }

  std::vector<targett> instructions()
  {
    // This r hides the fixture's expression r. The iterators describe the program as it is now, so
    // take a new list after another run() or a clear().
    std::vector<targett> r;
    for(targett i = program.instructions.begin(); i != program.instructions.end(); i++)
      r.push_back(i);
    return r;
  }

  std::vector<goto_program_instruction_typet> types()
  {
    std::vector<goto_program_instruction_typet> r;
    for(const auto &i : program.instructions)
      r.push_back(i.type);
    return r;
  }

  // the comments of the assertions, in order
  std::vector<std::string> assertions()
  {
    std::vector<std::string> r;
    for(const auto &i : program.instructions)
      if(i.is_assert())
      {
        // Checked on the way, so that tests which compare comments alone still notice an assertion
        // filed under another property.
        EXPECT_EQ(i.location.get_property(), "string");
        r.push_back(i.location.get_comment().as_string());
      }
    return r;
  }

  static void expect_assert(const goto_programt::instructiont &i, const exprt &condition,
                            const char *comment)
  {
    // A failed ASSERT_ macro returns from this helper, not from the test that called it, so the
    // test goes on with its next line.
    ASSERT_TRUE(i.is_assert());
    EXPECT_EQ(i.guard, condition);
    EXPECT_EQ(i.location.get_comment(), comment);
    EXPECT_EQ(i.location.get_property(), "string");
    EXPECT_EQ(i.location.get_line(), "7");
  }

  // the six instructions of the loop from it on; exit is its condition
  void expect_loop(targett it, const exprt &start, const exprt &exit)
  {
    // The declarators are evaluated from left to right, so five increments give the first five
    // instructions and end is the sixth. At least six instructions must follow from it on.
    targett init = it++, check = it++, write = it++, increment = it++, back = it++, end = it;
    expect_assign(*init, counter(), gen_zero(uint_type()));
    ASSERT_TRUE(check->is_goto());
    // The guard says when to leave the loop, not when to go on. The test comes before the write,
    // so a buffer of size 0 is not written with the condition counter >= size.
    EXPECT_EQ(check->guard, exit);
    ASSERT_EQ(check->targets.size(), 1u);
    EXPECT_TRUE(check->targets.front() == end);
    // The write goes through start + counter, with start already a pointer; for an array the
    // caller passes element0() of it.
    expect_assign(*write, deref(gen_binary("+", start.type(), start, counter())),
                  nondet(start.type().subtype()));
    expect_assign(*increment, counter(),
                  gen_binary("+", uint_type(), counter(), gen_one(uint_type())));
    ASSERT_TRUE(back->is_goto());
    EXPECT_TRUE(back->guard.is_true());
    ASSERT_EQ(back->targets.size(), 1u);
    // The jump back goes to the check. Going back to init would reset the counter in every round
    // and the loop would not end.
    EXPECT_TRUE(back->targets.front() == check);
    EXPECT_TRUE(end->is_skip());
  }
};

TEST_F(StringInstrumentationTest, StrrchrAssertsAndGivesANondeterministicResult)
{
  add_call(r, "c::strrchr", {s, from_integer('a', int_type())});
  run();

  std::vector<targett> i = instructions();
  // The assertion has to precede the assignment: in r = strrchr(r, c) the argument must be checked
  // before the result overwrites it.
  ASSERT_EQ(types(), (std::vector<goto_program_instruction_typet>{ASSERT, ASSIGN, SKIP}));
  expect_assert(*i[0], is_zero_string(s), "zero-termination of string argument of strrchr");
  expect_assign(*i[1], r, nondet(char_ptr));
  for(targett a : i)
  {
    EXPECT_EQ(a->local_variables.count("c::main::1::i"), 1u);
    EXPECT_EQ(a->location.get_file(), "main.c");
  }
  // What is left at the end is a skip without code, so the call itself is gone.
  EXPECT_TRUE(i[2]->code.is_nil());
}

TEST_F(StringInstrumentationTest, SearchFunctionsAssertTheirStringArguments)
{
  // strchr and strrchr search for a character, so they have one string to check. The calls below
  // pass the pointer t as second argument to them as well, which shows that the function decides
  // and not the argument's type.
  const struct
  {
    const char *function;
    std::vector<std::string> comments;
  } cases[] = {
    {"c::strchr", {"zero-termination of string argument of strchr"}},
    {"c::strrchr", {"zero-termination of string argument of strrchr"}},
    {"c::strstr",
     {"zero-termination of 1st string argument of strstr",
      "zero-termination of 2nd string argument of strstr"}},
    {"c::strtok",
     {"zero-termination of 1st string argument of strtok",
      "zero-termination of 2nd string argument of strtok"}},
  };
  for(const auto &c : cases)
  {
    program.clear();
    add_call(nil(), c.function, {s, t});
    run();
    EXPECT_EQ(assertions(), c.comments) << c.function;
    std::vector<targett> i = instructions();
    // One assertion per comment and the final skip: 2 instructions for strchr, 3 for strstr.
    ASSERT_EQ(i.size(), c.comments.size() + 1) << c.function; // no result to assign
    EXPECT_EQ(i[0]->guard, is_zero_string(s));
    if(c.comments.size() == 2)
    {
      EXPECT_EQ(i[1]->guard, is_zero_string(t));
    }
    EXPECT_TRUE(i.back()->is_skip());
  }
}

TEST_F(StringInstrumentationTest, WrongArgumentCountsThrowAndLeaveTheCall)
{
  const struct
  {
    const char *function;
    std::size_t arguments;
    const char *message;
  } cases[] = {
    {"c::strchr", 1, "strchr expected to have two arguments"},
    {"c::strchr", 3, "strchr expected to have two arguments"},
    {"c::strrchr", 3, "strrchr expected to have two arguments"},
    {"c::strstr", 1, "strstr expected to have two arguments"},
    {"c::strtok", 0, "strtok expected to have two arguments"},
    {"c::sprintf", 1, "sprintf expected to have two or more arguments"},
    {"c::snprintf", 2, "snprintf expected to have three or more arguments"},
    {"c::fscanf", 1, "fscanf expected to have two or more arguments"},
  };
  for(const auto &c : cases)
  {
    program.clear();
    // the call before the faulty one is instrumented and stays so
    add_call(nil(), "c::strchr", {s, x});
    // Round parentheses make c.arguments copies of s; for strtok that is an empty list.
    add_call(nil(), c.function, std::vector<exprt>(c.arguments, s));
    // A number that this short program cannot reach, so an instruction that was not renumbered
    // shows up below.
    for(auto &i : program.instructions)
      i.location_number = 99;
    // The pass object is created here instead of through run(), because its error location is read
    // after the exception.
    string_instrumentationt pass(context, handler);
    try
    {
      pass(program);
      ADD_FAILURE() << c.function << " was accepted";
    }
    catch(const char *e)
    {
      // Wrong counts are thrown as plain C strings, while an unsupported conversion is thrown as
      // std::string (see UnsupportedConversionLeavesTheCall). A handler for one does not catch the
      // other.
      EXPECT_STREQ(e, c.message);
    }
    EXPECT_EQ(types(), (std::vector<goto_program_instruction_typet>{ASSERT, SKIP, FUNCTION_CALL}))
      << c.function;
    EXPECT_EQ(pass.get_error_location().get_line(), "7");
    // numbered as after the call before it
    unsigned k = 0;
    for(const auto &i : program.instructions)
      EXPECT_EQ(i.location_number, k++);
  }
}

TEST_F(StringInstrumentationTest, JumpsReachTheFirstAssertionAndProgramIsRenumbered)
{
  targett jump = program.add_instruction(GOTO);
  targett call = add_call(r, "c::strstr", {s, t});
  // The jump leads to the call before the run. Afterwards it must lead to the first assertion; a
  // jump to a later instruction would go round the checks.
  jump->targets.push_back(call);
  add_call(n, "c::strlen", {s});
  for(auto &i : program.instructions)
    i.location_number = 99;

  run();

  std::vector<targett> i = instructions();
  ASSERT_EQ(types(),
            (std::vector<goto_program_instruction_typet>{GOTO, ASSERT, ASSERT, ASSIGN, SKIP,
                                                         FUNCTION_CALL}));
  EXPECT_TRUE(jump->targets.front() == i[1]);
  EXPECT_EQ(i[1]->location.get_comment(), "zero-termination of 1st string argument of strstr");
  // The two calls became instructions 1 to 5: two assertions, the assignment and the skip for
  // strstr, and the strlen call, which stays.
  for(unsigned k = 0; k < i.size(); k++)
    EXPECT_EQ(i[k]->location_number, k);
  EXPECT_EQ(i[1]->incoming_edges.count(jump), 1u);
  // the first instruction has no incoming edge and keeps its number
  EXPECT_EQ(i[1]->target_number, 1u);
  // Falling through counts as an edge as well, so the five instructions from the first assertion
  // on are numbered 1 to 5.
  EXPECT_EQ(i[5]->target_number, 5u);
}

TEST_F(StringInstrumentationTest, CallsThroughPointersAndOtherFunctionsStay)
{
  // a function pointer: left alone, and the program is not renumbered
  targett indirect = add_call(nil(), "c::strchr", {s, x});
  // The called function is now a dereference instead of a symbol, so there is no name by which the
  // pass could recognise strchr.
  exprt pointer = symbol_exprt("c::fp", pointer_typet(code_typet()));
  to_code_function_call(indirect->code).function() = deref(pointer);
  // Renumbering would turn this into 0, the position of the single instruction.
  indirect->location_number = 42;
  run();
  EXPECT_EQ(types(), (std::vector<goto_program_instruction_typet>{FUNCTION_CALL}));
  EXPECT_EQ(indirect->location_number, 42u);

  // unhandled string functions stay calls, but the program is updated
  program.clear();
  for(const char *g : {"c::strlen", "c::strncmp", "c::strcoll", "c::strspn"})
    add_call(n, g, {s, t})->location_number = 42;
  run();
  unsigned k = 0;
  for(const auto &i : program.instructions)
  {
    EXPECT_TRUE(i.is_function_call());
    EXPECT_EQ(i.location_number, k++);
  }
  // Symbols are made when a model needs them; calls that stay calls add neither a counter nor a
  // buffer.
  EXPECT_TRUE(context.symbols.empty());
}

TEST_F(StringInstrumentationTest, StrerrorModelsOneZeroTerminatedBuffer)
{
  exprt msg = symbol_exprt("c::msg", char_ptr);
  msg.type().subtype().set("#constant", true); // const char *: no cast
  add_call(msg, "c::strerror", {x});
  run();

  ASSERT_EQ(context.symbols.count("c::__strerror_buffer"), 1u);
  ASSERT_EQ(context.symbols.count("c::__strerror_buffer_size"), 1u);
  const symbolt &buffer = ns.lookup("c::__strerror_buffer");
  const symbolt &size = ns.lookup("c::__strerror_buffer_size");
  // The array's size is itself a variable, so one buffer symbol can have a different size after
  // every call.
  EXPECT_EQ(buffer.type,
            array_typet(char_type(), symbol_exprt("c::__strerror_buffer_size", uint_type())));
  EXPECT_EQ(size.base_name, "__strerror_buffer_size");
  EXPECT_EQ(buffer.pretty_name, "__strerror_buffer");
  EXPECT_EQ(buffer.mode, "C");
  EXPECT_TRUE(size.is_statevar && size.static_lifetime && size.lvalue);
  EXPECT_TRUE(buffer.is_statevar && buffer.static_lifetime && buffer.lvalue);

  exprt size_expr = symbol_exprt(size.name, uint_type());
  exprt first = element0(symbol_exprt(buffer.name, buffer.type));
  // The iterator is a copy and walks through the five instructions in order. The size must be
  // chosen before the assumption restricts it, and it must not be zero because a terminated string
  // needs at least one element for its terminator.
  auto expect_model = [&](targett it, const exprt &result)
  {
    expect_assign(*it++, size_expr, nondet(uint_type()));
    ASSERT_TRUE(it->is_assume());
    EXPECT_EQ(it->guard, predicate_exprt("notequal", size_expr, gen_zero(uint_type())));
    it++;
    // Here the predicate is the target of an assignment, hence the write flag: the model declares
    // the buffer terminated instead of checking it.
    expect_assign(*it++, is_zero_string(first, true), true_exprt());
    expect_assign(*it++, msg, result);
    EXPECT_TRUE(it->is_skip());
  };
  expect_model(program.instructions.begin(), first);

  // a second call reuses the symbols; a result of another type is cast
  program.clear();
  exprt bytes = symbol_exprt("c::bytes", pointer_typet(unsignedbv_typet(8)));
  add_call(bytes, "c::strerror", {x});
  // Counted after the first run and before the second, so a second pair of buffer symbols would
  // change the number.
  std::size_t symbols = context.symbols.size();
  run();
  EXPECT_EQ(context.symbols.size(), symbols);
  std::vector<targett> i = instructions();
  ASSERT_EQ(i.size(), 5u);
  // make_typecast() wraps the expression in place, so it works on a copy and first keeps its
  // value.
  exprt cast = first;
  cast.make_typecast(bytes.type());
  expect_assign(*i[3], bytes, cast);
}

TEST_F(StringInstrumentationTest, StrerrorWithoutResultIsASkip)
{
  add_call(nil(), "c::strerror", {x});
  run();
  // Without a result nobody receives the buffer's address, so the size, the assumption and the
  // symbols are dropped as well.
  EXPECT_EQ(types(), (std::vector<goto_program_instruction_typet>{SKIP}));
  EXPECT_TRUE(context.symbols.empty());
}

TEST_F(StringInstrumentationTest, SprintfReadChecks)
{
  // op0() twice goes from the address to the index expression and on to the string constant,
  // giving an argument that is the bare literal. A literal ends in a zero, so no assertion is
  // expected for it.
  exprt string_arg = literal("hello").op0().op0();
  // With a constant format, directives and arguments are paired in order: in "%*.*s" the two stars
  // take x and x, so t belongs to the s, and "%%" takes nothing. With an unknown format the types
  // decide: s and buf are checked as strings, the int x is not.
  const struct
  {
    const char *name;
    std::vector<exprt> arguments;
    std::vector<std::string> comments;
    // Parallel to comments. The first condition is false in every case: sprintf is given no size
    // for its buffer, so the overflow assertion cannot be proved wherever the call is reachable.
    std::vector<exprt> conditions;
  } cases[] = {
    {"constant format",
     {buf, literal("%s"), s},
     {"sprintf buffer overflow", "zero-termination of string argument of sprintf"},
     {false_exprt(), is_zero_string(s)}},
    {"format in a variable",
     {buf, fmt, s, x, buf},
     {"sprintf buffer overflow", "zero-termination of format string of sprintf",
      "zero-termination of string argument of sprintf",
      "zero-termination of string argument of sprintf"},
     {false_exprt(), is_zero_string(fmt), is_zero_string(s), is_zero_string(element0(buf))}},
    {"string constant argument",
     {buf, literal("%s"), string_arg},
     {"sprintf buffer overflow"},
     {false_exprt()}},
    {"stars take arguments",
     {buf, literal("%*.*s"), x, x, t},
     {"sprintf buffer overflow", "zero-termination of string argument of sprintf"},
     {false_exprt(), is_zero_string(t)}},
    {"percent and text",
     {buf, literal("100%% %d %s"), x, buf},
     {"sprintf buffer overflow", "zero-termination of string argument of sprintf"},
     {false_exprt(), is_zero_string(element0(buf))}},
    // more directives than arguments: the pairing ends, nothing is read
    // past the argument list
    {"missing arguments",
     {buf, literal("%s %s %d"), s},
     {"sprintf buffer overflow", "zero-termination of string argument of sprintf"},
     {false_exprt(), is_zero_string(s)}},
    {"missing after star", {buf, literal("%*s"), x}, {"sprintf buffer overflow"}, {false_exprt()}},
  };
  for(const auto &c : cases)
  {
    program.clear();
    add_call(nil(), "c::sprintf", c.arguments);
    run();
    EXPECT_EQ(assertions(), c.comments) << c.name;
    std::vector<targett> i = instructions();
    // The conditions and the skip account for the whole program, so any further instruction fails
    // the case.
    ASSERT_EQ(i.size(), c.conditions.size() + 1) << c.name;
    for(std::size_t k = 0; k < c.conditions.size(); k++)
      EXPECT_EQ(i[k]->guard, c.conditions[k]) << c.name << ' ' << k;
    EXPECT_TRUE(i.back()->is_skip());
  }
}

TEST_F(StringInstrumentationTest, SprintfResultIsNondeterministic)
{
  add_call(n, "c::sprintf", {buf, literal("%d"), x});
  run();
  std::vector<targett> i = instructions();
  ASSERT_EQ(types(), (std::vector<goto_program_instruction_typet>{ASSERT, ASSIGN, SKIP}));
  expect_assign(*i[1], n, nondet(int_type()));
  // The location is checked apart, since the expected nondet() expression is built without one.
  EXPECT_EQ(to_code_assign(i[1]->code).rhs().location().get_line(), "7");
}

TEST_F(StringInstrumentationTest, SnprintfComparesTheBufferSize)
{
  exprt ten = from_integer(10, int_type());
  add_call(nil(), "c::snprintf", {s, ten, literal("%s"), t});
  run();
  std::vector<targett> i = instructions();
  ASSERT_EQ(i.size(), 3u);
  // The size argument counts the terminator, so a buffer of exactly 10 is enough for a limit of
  // 10: the comparison is >= and not >.
  expect_assert(*i[0], predicate_exprt(">=", buffer_size(s), ten), "snprintf buffer overflow");
  expect_assert(*i[1], is_zero_string(t), "zero-termination of string argument of snprintf");

  program.clear();
  add_call(nil(), "c::snprintf", {s, n, fmt});
  run();
  EXPECT_EQ(assertions(),
            (std::vector<std::string>{"snprintf buffer overflow",
                                      "zero-termination of format string of snprintf"}));
  // The format's own check comes second, after the overflow assertion. There are no further
  // arguments to check.
  EXPECT_EQ(std::next(program.instructions.begin())->guard, is_zero_string(fmt));
}

TEST_F(StringInstrumentationTest, FscanfWritesThroughItsArguments)
{
  add_call(nil(), "c::fscanf", {f, literal("%d %9s"), address(x), buf});
  run();

  std::vector<targett> i = instructions();
  // One assignment for %d, one assertion and six loop instructions for %9s, and the skip: 1 + 1 +
  // 6 + 1 = 9.
  ASSERT_EQ(i.size(), 9u);
  expect_assign(*i[0], deref(address(x)), nondet(int_type()));
  // The width leaves out the terminator, so "%9s" needs 9 + 1 elements. The pass keeps this as an
  // unsimplified sum; a constant 10 would not compare equal.
  exprt room = gen_binary("+", uint_type(), from_integer(9, uint_type()), gen_one(uint_type()));
  expect_assert(*i[1], predicate_exprt("<=", room, buffer_size(element0(buf))),
                "format string buffer overflow in fscanf");
  // Leaving at counter > 9 means that elements 0 to 9 are written, ten in all: nine characters and
  // the terminator. That just fits buf with its 10 elements.
  expect_loop(i[2], element0(buf), predicate_exprt(">", counter(), from_integer(9, uint_type())));
  EXPECT_TRUE(i[8]->is_skip());
  const symbolt &c = ns.lookup("string_instrumentation::$counter");
  EXPECT_EQ(c.base_name, "$counter");
  EXPECT_TRUE(c.is_statevar && c.static_lifetime && c.lvalue);

  // a suppressed directive takes no argument; a string without width
  // may always overflow
  program.clear();
  exprt p = symbol_exprt("c::p", char_ptr);
  add_call(n, "c::fscanf", {f, literal("%*d%d%s"), address(x), p});
  run();
  i = instructions();
  // One more than before, because the result is assigned to n: it follows the loop in i[2] to i[7]
  // and so is i[8].
  ASSERT_EQ(i.size(), 10u);
  expect_assign(*i[0], deref(address(x)), nondet(int_type()));
  expect_assert(*i[1], false_exprt(), "format string buffer overflow in fscanf");
  // Without a width the loop is bounded by the buffer itself and writes up to element buffer_size
  // - 1. The overflow is reported by the false assertion before it, not by writes beyond the end.
  expect_loop(i[2], p, predicate_exprt(">=", counter(), buffer_size(p)));
  expect_assign(*i[8], n, nondet(int_type()));
}

TEST_F(StringInstrumentationTest, FscanfWithoutConstantFormatOrEnoughArguments)
{
  add_call(nil(), "c::fscanf", {f, fmt, address(x), buf});
  run();
  std::vector<targett> i = instructions();
  ASSERT_EQ(i.size(), 9u);
  // With an unknown format the argument types decide what is written: a pointer to int receives
  // one unknown value, and a char array is treated as a string without a width.
  expect_assign(*i[0], deref(address(x)), nondet(int_type()));
  expect_assert(*i[1], false_exprt(), "format string buffer overflow in fscanf");
  expect_loop(i[2], element0(buf), predicate_exprt(">=", counter(), buffer_size(element0(buf))));

  // the missing arguments of the last two directives are not looked for
  program.clear();
  add_call(nil(), "c::fscanf", {f, literal("%d %s %d"), address(x)});
  run();
  // The %s has no argument left and thus no buffer, so it gives neither an overflow assertion nor
  // a loop.
  EXPECT_EQ(types(), (std::vector<goto_program_instruction_typet>{ASSIGN, SKIP}));
}

TEST_F(StringInstrumentationTest, UnsupportedConversionLeavesTheCall)
{
  add_call(nil(), "c::sprintf", {buf, literal("%d%n"), x, address(x)});
  try
  {
    run();
    ADD_FAILURE() << "%n was accepted";
  }
  catch(const std::string &e)
  {
    EXPECT_EQ(e, "unsupported format conversion specifier: `n'");
  }
  // The program still holds just the call: neither the overflow assertion nor anything for the %d
  // before the faulty directive has been put into it.
  EXPECT_EQ(types(), (std::vector<goto_program_instruction_typet>{FUNCTION_CALL}));
}

TEST_F(StringInstrumentationTest, InvalidateBufferLoops)
{
  // This call is not instrumented. It supplies the location that the generated loops take over.
  targett call = add_call(nil(), "c::f", {});
  string_instrumentationt pass(context, handler);

  goto_programt loop;
  pass.invalidate_buffer(loop, call, buf, buf.type(), 5);
  ASSERT_EQ(loop.instructions.size(), 6u);
  // The swap also moves the call into loop, where it stays alive. The clear() below therefore does
  // not destroy it, and the iterator can be used for the second loop.
  program.swap(loop);
  // The limit is the last index written: with 5 the loop leaves at counter > 5, after elements 0
  // to 5.
  expect_loop(program.instructions.begin(), element0(buf),
              predicate_exprt(">", counter(), from_integer(5, uint_type())));

  // with limit 0 on a pointer, up to the buffer's size; the counter is reused
  program.clear();
  std::size_t symbols = context.symbols.size();
  pass.invalidate_buffer(program, call, s, s.type(), 0);
  expect_loop(program.instructions.begin(), s, predicate_exprt(">=", counter(), buffer_size(s)));
  EXPECT_EQ(context.symbols.size(), symbols);
  EXPECT_EQ(program.instructions.front().location.get_line(), "7");
}

TEST_F(StringInstrumentationTest, EveryBodyOfAFunctionTableIsInstrumented)
{
  goto_functionst functions;
  for(const char *name : {"c::main", "c::g"})
  {
    add_call(r, "c::strchr", {s, x});
    // The new body is empty, so the swap leaves program empty again for the next function's call.
    functions.function_map[name].body.swap(program);
  }
  string_instrumentation(context, handler, functions);
  for(auto &entry : functions.function_map)
  {
    ASSERT_EQ(entry.second.body.instructions.size(), 3u);
    EXPECT_TRUE(entry.second.body.instructions.front().is_assert());
  }
}

// A C program compiled by marlcc. The conversion removes calls of
// snprintf (its output is not modelled), so only the string search is
// left for the instrumentation here.
TEST(StringInstrumentationFromC, SearchInACProgram)
{
  VELMIRA_REQUIRE_MARLCC();
  marlcc_programt p;
  ASSERT_TRUE(p.compile("#include <string.h>\n#include <stdio.h>\n"
                        "int main() {\n  char *s, *r, *t; char buf[10];\n"
                        "  r = strchr(s, 'a');\n  snprintf(buf, 10, \"%s\", t);\n}\n"))
    << p.errors;

  recording_handlert handler;
  // The symbol table must be the one the program was compiled into, not one made for the test.
  string_instrumentation(p.context, handler, p.functions);

  const std::string text = p.text("c::main");
  EXPECT_EQ(text.find("strchr("), std::string::npos) << text;
  EXPECT_EQ(text.find("snprintf("), std::string::npos) << text;
  EXPECT_NE(text.find("ASSERT IS_ZERO_STRING(s) // zero-termination of string argument of strchr"),
            std::string::npos)
    << text;
  // the result is unknown, not the pointer's old value
  EXPECT_NE(text.find("r = NONDET("), std::string::npos) << text;
}

} // namespace
