/*
 * Checks the arithmetic on big integers: binary and decimal text, shifts, powers, gcd and the
 * passage between integers and typed constants. The tests share no state beyond a small helper
 * that builds constants. Results are compared with literal values, with most cases at the edges:
 * negative numbers, zero, width 0, malformed text and values too wide for their type.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/arith_tools.h>
#include <util/gcd.h>
#include <util/std_expr.h>

// The text goes in just as given, so a test can also build constants whose text does not suit
// their type.
static exprt constant(const char *value, const typet &type)
{
  return constant_exprt(value, type);
}

TEST(mp_arith, binary_text)
{
  struct caset
  {
    long long n;
    unsigned width;
    const char *text;
  };
  // The text is the two's complement cut to the width: 300 is 256 + 44 and gives the bits of 44,
  // and -129 + 256 = 127 gives 01111111. Width 0 gives no digits.
  const caset cases[] = {
    {-1, 8, "11111111"}, {5, 8, "00000101"}, {300, 8, "00101100"}, {-129, 8, "01111111"},
    {-6, 4, "1010"},     {0, 3, "000"},      {12345, 0, ""},       {-1, 0, ""},
  };
  for(const auto &c : cases)
    EXPECT_EQ(integer2binary(c.n, c.width), c.text) << c.n << " in " << c.width;

  EXPECT_EQ(binary2integer(integer2binary(300, 8), false), 44);
  EXPECT_EQ(binary2integer("1111", false), 15);
  EXPECT_EQ(binary2integer("1111", true), -1);
  EXPECT_EQ(binary2integer("1000", true), -8);
  EXPECT_EQ(binary2integer("0111", true), 7);
  EXPECT_EQ(binary2integer("", true), 0);
  // One character other than 0 and 1 makes the whole text 0; the leading 10 is not kept.
  EXPECT_EQ(binary2integer("10x1", false), 0);

  // wide values survive the round trip in both readings
  mp_integer big = string2integer("-123456789012345678901234567890");
  EXPECT_EQ(binary2integer(integer2binary(big, 128), true), big);
  // Read as unsigned, the same bits of a negative number stand 2^128 higher.
  EXPECT_EQ(binary2integer(integer2binary(big, 128), false), big + power(2, 128));
}

TEST(mp_arith, decimal_text)
{
  EXPECT_EQ(string2integer("-12", 10), -12);
  // A misplaced sign, a space or a point spoils the whole text, while trailing letters only end
  // the number, as 12abc shows.
  EXPECT_EQ(string2integer("1-2", 10), 0);
  EXPECT_EQ(string2integer(" 12", 10), 0);
  EXPECT_EQ(string2integer("+12", 10), 0);
  EXPECT_EQ(string2integer("1.5", 10), 0);
  EXPECT_EQ(string2integer("12abc", 10), 12);
  EXPECT_EQ(string2integer("ff", 16), 255);
  EXPECT_EQ(string2integer("", 10), 0);
  EXPECT_EQ(integer2string(-255, 16), "-FF");
  EXPECT_EQ(integer2string(0, 10), "0");
  // The sign is dropped: the result is the magnitude.
  EXPECT_EQ(integer2long(-5), 5u);

  std::ostringstream out;
  out << string2integer("-98765432109876543210");
  EXPECT_EQ(out.str(), "-98765432109876543210");
}

TEST(mp_arith, shifts)
{
  // The right shift rounds towards zero, giving -1; an arithmetic shift of the bits would give -2.
  EXPECT_EQ(mp_integer(-3) >> 1, -1);
  EXPECT_EQ(mp_integer(-3) << 2, -12);
  EXPECT_EQ(mp_integer(7) << 0, 7);
  EXPECT_EQ(mp_integer(1) << 100, power(2, 100));
  EXPECT_EQ(power(2, 100) >> 99, 2);
}

TEST(arith_tools, power_gcd_bits)
{
  EXPECT_EQ(power(0, 0), 1);
  EXPECT_EQ(power(2, 10), 1024);
  EXPECT_EQ(power(-3, 3), -27);
  EXPECT_EQ(power(0, 5), 0);
  EXPECT_EQ(power(1, power(2, 100)), 1);
  // The exponent exceeds a machine word and is odd, so the sign must survive.
  EXPECT_EQ(power(-1, power(2, 100) + 1), -1);
  EXPECT_EQ(power(10, 30), string2integer("1000000000000000000000000000000"));
  // square and multiply: a large exponent is cheap
  EXPECT_EQ(integer2string(power(5, 4000)).size(), 2796u);

  // The gcd is never negative in these cases, and a zero operand yields the other's magnitude.
  EXPECT_EQ(gcd(-12, 18), 6);
  EXPECT_EQ(gcd(0, 0), 0);
  EXPECT_EQ(gcd(0, -7), 7);
  EXPECT_EQ(gcd(-7, 0), 7);
  EXPECT_EQ(gcd(1, 0), 1);

  // The second number is the least count of bits, at least 1, that can address the first number of
  // items: 10 bits reach 1024 items, 1025 need 11.
  const long long bits[][2] = {{0, 1}, {1, 1}, {2, 1},     {3, 2},
                               {4, 2}, {5, 3}, {1024, 10}, {1025, 11}};
  for(const auto &b : bits)
    EXPECT_EQ(address_bits(b[0]), b[1]) << b[0];

  mp_integer a = 5;
  mp_min(a, 3);
  EXPECT_EQ(a, 3);
  mp_min(a, 4);
  EXPECT_EQ(a, 3);
  mp_max(a, 9);
  EXPECT_EQ(a, 9);
}

TEST(arith_tools, to_integer)
{
  // to_integer returns false on success. The start value 42 makes it visible that NULL really
  // stores 0.
  mp_integer v = 42;
  EXPECT_FALSE(to_integer(constant("NULL", typet("pointer")), v));
  EXPECT_EQ(v, 0);

  // These conversions fail, and a failed one must leave v alone, so 42 has to last through all
  // five.
  v = 42;
  EXPECT_TRUE(to_integer(constant("0", typet("pointer")), v));
  EXPECT_TRUE(to_integer(constant("true", typet("bool")), v));
  EXPECT_TRUE(to_integer(constant("00000000", floatbv_typet()), v));
  EXPECT_TRUE(to_integer(constant("00000000", typet("fixedbv")), v));
  EXPECT_TRUE(to_integer(symbol_exprt("x", signedbv_typet(8)), v));
  EXPECT_EQ(v, 42);

  EXPECT_FALSE(to_integer(constant("11111111", signedbv_typet(8)), v));
  EXPECT_EQ(v, -1);
  EXPECT_FALSE(to_integer(constant("11111111", unsignedbv_typet(8)), v));
  EXPECT_EQ(v, 255);
  EXPECT_FALSE(to_integer(constant("-17", typet("integer")), v));
  EXPECT_EQ(v, -17);
  EXPECT_FALSE(to_integer(constant("3", typet("c_enum")), v));
  EXPECT_EQ(v, 3);
  // malformed text reads as 0 and still succeeds
  EXPECT_FALSE(to_integer(constant("1 2", typet("natural")), v));
  EXPECT_EQ(v, 0);
}

TEST(arith_tools, from_integer)
{
  EXPECT_EQ(from_integer(-1, signedbv_typet(8)).get("value"), "11111111");
  EXPECT_EQ(from_integer(256, unsignedbv_typet(8)).get("value"), "00000000");
  EXPECT_EQ(from_integer(-5, typet("integer")).get("value"), "-5");
  EXPECT_EQ(from_integer(5, typet("natural")).get("value"), "5");
  // A nil result says that the type cannot hold the value or is not supported, so callers have to
  // test for it.
  EXPECT_TRUE(from_integer(-1, typet("natural")).is_nil());
  EXPECT_TRUE(from_integer(2, typet("bool")).is_nil());
  for(const char *id : {"floatbv", "fixedbv", "pointer", "c_enum"})
    EXPECT_TRUE(from_integer(0, typet(id)).is_nil()) << id;

  typet b("bool");
  b.set("#extra", "1");
  // For bool the result gets a fresh plain type, so the extra attribute of b is lost.
  exprt t = from_integer(1, b);
  EXPECT_TRUE(t.is_true());
  EXPECT_EQ(t.type(), typet("bool"));
  EXPECT_TRUE(t.type().get("#extra").empty());
  EXPECT_TRUE(from_integer(0, b).is_false());

  // the constant keeps the given type
  signedbv_typet s(16);
  s.set("#c_type", "short");
  exprt c = from_integer(7, s);
  EXPECT_EQ(c.id(), "constant");
  EXPECT_EQ(c.type().get("#c_type"), "short");
  mp_integer back;
  EXPECT_FALSE(to_integer(c, back));
  EXPECT_EQ(back, 7);
}
