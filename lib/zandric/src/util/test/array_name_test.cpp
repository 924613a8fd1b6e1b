/*
 * Checks how arrays are named in messages, how string literals become array constants, and how
 * text is substituted. The helpers build small expression trees by hand and turn a thrown message
 * into a string to compare. The string2array tests depend on the global configuration, which their
 * fixture sets before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include <util/arith_tools.h>
#include <util/array_name.h>
#include <util/config.h>
#include <util/namespace.h>
#include <util/std_expr.h>
#include <util/std_types.h>
#include <util/string2array.h>
#include <util/substitute.h>

namespace
{

// Nesting calls gives an access of several dimensions, one index node around another.
exprt index_of(const exprt &array)
{
  exprt e("index");
  e.copy_to_operands(array, constant_exprt("0", signedbv_typet(32)));
  return e;
}

// The array type has a nil size, so string2array must work out the size from the text.
exprt string_constant(const std::string &text, const typet &char_type)
{
  exprt e("string-constant", array_typet(char_type, exprt("nil")));
  e.set("value", text);
  return e;
}

// the text of the exception that call throws
template<typename callt> std::string message_of(callt call)
{
  // Just these two kinds of exception are turned into text; another kind would leave the helper
  // and fail the test.
  try
  {
    call();
  }
  catch(const char *e)
  {
    return e;
  }
  catch(const std::string &e)
  {
    return e;
  }
  return "no exception";
}

} // namespace

TEST(array_name, names)
{
  contextt context;
  symbolt buf;
  buf.name = "main::1::buf";
  buf.base_name = "buf";
  context.add(buf);
  namespacet ns(context);

  const exprt b = symbol_exprt("main::1::buf");
  const exprt literal = string_constant("hi", signedbv_typet(8));

  // The message shows the base name, not the full identifier, and each index level adds one pair
  // of brackets.
  EXPECT_EQ(array_name(ns, b), "array `buf'");
  EXPECT_EQ(array_name(ns, index_of(index_of(b))), "array `buf'[][]");
  EXPECT_EQ(array_name(ns, index_of(literal)), "string[]");
  EXPECT_EQ(array_name(ns, exprt("member")), "array");

  // The malformed index sits below a valid one, so the error must come up from the inner level.
  exprt bad("index");
  bad.copy_to_operands(b);
  EXPECT_EQ(message_of([&] { array_name(ns, index_of(bad)); }), "index takes two operands");
  EXPECT_EQ(message_of([&] { array_name(ns, symbol_exprt("other")); }),
            "identifier other not found");
}

class string2array_test: public ::testing::Test
{
protected:
  // The expected sizes are 32-bit constants, so the configuration must be set first.
  void SetUp() override { config.ansi_c.set_32(); }
};

TEST_F(string2array_test, empty_literal_is_one_zero)
{
  const signedbv_typet char_type(8);
  // The destination starts as a symbol, so that a leftover identifier would show after the
  // conversion.
  exprt dest = symbol_exprt("old");
  string2array(string_constant("", char_type), dest);

  EXPECT_EQ(dest.id(), "constant");
  ASSERT_EQ(dest.type().id(), "array");
  EXPECT_EQ(dest.type().subtype(), char_type);
  const exprt &size = to_array_type(dest.type()).size();
  EXPECT_EQ(size.type(), signedbv_typet(32));
  // Size 1 in 32 bits: the terminating zero alone.
  EXPECT_EQ(size.get("value"), std::string(31, '0') + "1");
  ASSERT_EQ(dest.operands().size(), 1u);
  EXPECT_EQ(dest.op0(), from_integer(0, char_type));
  EXPECT_TRUE(dest.find("identifier").is_nil());
}

TEST_F(string2array_test, characters_and_formats)
{
  struct caset
  {
    char c;
    typet char_type;
    int value;
    const char *format; // "" for none
  };

  // Printable characters get a quoted format, the quote itself unescaped; tab and 0x7f get none.
  // Byte 0xe9 is 233 when unsigned and 233 - 256 = -23 when signed.
  const caset cases[] = {
    {'a', signedbv_typet(8), 97, "'a'"},  {' ', signedbv_typet(8), 32, "' '"},
    {'~', signedbv_typet(8), 126, "'~'"}, {'\'', signedbv_typet(8), 39, "'''"},
    {'\t', signedbv_typet(8), 9, ""},     {'\x7f', signedbv_typet(8), 127, ""},
    {'\xe9', signedbv_typet(8), -23, ""}, {'\xe9', unsignedbv_typet(8), 233, ""},
  };

  for(const caset &c : cases)
  {
    exprt src = string_constant(std::string(1, c.c), c.char_type);
    // Set only to show below that the result does not keep the location.
    src.location().set_line(3);
    // the source may be the destination
    string2array(src, src);

    ASSERT_EQ(src.operands().size(), 2u);
    mp_integer value;
    ASSERT_FALSE(to_integer(src.op0(), value));
    EXPECT_EQ(value, c.value) << c.value;
    EXPECT_EQ(src.op0().get("#cformat"), c.format) << c.value;
    EXPECT_EQ(src.op1().get("#cformat"), "");
    EXPECT_TRUE(src.find("#location").is_nil());
    // Binary 10 is 2: the character and its terminating zero.
    EXPECT_EQ(to_array_type(src.type()).size().get("value"), std::string(30, '0') + "10");
  }
}

TEST(substitute, replaces_until_none_is_left)
{
  struct caset
  {
    const char *text, *what, *by, *expected;
  };

  // In aab the first replacement leaves ab, which matches again and becomes b; a single pass would
  // stop at ab.
  const caset cases[] = {
    {"a$b$c", "$", "_", "a_b_c"}, {"aab", "ab", "b", "b"}, {"abc", "x", "y", "abc"},
    {"", "x", "y", ""},           {"xx", "x", "", ""},
  };

  for(const caset &c : cases)
  {
    std::string text = c.text;
    substitute(text, c.what, c.by);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(substitute_death, what_inside_by_stops_instead_of_looping)
{
  std::string text = "a";
  // Each replacement would bring back an a, so the loop could not end. The pattern is sought in
  // the error output of the dying child process.
  EXPECT_DEATH(substitute(text, "a", "ba"), "by.find");
  EXPECT_DEATH(substitute(text, "", "b"), "!what.empty");
}
