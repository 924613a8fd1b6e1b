/*
 * Checks how the text of C literals becomes values and typed constants: escapes, strings, floating
 * and fixed point, integers and characters. Most tests run a table of source texts through one
 * conversion and compare the constant's "value" with bits written out by integer2binary. Tests
 * whose results depend on type widths or number formats hold a config_guardt, and some switch a
 * setting first, so the order of the switch and the conversion matters.
 */
#include <gtest/gtest.h>

#include <ansi-c/c_literals.h>
#include <ansi-c/c_types.h>
#include <ansi-c/string_constant.h>
#include <ansi-c/unescape_string.h>
#include <util/arith_tools.h>
#include <util/ieee_float.h>
#include <util/mp_arith.h>
#include <util/std_types.h>

#include "c_front_end_test_util.h"

namespace
{

std::string unescaped(const std::string &s)
{
  std::string r;
  unescape_string(s, r);
  return r;
}

// The sources are escaped once more for C++, so "\\101" is the text \101, octal for 65, which is
// A. Octal stops at three digits, while hex takes what follows: \x141 is 0x141, of which the low
// byte 0x41 remains. In the same way \777 is 511 and leaves 0xff.
TEST(UnescapeString, Escapes)
{
  // The expected text is a std::string because some results contain a zero byte, at which a
  // comparison of plain C strings would end.
  const struct
  {
    const char *src;
    std::string expected;
  } cases[] = {
    {"a\\tb", std::string("a\tb")},
    {"\\101", "A"},
    {"\\0", std::string(1, '\0')},
    {"\\0abc", std::string("\0abc", 4)},
    {"\\x41z", "Az"},
    {"\\x141", "A"},
    {"\\777", "\xff"},
    {"\\18",
     "\x01"
     "8"},            // at most three octal digits
    {"\\1234", "S4"}, // \123 is 'S'
    {"\\q", "\\q"},
    {"\\'", "'"},
    {"\\\"", "\""},
    {"\\?", "?"},
    {"\\\\", "\\"},
    {"\\a\\b\\f\\n\\r\\v", "\a\b\f\n\r\v"},
    {"\\x", "\\x"},   // no hex digit: kept
    {"\\8", "\\8"},   // not an octal digit: kept
    {"ab\\", "ab\\"}, // trailing backslash
  };
  for(const auto &c : cases)
    EXPECT_EQ(unescaped(c.src), c.expected) << c.src;
}

// Setting the value must also set the array size in the type: three characters and the zero make
// 4.
TEST(StringConstant, SizeCountsTheTerminatingZero)
{
  config_guardt guard;
  string_constantt s;
  EXPECT_EQ(s.id(), "string-constant");
  EXPECT_EQ(s.type().subtype(), char_type());
  s.set_value("abc");
  EXPECT_EQ(s.get("value"), "abc");
  EXPECT_EQ(static_cast<const exprt &>(s.type().find("size")), from_integer(4, int_type()));
}

TEST(FloatLiterals, ParseFloat)
{
  const struct
  {
    const char *src;
    long sig, exp;
    bool f, l;
  } cases[] = {
    {"1.25e2", 125, 0, false, false}, {"3.5f", 35, -1, true, false}, {".5", 5, -1, false, false},
    {"2e-3L", 2, -3, false, true},    {"1e+4", 1, 4, false, false},  {"1fl", 1, 0, true, true},
    {"1lf", 1, 0, true, true},        {"0.", 0, 0, false, false},
  };
  for(const auto &c : cases)
  {
    BigInt sig, exp;
    bool f, l;
    parse_float(c.src, sig, exp, f, l);
    EXPECT_EQ(sig, BigInt(c.sig)) << c.src;
    EXPECT_EQ(exp, BigInt(c.exp)) << c.src;
    EXPECT_EQ(f, c.f) << c.src;
    EXPECT_EQ(l, c.l) << c.src;
  }
}

// 0.1 has no exact binary form, so the rows show the rounding: upwards in the last place, to A for
// the double and to D for the float. An L suffix gives the same 64 bits as none, and with both
// letters f decides, giving 32 bits.
TEST(FloatLiterals, IeeeBitPatterns)
{
  config_guardt guard;
  const struct
  {
    const char *src;
    unsigned width;
    unsigned long long bits;
  } cases[] = {
    {"0.1", 64, 0x3FB999999999999AULL},  {"0.1f", 32, 0x3DCCCCCDULL},
    {"0.1L", 64, 0x3FB999999999999AULL}, {"1.5", 64, 0x3FF8000000000000ULL},
    {"1fl", 32, 0x3F800000ULL},
  };
  for(const auto &c : cases)
  {
    exprt e;
    convert_float_literal(c.src, e);
    EXPECT_EQ(e.id(), "constant");
    EXPECT_EQ(e.type().id(), "floatbv");
    EXPECT_EQ(e.type().get("width"), std::to_string(c.width));
    EXPECT_EQ(e.get("#cformat"), c.src);
    EXPECT_EQ(e.get_string("value"), integer2binary(BigInt(c.bits), c.width)) << c.src;
  }
}

TEST(FloatLiterals, FixedPoint)
{
  config_guardt guard;
  config.ansi_c.use_fixed_for_float = true;

  exprt e;
  convert_float_literal("1.5", e);
  EXPECT_EQ(e.type().id(), "fixedbv");
  EXPECT_EQ(e.type().get("width"), "64");
  // The format has 32 fraction bits, so 1.5 is stored as 1.5 * 2^32, which is 3 * 2^31.
  EXPECT_EQ(e.get_string("value"), integer2binary(BigInt(3) * power(BigInt(2), BigInt(31)), 64));

  convert_float_literal("2.5e-1", e);
  // The digits 25 with two decimal places give 25 * 2^32 / 100, which is exactly 2^30, a quarter.
  EXPECT_EQ(e.get_string("value"),
            integer2binary(BigInt(25) * power(BigInt(2), BigInt(32)) / BigInt(100), 64));

  // out of range the value saturates, and below the smallest unit it is
  // zero, as in the floating-point formats (infinity and zero); huge
  // exponents are decided at once
  const std::string largest = "0" + std::string(63, '1');
  const std::string zero(64, '0');
  // The integer part ends below 2^31, so 1e10 saturates. 2147483647.99999999999 is nearer to 2^31
  // than one unit of 2^-32 and still gives the largest value. 1e-9 * 2^32 is about 4.29 and
  // becomes 4; 1e-10 gives about 0.43 and becomes 0.
  const struct
  {
    const char *src;
    std::string value;
  } cases[] = {
    {"1e9999999", largest},
    {"1e-9999999", zero},
    {"1e10", largest},
    {"2147483647.99999999999", integer2binary(power(BigInt(2), BigInt(63)) - BigInt(1), 64)},
    {"0e9999999", zero},
    {"1e-10", integer2binary(BigInt(0), 64)},
    {"1e-9", integer2binary(BigInt(4), 64)},
  };
  for(const auto &c : cases)
  {
    convert_float_literal(c.src, e);
    EXPECT_EQ(e.get_string("value"), c.value) << c.src;
  }

  // The same two literals are converted again after the switch to floating point, where they end
  // as infinity and zero.
  config.ansi_c.use_fixed_for_float = false;
  convert_float_literal("1e9999999", e);
  ieee_floatt f;
  f.from_expr(e);
  EXPECT_TRUE(f.is_infinity());
  convert_float_literal("1e-9999999", e);
  f.from_expr(e);
  EXPECT_TRUE(f.is_zero());
}

// A million digits convert at once; what lies beyond the digits that
// can matter to the rounding still decides it where it must.
TEST(FloatLiterals, LongDigitStrings)
{
  config_guardt guard;
  const std::string million_zeros(1000000, '0');
  // the exact midpoint between 1 and the next double: ties go to even (1),
  // anything above it to the next double
  const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";
  // "1e-" followed by zeros has the exponent zero, so the value is 1, whereas "1e1" followed by
  // zeros has a huge one. Zeros behind the midpoint leave it a tie, but a single 1 after a million
  // of them must still round up, so later digits can't simply be dropped.
  const struct
  {
    std::string src;
    unsigned long long bits;
  } cases[] = {
    {"1" + million_zeros + ".0", 0x7FF0000000000000ULL},
    {"0." + million_zeros + "1", 0},
    {"1e1" + million_zeros, 0x7FF0000000000000ULL},
    {"1e-1" + million_zeros, 0},
    {"1e-" + million_zeros, 0x3FF0000000000000ULL},
    {midpoint, 0x3FF0000000000000ULL},
    {midpoint + million_zeros, 0x3FF0000000000000ULL},
    {midpoint + million_zeros + "1", 0x3FF0000000000001ULL},
    {"0.1" + million_zeros + "e1", 0x3FF0000000000000ULL},
  };
  for(const auto &c : cases)
  {
    exprt e;
    convert_float_literal(c.src, e);
    // The message shows only the first 60 characters, since most of the sources are more than a
    // million long.
    EXPECT_EQ(e.get_string("value"), integer2binary(BigInt(c.bits), 64)) << c.src.substr(0, 60);
  }
}

// The caller passes the base along with the text, prefix and suffix included. set_64 makes long 64
// bits wide, which the UL row relies on.
TEST(IntegerLiterals, TypedBySuffix)
{
  config_guardt guard;
  config.ansi_c.set_64();

  exprt e;
  convert_integer_literal("10UL", e, 10);
  // The equality holds although e also carries its source text in "#cformat", which is checked
  // apart from it.
  EXPECT_EQ(e, from_integer(10, unsignedbv_typet(64)));
  EXPECT_EQ(e.get("#cformat"), "10UL");
  EXPECT_FALSE(e.get_bool("#hex_or_oct"));

  convert_integer_literal("0x1F", e, 16);
  EXPECT_EQ(e, from_integer(31, signedbv_typet(32)));
  EXPECT_TRUE(e.get_bool("#hex_or_oct"));

  convert_integer_literal("017", e, 8);
  EXPECT_EQ(e, from_integer(15, signedbv_typet(32)));

  // 2^32 - 1 fills 32 bits with ones; just the bits are checked here, not the signedness.
  convert_integer_literal("4294967295", e, 10);
  EXPECT_EQ(e.get_string("value"), std::string(32, '1'));

  // In this configuration LL gives a type of 128 bits, twice that of UL, and a third L changes
  // nothing.
  convert_integer_literal("1LL", e, 10);
  EXPECT_EQ(e.type(), signedbv_typet(128));
  convert_integer_literal("1LLL", e, 10);
  EXPECT_EQ(e.type(), signedbv_typet(128));
}

TEST(CharacterLiterals, Values)
{
  config_guardt guard;
  // a character constant is an int: of its character as a signed char, a
  // wide one of its character's code
  const struct
  {
    const char *src;
    long value;
  } cases[] = {
    {"'a'", 97},     {"L'a'", 97},           {"'\\n'", 10},   {"'\\0'", 0},      {"'\\''", 39},
    {"'ab'", 24930}, {"'abcd'", 1633837924}, {"'\\xff'", -1}, {"L'\\xff'", 255},
  };
  for(const auto &c : cases)
  {
    exprt e;
    convert_character_literal(c.src, e);
    EXPECT_EQ(e, from_integer(c.value, int_type())) << c.src;
  }

  // where char is unsigned, '\xff' is 255
  exprt ff;
  config.ansi_c.char_is_unsigned = true;
  convert_character_literal("'\\xff'", ff);
  EXPECT_EQ(ff, from_integer(255, int_type()));
}

// The two errors are thrown as different types, a C string and a std::string, and a handler for
// one doesn't catch the other. FAIL is reached when nothing was thrown, and it ends the test
// there.
TEST(CharacterLiterals, Errors)
{
  config_guardt guard;
  exprt e;
  try
  {
    convert_character_literal("''", e);
    FAIL();
  }
  catch(const char *s)
  {
    EXPECT_STREQ(s, "empty character literal");
  }

  try
  {
    convert_character_literal("'abcde'", e);
    FAIL();
  }
  catch(const std::string &s)
  {
    EXPECT_EQ(s, "literals with 5 characters are not supported");
  }
}

// The L prefix leaves no trace: both constants compare equal, type included. An empty literal
// still has size 1, for the terminating zero.
TEST(StringLiterals, WidePrefixAndEmpty)
{
  config_guardt guard;
  exprt plain, wide, empty;
  convert_string_literal("\"a\\tc\"", plain);
  convert_string_literal("L\"a\\tc\"", wide);
  EXPECT_EQ(plain, wide);
  EXPECT_EQ(plain.get("value"), "a\tc");

  convert_string_literal("\"\"", empty);
  EXPECT_EQ(empty.get("value"), "");
  EXPECT_EQ(static_cast<const exprt &>(empty.type().find("size")), from_integer(1, int_type()));
}

} // namespace
