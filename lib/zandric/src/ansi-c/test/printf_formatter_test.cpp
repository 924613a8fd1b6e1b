/*
 * Checks how a printf format string and a list of argument expressions become text. Each case
 * makes a printf_formattert, gives it the format and the arguments, and reads the result with
 * as_string() or print(). The cases pin behaviour that differs from the C library, such as ignored
 * widths and unknown conversions, besides the repeated output of one formatter and the bound on
 * its padding.
 */
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>

#include <ansi-c/c_types.h>
#include <ansi-c/printf_formatter.h>
#include <util/arith_tools.h>
#include <util/ieee_float.h>
#include <util/std_expr.h>
#include <util/std_types.h>

#include "c_front_end_test_util.h"

namespace
{

exprt int_value(int value)
{
  return from_integer(value, int_type());
}

exprt double_value(double value)
{
  ieee_floatt f;
  f.from_double(value);
  return f.to_expr();
}

// the argument of printf("...") for a string literal: &"..."[0]
exprt string_literal(const char *text)
{
  exprt constant("string-constant", typet("array"));
  constant.set("value", text);
  index_exprt first(constant, int_value(0), char_type());
  return address_of_exprt(first);
}

// Uses a new formatter for each call, so no argument or position is carried over from one case to
// the next.
std::string format(const std::string &format_text, const std::list<exprt> &arguments)
{
  printf_formattert formatter;
  formatter(format_text, arguments);
  return formatter.as_string();
}

struct format_caset
{
  const char *name;
  std::string format;
  std::list<exprt> arguments;
  std::string expected;
};

TEST(PrintfFormatter, FormatsTheSupportedConversions)
{
  config_guardt guard;
  const exprt pointer = symbol_exprt("p", pointer_typet(char_type()));

  // A conversion that is not supported is copied as it stands and takes no argument: in "%x %d"
  // the 7 goes to %d. When the arguments run out, output stops there, so "%d %d" with one 5 gives
  // "5 ".
  const format_caset cases[] = {
    {"decimal", "x=%d\n", {int_value(5)}, "x=5\n"},
    {"percent", "50%%", {int_value(5)}, "50%"},
    {"missing argument", "%d %d", {int_value(5)}, "5 "},
    {"unknown conversion keeps the argument", "%x %d", {int_value(7)}, "%x 7"},
    {"minus is no flag", "%-5d", {int_value(7)}, "%-5d"},
    {"width does not pad integers", "[%5d]", {int_value(7)}, "[7]"},
    {"cut off after width", "a%5", {int_value(7)}, "a"},
    {"cut off after flag", "a%0", {int_value(7)}, "a"},
    {"cut off after precision", "a%.3", {int_value(7)}, "a"},
    {"cut off after percent", "a%", {}, "a"},
    {"string literal", "<%s>", {string_literal("hi")}, "<hi>"},
    {"string through a pointer", "<%s>", {pointer}, "<>"},
    {"string consumes its argument", "%s%d", {pointer, int_value(3)}, "3"},
    {"char argument cast to int", "%d", {from_integer(-1, signedbv_typet(8))}, "-1"},
    {"unsigned", "%u", {int_value(-1)}, "4294967295"},
    {"long", "%D", {int_value(-2)}, "-2"},
    {"non-constant", "%d", {symbol_exprt("x", int_type())}, "(format-constant failed: symbol)"},
    {"default precision", "%f", {double_value(1.0 / 3)}, "0.333333"},
    {"explicit precision", "%.2f", {double_value(1.0 / 3)}, "0.33"},
    {"precision zero of g is one", "%.0g", {double_value(0.25)}, "0.3"},
    {"width pads floating point", "%6f", {double_value(0.5)}, "   0.5"},
    {"extra arguments are ignored", "%d", {int_value(1), int_value(2)}, "1"},
  };

  for(const format_caset &c : cases)
  {
    // Adds the name of the case to a failure, as the line number is the same for every case.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format(c.format, c.arguments), c.expected);
  }
}

TEST(PrintfFormatter, PrintsRepeatedlyFromTheStart)
{
  config_guardt guard;
  printf_formattert formatter;
  formatter("%d-%d;", {int_value(1), int_value(2)});

  std::ostringstream out;
  formatter.print(out);
  formatter.print(out);
  EXPECT_EQ(out.str(), "1-2;1-2;");
  EXPECT_EQ(formatter.as_string(), "1-2;");
}

TEST(PrintfFormatter, BoundsTheWidthOfAConversion)
{
  config_guardt guard;
  // a width beyond what any C library supports is not honoured in full
  // (nor does it overflow into a small one)
  const std::string text = format("%99999999999f", {double_value(0.5)});
  // The padding stops at 4095 characters in total: 4092 in front and the three of 0.5, which must
  // not be cut off.
  EXPECT_EQ(text.size(), 4095u);
  EXPECT_EQ(text.substr(text.size() - 3), "0.5");
}

} // namespace
