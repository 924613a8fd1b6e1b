/*
 * Checks integer arithmetic of fixed width, in which each result is wrapped to the width and sign
 * of its format. A helper makes a value of a given format; the tests then compute with it, change
 * its format, or turn it into a constant and back.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/arith_tools.h>
#include <util/bv_arithmetic.h>
#include <util/std_expr.h>

// The number may lie outside the format: 200 in 8 signed bits becomes -56.
static bv_arithmetict bv(unsigned width, bool is_signed, long long n)
{
  bv_arithmetict a{bv_spect(width, is_signed)};
  a.from_integer(n);
  return a;
}

TEST(bv_arithmetic, wrap_around)
{
  struct caset
  {
    bool is_signed;
    long long a;
    char op;
    long long b, result;
  };
  // Examples of the wrap: -100 + -100 = -200, plus 256 is 56; -128 / -1 = 128 wraps to -128.
  // Division rounds towards zero and the remainder takes the sign of the dividend. Dividing by
  // zero gives 0, with the dividend as remainder.
  const caset cases[] = {
    {true, 127, '+', 1, -128}, {true, -100, '+', -100, 56}, {true, -128, '/', -1, -128},
    {true, 7, '%', -2, 1},     {true, -7, '%', 2, -1},      {true, -7, '/', 2, -3},
    {true, 100, '*', 3, 44},   {false, 255, '+', 1, 0},     {false, 0, '-', 1, 255},
    {false, 16, '*', 16, 0},   {false, 9, '/', 0, 0},       {true, -9, '/', 0, 0},
    {false, 9, '%', 0, 9},     {true, -9, '%', 0, -9},
  };
  for(const auto &c : cases)
  {
    bv_arithmetict a = bv(8, c.is_signed, c.a), b = bv(8, c.is_signed, c.b);
    switch(c.op)
    {
    case '+': a += b; break;
    case '-': a -= b; break;
    case '*': a *= b; break;
    case '/': a /= b; break;
    default: a %= b; break;
    }
    EXPECT_TRUE(a == c.result) << c.a << c.op << c.b << " gives " << a.format(format_spect());
  }

  EXPECT_TRUE(bv(8, false, 200) > bv(8, false, 100));
  EXPECT_TRUE(bv(8, true, 200) < bv(8, true, 100)); // 200 is -56
  EXPECT_TRUE(bv(8, false, -1) == 255);
}

TEST(bv_arithmetic, formats_and_constants)
{
  bv_arithmetict a = bv(8, true, -1);
  // The low bits are kept and read anew: -1 becomes 255, and 300 in 8 bits becomes 44.
  a.change_spec(bv_spect(8, false));
  EXPECT_TRUE(a == 255);
  bv_arithmetict b = bv(16, true, 300);
  b.change_spec(bv_spect(8, false));
  EXPECT_TRUE(b == 44);
  bv_arithmetict c = bv(8, false, 200);
  c.change_spec(bv_spect(8, true));
  EXPECT_TRUE(c == -56);

  bv_arithmetict m = bv(8, true, -1);
  // pack gives the bit pattern as an unsigned number.
  EXPECT_EQ(m.pack(), 255);
  exprt e = m.to_expr();
  EXPECT_EQ(e.type().id(), "signedbv");
  EXPECT_EQ(e.type().get("width"), "8");
  EXPECT_EQ(e.get("value"), "11111111");

  // r has no format of its own yet; from_expr takes it from the constant's type.
  bv_arithmetict r;
  r.from_expr(e);
  EXPECT_TRUE(r == -1);
  r.from_expr(constant_exprt("11111111", unsignedbv_typet(8)));
  EXPECT_TRUE(r == 255);

  EXPECT_EQ(bv_spect(8, true).min_value(), -128);
  EXPECT_EQ(bv_spect(8, true).max_value(), 127);
  EXPECT_EQ(bv_spect(8, false).min_value(), 0);
  EXPECT_EQ(bv_spect(8, false).max_value(), 255);
  EXPECT_EQ(bv_spect(signedbv_typet(12)).width, 12u);
  // Width 0 leaves no sign bit to compute with, so both limits are 0.
  EXPECT_EQ(bv_spect(0, true).min_value(), 0);
  EXPECT_EQ(bv_spect(0, true).max_value(), 0);

  EXPECT_EQ(bv(8, true, -5).format(format_spect(6, 6)), "-5");
  std::ostringstream out;
  bv(8, false, 77).print(out);
  EXPECT_EQ(out.str(), "77");
}
