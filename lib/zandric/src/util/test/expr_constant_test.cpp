/*
 * Tests constants across number types: recognising zero and one, folding arithmetic into the left
 * operand, negation, and the bounds of range types. The value is kept as text whose form depends
 * on the type, such as bit strings, decimal numbers or "NULL". The folding methods return false
 * when they succeed and true when they refuse, so the expectations read the opposite way round
 * from what one might assume.
 */
#include <gtest/gtest.h>

#include <util/arith_tools.h>
#include <util/ieee_float.h>
#include <util/std_expr.h>

static exprt double_constant(double x)
{
  ieee_floatt f;
  f.from_double(x);
  return f.to_expr();
}

TEST(expr_constant, zero_and_one_tests)
{
  EXPECT_TRUE(constant_exprt("NULL", typet("pointer")).is_zero());
  // For pointers only the spelling "NULL" counts as zero.
  EXPECT_FALSE(constant_exprt("0", typet("pointer")).is_zero());
  EXPECT_FALSE(constant_exprt("NULL", typet("pointer")).is_one());
  EXPECT_TRUE(constant_exprt("00000001", signedbv_typet(8)).is_one());
  EXPECT_FALSE(constant_exprt("11111111", signedbv_typet(8)).is_one());
  EXPECT_TRUE(constant_exprt("0", typet("natural")).is_zero());
  EXPECT_TRUE(constant_exprt("1", typet("integer")).is_one());
  EXPECT_FALSE(symbol_exprt("x", typet("integer")).is_zero());
  EXPECT_FALSE(constant_exprt("0", typet("rational")).is_zero());

  EXPECT_TRUE(double_constant(0.0).is_zero());
  EXPECT_TRUE(double_constant(-0.0).is_zero());
  EXPECT_TRUE(double_constant(1.0).is_one());
  EXPECT_FALSE(double_constant(1.5).is_one());
  // a NaN is neither zero nor one
  EXPECT_FALSE(double_constant(__builtin_nan("")).is_zero());

  fixedbv_typet fixed;
  // Eight bits with four integer bits leave four for the fraction, so one is 00010000 and 00000001
  // is 1/16.
  fixed.set_width(8);
  fixed.set_integer_bits(4);
  EXPECT_TRUE(constant_exprt("00010000", fixed).is_one());
  EXPECT_TRUE(constant_exprt("00000000", fixed).is_zero());
  EXPECT_FALSE(constant_exprt("00000001", fixed).is_one());
}

TEST(expr_constant, folding)
{
  exprt a = constant_exprt("11111111", unsignedbv_typet(8));
  // 255 + 1 wraps to 0 in eight bits, and the subtraction below wraps back to 255.
  EXPECT_FALSE(a.sum(constant_exprt("00000001", unsignedbv_typet(8))));
  EXPECT_EQ(a.get("value"), "00000000");
  EXPECT_FALSE(a.subtract(constant_exprt("00000001", unsignedbv_typet(8))));
  EXPECT_EQ(a.get("value"), "11111111");
  // Refused because signedness differs; the next call is refused because the operand is no
  // constant. Neither touches the value.
  EXPECT_TRUE(a.sum(constant_exprt("00000001", signedbv_typet(8))));
  EXPECT_TRUE(a.sum(symbol_exprt("x", unsignedbv_typet(8))));
  EXPECT_EQ(a.get("value"), "11111111");

  exprt s = constant_exprt("11111110", signedbv_typet(8)); // -2
  EXPECT_FALSE(s.mul(constant_exprt("00000011", signedbv_typet(8))));
  EXPECT_EQ(s.get("value"), integer2binary(-6, 8));

  exprt i = constant_exprt("-3", typet("integer"));
  EXPECT_FALSE(i.sum(constant_exprt("5", typet("integer"))));
  EXPECT_EQ(i.get("value"), "2");
  exprt n = constant_exprt("2", typet("natural"));
  // The result is not held to the range of the type: 2 - 5 is stored as -3 in a "natural".
  EXPECT_FALSE(n.subtract(constant_exprt("5", typet("natural"))));
  EXPECT_EQ(n.get("value"), "-3");

  exprt f = double_constant(1.5);
  EXPECT_FALSE(f.mul(double_constant(-2.0)));
  EXPECT_EQ(f, double_constant(-3.0));
  EXPECT_FALSE(f.sum(double_constant(0.25)));
  EXPECT_EQ(f, double_constant(-2.75));
  // Floating-point subtraction is not folded, even with matching types.
  EXPECT_TRUE(f.subtract(double_constant(1.0)));

  fixedbv_typet fixed;
  // One fraction bit is left, so the bits count halves. 1.5 * 1.5 is 2.25, which lies midway
  // between 2.0 and 2.5 and goes up to 2.5, bits 101. Adding a half then gives 3.0, bits 110.
  fixed.set_width(8);
  fixed.set_integer_bits(7);
  exprt x = constant_exprt("00000011", fixed); // 1.5
  EXPECT_FALSE(x.mul(constant_exprt("00000011", fixed)));
  EXPECT_EQ(x.get("value"), "00000101"); // 2.5
  EXPECT_FALSE(x.sum(constant_exprt("00000001", fixed)));
  EXPECT_EQ(x.get("value"), "00000110");
  EXPECT_TRUE(x.subtract(constant_exprt("00000001", fixed)));

  exprt b = true_exprt();
  EXPECT_TRUE(b.sum(true_exprt()));
}

TEST(expr_constant, negate)
{
  exprt zero = constant_exprt("0", typet("integer"));
  // Zero keeps the text "0" and does not become "-0".
  zero.negate();
  EXPECT_EQ(zero.get("value"), "0");
  exprt five = constant_exprt("5", typet("integer"));
  five.negate();
  EXPECT_EQ(five.get("value"), "-5");

  symbol_exprt x("x", typet("integer"));
  exprt e = x;
  e.negate();
  EXPECT_EQ(e.id(), "unary-");
  EXPECT_EQ(e.type(), typet("integer"));
  ASSERT_EQ(e.operands().size(), 1u);
  EXPECT_EQ(e.op0(), x);
  // A second negation removes the "unary-" node and does not stack another one.
  e.negate();
  EXPECT_EQ(e, x);

  exprt s = symbol_exprt("y", signedbv_typet(8));
  // A symbol of this type cannot be negated here: the expression turns into nil and the operand is
  // lost.
  s.negate();
  EXPECT_TRUE(s.is_nil());

  exprt t = true_exprt();
  t.negate();
  EXPECT_TRUE(t.is_false());
}

TEST(expr_constant, range_bounds)
{
  range_typet r;
  r.set_from(-7);
  EXPECT_EQ(r.get("from"), "-7");
  // Bounds may exceed 64 bits. A range with no bound set reads as 0.
  r.set_to(string2integer("123456789012345678901234567890"));
  EXPECT_EQ(r.get_to(), string2integer("123456789012345678901234567890"));
  EXPECT_EQ(range_typet().get_from(), 0);
}
