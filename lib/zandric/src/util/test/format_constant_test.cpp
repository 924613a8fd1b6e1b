/*
 * Checks the text that a formatter object gives for constants of several types and for expressions
 * it cannot handle. The object carries the width and precision as plain fields, and the tests
 * change them between calls, so an expectation depends on the values set last.
 */
#include <gtest/gtest.h>

#include <util/format_constant.h>
#include <util/ieee_float.h>
#include <util/std_expr.h>

static exprt float_constant(float x)
{
  ieee_floatt f;
  f.from_float(x);
  return f.to_expr();
}

TEST(format_constant, integers_and_strings)
{
  format_constantt format;
  format.min_width = 5;
  // The width of 5 set above does not pad integers or strings: "-1" comes back with two
  // characters.
  EXPECT_EQ(format(constant_exprt("11111111", signedbv_typet(8))), "-1");
  EXPECT_EQ(format(constant_exprt("11111111", unsignedbv_typet(8))), "255");
  // The x is no binary digit, and the result is 0 instead of a failure text.
  EXPECT_EQ(format(constant_exprt("1111x111", signedbv_typet(8))), "0");
  EXPECT_EQ(format(constant_exprt("-12", typet("integer"))), "-12");
  EXPECT_EQ(format(constant_exprt("NULL", typet("natural"))), "0");

  exprt s("string-constant");
  s.set("value", "a \"b\"");
  EXPECT_EQ(format(s), "a \"b\"");

  EXPECT_EQ(format(true_exprt()), "(format-constant failed: constant)");
  EXPECT_EQ(format(symbol_exprt("x", signedbv_typet(8))), "(format-constant failed: symbol)");
}

TEST(format_constant, floating_and_fixed_point)
{
  format_constantt format;
  format.min_width = 6;
  EXPECT_EQ(format(float_constant(1.5f)), "   1.5");
  format.min_width = 0;
  format.precision = 2;
  EXPECT_EQ(format(float_constant(0.125f)), "0.13");
  format.precision = 6;
  EXPECT_EQ(format(float_constant(0.1f)), "0.100000");

  fixedbv_typet type;
  type.set_width(16);
  type.set_integer_bits(8);
  format.precision = 1;
  EXPECT_EQ(format(constant_exprt("0000000000000001", type)), "0.00390625");

  // a malformed float format is reported, not a crash
  floatbv_typet bad;
  // A width of 8 with 8 fraction bits leaves no room for a sign or an exponent.
  bad.set_width(8);
  bad.set_f(8);
  EXPECT_EQ(format(constant_exprt("00000000", bad)), "(format-constant failed: constant)");
}
