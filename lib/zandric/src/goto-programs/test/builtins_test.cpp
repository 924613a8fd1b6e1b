// The built-in functions of the call dispatch, on hand-built calls: the
// option "assertions", the probabilistic and non-deterministic choices and
// the cost statement in their corner cases, and the library functions
// (release, output, exit and abort, events, atomic sections, threads,
// whole-array assignment).
#include "convert_fixture.h"

#include <cmath>

#include <goto-programs/prob_bias.h>
#include <util/ieee_float.h>

namespace
{

class BuiltinTest: public ConvertTest
{
protected:
  void SetUp() override
  {
    ConvertTest::SetUp();
    options.set_option("assertions", true);
    for(const char *name :
        {"c::assert", "c::__ZANDRIC_assume", "c::__ZANDRIC_assert", "c::__assert_fail",
         "c::__assert_rtn", "c::_wassert", "c::unit_cost", "c::unit_costs", "c::free", "c::exit",
         "c::abort", "c::__ZANDRIC_event", "c::__ZANDRIC_atomic_begin", "c::pthread_create",
         "c::pthread_exit", "c::__ZANDRIC_array_set"})
      function(name, empty_typet());
    for(const char *name :
        {"c::nondet_int", "c::printf", "c::fprintf", "c::sprintf", "c::snprintf"})
      function(name, int_type());
    function("c::prob_flip", bool_typet());
    // a prob_ name that is no function
    variable("c::prob_value", int_type());
  }

  // the listing of one call through the dispatch
  std::string call_listing(const exprt &lhs, const char *function,
                           const exprt::operandst &arguments)
  {
    goto_programt program;
    converter.do_function_call(lhs, callee(function), arguments, program);
    return listing(program);
  }

  // the error that one call raises
  std::string call_error(const exprt &lhs, const char *function, const exprt::operandst &arguments)
  {
    goto_programt program;
    codet call_statement = code_function_callt();
    to_code_function_call(call_statement).lhs() = lhs;
    to_code_function_call(call_statement).function() = callee(function);
    to_code_function_call(call_statement).arguments() = arguments;
    return error_of(call_statement);
  }

  exprt callee(const char *function)
  {
    exprt f = symbol_exprt(function, context.symbols[function].type);
    f.location() = line(7);
    return f;
  }

  static exprt string_constant(const char *text)
  {
    exprt constant("string-constant", typet("array"));
    constant.set("value", text);
    exprt element("index", char_type());
    element.copy_to_operands(constant, num(0));
    exprt address("address_of", pointer_typet(char_type()));
    address.copy_to_operands(element);
    return address;
  }

  // a floating-point constant of the type (double unless given), 0.25
  // unless given
  static exprt double_constant(const typet &type = double_type(), double value = 0.25)
  {
    ieee_floatt f;
    f.from_double(value);
    f.change_spec(ieee_float_spect(to_floatbv_type(type)));
    exprt bias = f.to_expr();
    bias.type() = type;
    return bias;
  }
};

TEST_F(BuiltinTest, AssertionsOption)
{
  const exprt p = boolean("p");
  const exprt text = string_constant("text");

  struct
  {
    const char *function;
    exprt::operandst arguments;
    const char *with_assertions;
  } cases[] = {
    {"c::assert", {p}, "ASSERT p\n"},
    {"c::__ZANDRIC_assert", {p, string_constant("p holds")}, "ASSERT p\n"},
    {"c::__assert_fail", {text, text, num(3), text}, "ASSERT false\n"},
    // assumptions restrict the runs whatever checks are asked for
    {"c::__ZANDRIC_assume", {p}, "ASSUME p\n"},
  };

  for(const auto &c : cases)
  {
    options.set_option("assertions", true);
    EXPECT_EQ(call_listing(nil(), c.function, c.arguments), c.with_assertions) << c.function;
    options.set_option("assertions", false);
    EXPECT_EQ(call_listing(nil(), c.function, c.arguments),
              std::string(c.function) == "c::__ZANDRIC_assume" ? "ASSUME p\n" : "")
      << c.function;
  }

  // without assertions the arguments are checked all the same
  EXPECT_EQ(call_error(nil(), "c::assert", {}), "`c::assert' expected to have one argument");
  EXPECT_EQ(call_error(nil(), "c::__ZANDRIC_assert", {p, var("x")}).substr(0, 25),
            "expected string constant,");
}

TEST_F(BuiltinTest, AssertionLocations)
{
  const exprt text = string_constant("x > 0");

  struct
  {
    const char *function;
    exprt::operandst arguments;
    const char *comment;
  } cases[] = {
    {"c::assert", {boolean("p")}, ""},
    {"c::__ZANDRIC_assert", {boolean("p"), string_constant("p holds")}, "p holds"},
    {"c::__assert_fail", {text, num(0), num(0), num(0)}, "assertion x > 0"},
    // the failed expression comes last here
    {"c::__assert_rtn", {num(0), num(0), num(0), text}, "assertion x > 0"},
    {"c::_wassert", {text, num(0), num(0)}, "assertion x > 0"},
  };

  for(const auto &c : cases)
  {
    goto_programt program;
    converter.do_function_call(nil(), callee(c.function), c.arguments, program);
    ASSERT_EQ(program.instructions.size(), 1u) << c.function;
    const locationt &l = program.instructions.front().location;
    EXPECT_EQ(l.get_line(), "7") << c.function;
    EXPECT_EQ(l.get_property(), "assertion") << c.function;
    EXPECT_TRUE(l.get_bool("user-provided")) << c.function;
    EXPECT_EQ(l.get_string("comment"), c.comment) << c.function;
  }

  EXPECT_EQ(call_error(nil(), "c::_wassert", {text}),
            "`c::_wassert' expected to have three arguments");
  EXPECT_EQ(call_error(nil(), "c::__assert_rtn", {text}),
            "`c::__assert_rtn' expected to have four arguments");
  EXPECT_EQ(call_error(nil(), "c::__ZANDRIC_assert", {text}),
            "`c::__ZANDRIC_assert' expected to have two arguments");

  // the instruction stays when the result is wrongly used
  goto_programt program;
  EXPECT_THROW(converter.do_function_call(var("x"), callee("c::assert"), {boolean("p")}, program),
               std::string);
  EXPECT_EQ(listing(program), "ASSERT p\n");
}

TEST_F(BuiltinTest, Choices)
{
  const exprt b = boolean("b");
  variable("b", bool_typet());

  struct
  {
    exprt lhs;
    const char *function;
    exprt::operandst arguments;
    std::string listing;
  } cases[] = {
    // a choice of a value of the left-hand side's type
    {var("x"), "c::prob_flip", {}, "x := prob()\n"},
    {b,
     "c::prob_flip",
     {double_constant()},
     "b := prob(" + double_constant().get_string("value") + ")\n"},
    // the arguments of a non-deterministic choice do not matter
    {var("x"), "c::nondet_int", {num(7)}, "x := nondet()\n"},
    // an unused choice has no effect
    {nil(), "c::prob_flip", {double_constant()}, ""},
    {nil(), "c::nondet_int", {}, ""},
    // every name that begins with unit_cost is a cost statement
    {nil(), "c::unit_costs", {}, "cost()\n"},
  };

  for(const auto &c : cases)
    EXPECT_EQ(call_listing(c.lhs, c.function, c.arguments), c.listing) << c.function;

  goto_programt program;
  converter.do_function_call(b, callee("c::prob_flip"), {double_constant()}, program);
  const exprt &choice = program.instructions.front().code.op1();
  EXPECT_EQ(choice.type(), bool_typet());
  EXPECT_EQ(choice.location().get_line(), "7");
  EXPECT_EQ(program.instructions.front().location.get_line(), "7");

  EXPECT_EQ(call_error(b, "c::prob_flip", {double_constant(float_type())}),
            "`c::prob_flip' argument should be a double constant");
  EXPECT_EQ(call_error(b, "c::prob_flip", {typecast_exprt(var("x"), double_type())}),
            "`c::prob_flip' argument should be a double constant");
  // the value of a constant whose bits do not read as a number
  exprt damaged = double_constant();
  damaged.set("value", "bias");
  EXPECT_EQ(call_error(b, "c::prob_flip", {damaged}),
            "`c::prob_flip' argument should be a double constant");
  // a bias is a probability
  for(double bias : {1.5, -0.0625, 1e300 * 1e300, std::nan("")})
    EXPECT_EQ(call_error(b, "c::prob_flip", {double_constant(double_type(), bias)}),
              "`c::prob_flip' argument should be a probability in [0,1], not " + bias_text(bias));
  for(double bias : {0.0, 1.0})
    EXPECT_EQ(call_listing(b, "c::prob_flip", {double_constant(double_type(), bias)}),
              "b := prob(" + double_constant(double_type(), bias).get_string("value") + ")\n");
  // a second argument would be dropped without a word
  EXPECT_EQ(call_error(b, "c::prob_flip", {double_constant(), double_constant()}),
            "`c::prob_flip' expected to have at most one argument");
  EXPECT_EQ(call_error(nil(), "c::prob_flip", {double_constant(), double_constant()}),
            "`c::prob_flip' expected to have at most one argument");
  EXPECT_EQ(call_error(nil(), "c::prob_value", {}),
            "error: function `c::prob_value' type mismatch: expected code");
}

// The probability of the false side of a choice: 1 - bias to nearest, but
// below 1 for every bias above 0, so that the two sides never weigh more
// than 1 together (1 - 1e-17 and 1 - 2^-54 round to 1).
TEST(ComplementBias, StaysBelowOneForEveryPositiveBias)
{
  const double below_one = std::nextafter(1.0, 0.0);
  const struct
  {
    double bias, complement;
  } cases[] = {
    {0.0, 1.0},
    {1.0, 0.0},
    {0.25, 0.75},
    {0.2, 1 - 0.2},
    {std::ldexp(1.0, -53), below_one},
    {std::ldexp(1.0, -54), below_one},
    {1e-17, below_one},
    {5e-324, below_one},
    {below_one, std::ldexp(1.0, -53)},
  };
  for(const auto &c : cases)
    EXPECT_EQ(complement_bias(c.bias), c.complement) << c.bias;
}

TEST_F(BuiltinTest, LibraryFunctions)
{
  const typet pointer = pointer_typet(int_type());
  variable("ptr", pointer);
  variable("array", array_typet(int_type(), num(4)));
  const exprt ptr = var("ptr", pointer);

  exprt array_pointer("implicit_address_of", pointer_typet(int_type()));
  array_pointer.copy_to_operands(var("array", array_typet(int_type(), num(4))));

  struct
  {
    exprt lhs;
    const char *function;
    exprt::operandst arguments;
    const char *listing;
  } cases[] = {
    {nil(), "c::free", {ptr}, "free(ptr)\nvalid_object(ptr) := false\n"},
    {nil(), "c::printf", {var("x")}, "printf(x)\n"},
    {var("y"), "c::printf", {var("x")}, "y := printf(x)\n"},
    {nil(), "c::fprintf", {var("x")}, ""},
    // a used result of output that is not modelled is unknown, not stale
    {var("y"), "c::fprintf", {var("x")}, "y := nondet()\n"},
    {var("y"), "c::snprintf", {var("x")}, "y := nondet()\n"},
    {nil(), "c::exit", {num(3)}, "ASSUME false\n"},
    {nil(), "c::abort", {}, "ASSUME false\n"},
    {nil(), "c::pthread_exit", {num(0)}, "END_THREAD\n"},
    {nil(), "c::__ZANDRIC_atomic_begin", {}, "ATOMIC_BEGIN\n"},
    {nil(), "c::__ZANDRIC_event", {string_constant("e")}, "SYNC\n"},
    {nil(), "c::__ZANDRIC_array_set", {array_pointer, num(0)}, "array := array_of(0)\n"},
  };

  for(const auto &c : cases)
    EXPECT_EQ(call_listing(c.lhs, c.function, c.arguments), c.listing) << c.function;

  struct
  {
    exprt lhs;
    const char *function;
    exprt::operandst arguments;
    const char *error;
  } errors[] = {
    {nil(), "c::free", {}, "free expected to have one argument"},
    {var("y"), "c::free", {ptr}, "free is expected not to have LHS"},
    {nil(), "c::exit", {}, "exit expected to have one argument"},
    {nil(), "c::abort", {num(1)}, "abort expected to have no arguments"},
    {var("y"), "c::__ZANDRIC_atomic_begin", {}, "atomic_begin does not expect an LHS"},
    {nil(), "c::__ZANDRIC_atomic_begin", {num(1)}, "atomic_begin takes no arguments"},
    {nil(), "c::pthread_create", {ptr}, "phread_create takes four arguments"},
    {nil(),
     "c::pthread_create",
     {num(0), num(0), num(0), num(0)},
     "first argument of pthread_create is expected to be of a pointer type"},
    {nil(),
     "c::__ZANDRIC_array_set",
     {ptr, num(0)},
     "array_set expects array-pointer as first argument"},
  };

  for(const auto &e : errors)
    EXPECT_EQ(call_error(e.lhs, e.function, e.arguments), e.error) << e.function;
}

TEST_F(BuiltinTest, ThreadCreation)
{
  // pthread_create(&handle, 0, &routine, 0) and through a pointer variable
  const typet routine_type = code_typet();
  symbolt &routine = variable("routine", routine_type);
  routine.lvalue = false;
  const typet handle_pointer = pointer_typet(unsignedbv_typet(32));
  variable("handle", unsignedbv_typet(32));
  variable("fp", pointer_typet(routine_type));

  exprt handle("address_of", handle_pointer);
  handle.copy_to_operands(var("handle", unsignedbv_typet(32)));
  exprt address("address_of", pointer_typet(routine_type));
  address.copy_to_operands(var("routine", routine_type));

  EXPECT_EQ(call_listing(var("y"), "c::pthread_create", {handle, num(0), address, num(0)}),
            "dereference(address_of(handle)) := nondet()\n"
            "START_THREAD GOTO 4\nCALL routine(0)\nEND_THREAD\nSKIP\ny := 0\n");

  // a handle of type pointer to void gets no value
  EXPECT_EQ(call_listing(nil(), "c::pthread_create",
                         {typecast_exprt(num(0), pointer_typet(empty_typet())), num(0),
                          var("fp", pointer_typet(routine_type)), num(0)}),
            "START_THREAD GOTO 3\nCALL dereference(fp)(0)\nEND_THREAD\nSKIP\n");
}

} // namespace
