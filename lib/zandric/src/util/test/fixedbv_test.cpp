/*
 * Checks fixed-point numbers stored as an integer scaled by a power of two, in a format given by
 * the width and the number of integer bits. value() takes the raw scaled integer, so an
 * expectation reads as that integer divided by 2 to the number of fraction bits. The tests cover
 * constants, arithmetic that rounds back to the operand format, and decimal text.
 */
#include <gtest/gtest.h>

#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/std_expr.h>

static fixedbvt value(unsigned width, unsigned integer_bits, long long v)
{
  fixedbvt f{fixedbv_spect(width, integer_bits)};
  f.set_value(v);
  return f;
}

TEST(fixedbv, constants)
{
  fixedbvt f{fixedbv_spect(8, 4)};
  f.from_integer(5);
  exprt e = f.to_expr();
  EXPECT_EQ(e.id(), "constant");
  EXPECT_EQ(e.type().id(), "fixedbv");
  EXPECT_EQ(e.type().get("width"), "8");
  EXPECT_EQ(e.type().get("integer_bits"), "4");
  // Width 8 with 4 integer bits leaves 4 fraction bits, so 5 is stored as 5 * 16 = 80.
  EXPECT_EQ(e.get("value"), integer2binary(80, 8));
  EXPECT_EQ(fixedbvt(e).get_value(), 80);

  // 8 does not fit four integer bits: 128 reads back as -128, the number -8
  f.from_integer(8);
  fixedbvt back(f.to_expr());
  EXPECT_EQ(back.get_value(), -128);
  EXPECT_EQ(back.to_integer(), -8);

  // One fraction bit makes -5 the number -2.5, and the conversion drops the fraction toward zero.
  EXPECT_EQ(value(8, 7, -5).to_integer(), -2);
  EXPECT_TRUE(value(8, 4, 0) == 0);
  EXPECT_FALSE(value(8, 4, 1) == 0);
  EXPECT_TRUE(value(8, 4, 16) == 1);
  EXPECT_FALSE(value(8, 4, 15) == 1);
}

TEST(fixedbv, arithmetic_and_rounding)
{
  fixedbvt a = value(8, 7, 3);
  a *= value(8, 7, 3);
  // The raw product 3 * 3 = 9 has two fraction bits; dropping one gives 4.5, and the tie goes away
  // from zero to 5.
  EXPECT_EQ(a.get_value(), 5); // 2.25 rounds to 2.5
  EXPECT_EQ(a.spec.width, 8u);
  EXPECT_EQ(a.spec.integer_bits, 7u);

  fixedbvt n = value(8, 7, -3);
  n *= value(8, 7, 3);
  EXPECT_EQ(n.get_value(), -5); // -2.25 rounds away from zero

  struct caset
  {
    long long v;
    unsigned from_fraction, to_fraction;
    long long rounded;
  };
  const caset cases[] = {
    {1, 2, 1, 1},                  // 0.25 -> 0.5
    {-1, 2, 1, -1},                // -0.25 -> -0.5
    {5, 3, 1, 1},                  // 0.625 -> 0.5
    {-5, 3, 1, -1}, {3, 1, 3, 12}, // more fraction bits: exact
    {7, 2, 2, 7},
  };
  for(const auto &c : cases)
  {
    fixedbvt f = value(16, 16 - c.from_fraction, c.v);
    f.round(fixedbv_spect(12, 12 - c.to_fraction));
    EXPECT_EQ(f.get_value(), c.rounded) << c.v;
    EXPECT_EQ(f.spec.width, 12u);
  }

  fixedbvt q = value(16, 8, 3 * 256);
  q /= value(16, 8, 2 * 256);
  EXPECT_EQ(q.get_value(), 384); // 1.5
  q.negate();
  EXPECT_EQ(q.get_value(), -384);
}

TEST(fixedbv, format)
{
  struct caset
  {
    long long v;
    unsigned min_width;
    const char *text;
  };
  // With 8 fraction bits, 384 / 256 is 1.5. The precision of 1 does not shorten 1 / 256, and a
  // width of 2 does not cut "-1.5".
  const caset cases[] = {
    {384, 0, "1.5"}, {-64, 0, "-0.25"},  {512, 0, "2"},     {1, 0, "0.00390625"},
    {0, 0, "0"},     {384, 6, "   1.5"}, {-384, 2, "-1.5"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(value(16, 8, c.v).format(format_spect(c.min_width, 1)), c.text) << c.v;
}
