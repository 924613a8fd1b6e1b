/*
 * Exercises BigInt through its public interface: text and byte conversion, machine integers,
 * arithmetic, comparison, shifts and division. The fixed cases compare results with literals or
 * with powers of two, while the two randomised tests check division against its defining identity
 * and whole expressions against the compiler's 128-bit integers. The helpers at the top rest on
 * BigInt's own multiplication, addition and as_string, so an error in one of those can show up in
 * tests of something else. The tests share no variables and can run in any order.
 */
#include <big-int/bigint.hh>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
std::string text(const BigInt &x, unsigned base = 10)
{
  // The two extra bytes hold a sign and the terminating NUL. For zero, digits() is 0 and the same
  // two bytes hold "0" and the NUL.
  std::vector<char> buffer(x.digits(base) + 2);
  const char *p = x.as_string(buffer.data(), buffer.size(), base);
  return p ? std::string(p) : std::string("<null>");
}

// Doubles 1 n times without calling shift_left, so the shift test compares shifting with
// multiplication instead of with itself.
BigInt power2(unsigned n)
{
  BigInt x = 1;
  for(unsigned i = 0; i < n; ++i)
    x *= 2;
  return x;
}

typedef __int128 i128;

BigInt from_i128(i128 v)
{
  // Negating after the cast to unsigned is defined for every input, even the most negative one,
  // whose magnitude a signed 128-bit integer cannot hold.
  unsigned __int128 m =
    v < 0 ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  // Builds the magnitude as high * 2^64 + low, because the constructors take at most 64 bits; the
  // sign is applied last.
  BigInt x(static_cast<unsigned long long>(m >> 64));
  x *= power2(64);
  x += static_cast<unsigned long long>(m);
  if(v < 0)
    x.negate();
  return x;
}

// Produces the expected decimal text with built-in arithmetic only, independently of BigInt. Zero
// returns early because the digit loop would leave the string empty.
std::string text_i128(i128 v)
{
  if(v == 0)
    return "0";
  unsigned __int128 m =
    v < 0 ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  std::string s;
  while(m != 0)
  {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  }
  return v < 0 ? "-" + s : s;
}
} // namespace

TEST(BigIntText, ScanStopsAtFirstNonDigit)
{
  struct caset
  {
    const char *input;
    unsigned base;
    const char *value;
    unsigned used;
  };
  // Each row gives the input, the base, the decimal value and the number of characters consumed.
  // "1012" in base 2 stops at the 2 after three characters, giving 5. A lone "-" counts as one
  // used character and yields zero.
  const caset cases[] = {
    {"12abc", 10, "12", 2},
    {"-0", 10, "0", 2},
    {"+12", 10, "12", 3},
    {"ff", 16, "255", 2},
    {"FF", 16, "255", 2},
    {"z", 36, "35", 1},
    {"1012", 2, "5", 3},
    {"", 10, "0", 0},
    {"-", 10, "0", 1},
    {"123456789012345678901234567890x", 10, "123456789012345678901234567890", 30},
  };
  for(const auto &c : cases)
  {
    BigInt x;
    const char *end = x.scan(c.input, c.base);
    EXPECT_EQ(text(x), c.value) << c.input;
    EXPECT_EQ(static_cast<unsigned>(end - c.input), c.used) << c.input;
    // Zero must keep its sign flag nonnegative, which the "-0" and "-" rows put to the test.
    EXPECT_FALSE(x.is_zero() && x.is_negative()) << c.input;
    EXPECT_EQ(BigInt(c.input, c.base), x) << c.input;
  }
}

TEST(BigIntText, RoundTripInEveryBase)
{
  const char *two_200 = "1606938044258990275541962092341162602522202993782792835301376";
  BigInt x(two_200);
  EXPECT_EQ(x, power2(200));
  EXPECT_EQ(text(x), two_200);
  EXPECT_EQ(text(x, 2), "1" + std::string(200, '0'));
  EXPECT_EQ(text(x, 16), "1" + std::string(50, '0'));

  // The magnitude 2^200 - 1 has all 200 bits set, and the minus sign makes every base carry a sign
  // through the round trip.
  BigInt y = -(x - 1);
  for(unsigned base = 2; base <= 36; ++base)
  {
    std::string s = text(y, base);
    EXPECT_EQ(BigInt(s.c_str(), base), y) << base;
  }
  EXPECT_EQ(text(-power2(64) + 1, 10), "-18446744073709551615");
}

TEST(BigIntText, AsStringBuffer)
{
  char buffer[16];
  EXPECT_STREQ(BigInt(255).as_string(buffer, sizeof buffer, 16), "FF");
  EXPECT_STREQ(BigInt(-10).as_string(buffer, sizeof buffer, 10), "-10");
  EXPECT_STREQ(BigInt(0).as_string(buffer, 2, 10), "0");
  EXPECT_EQ(BigInt(0).as_string(buffer, 1, 10), nullptr);
  EXPECT_EQ(BigInt(-10).as_string(buffer, 3, 10), nullptr);
  EXPECT_STREQ(BigInt(-10).as_string(buffer, 4, 10), "-10");
  // 256 is nine binary digits, so nine bytes leave no room for the NUL.
  EXPECT_EQ(BigInt(256).as_string(buffer, 9, 2), nullptr);
  EXPECT_EQ(BigInt(0).digits(10), 0u);
  // digits() is an upper bound that need not be tight: 1 and 0xFFFFFFFF both fill one base-2^32
  // digit and both give 11, though the latter has ten decimal digits.
  EXPECT_EQ(BigInt(1).digits(10), 11u);
  EXPECT_EQ(BigInt(0xFFFFFFFFu).digits(10), 11u);
}

TEST(BigIntArith, SignsAndAliasing)
{
  BigInt z = 0;
  z *= -3;
  EXPECT_TRUE(z.is_zero());
  EXPECT_FALSE(z.is_negative());
  EXPECT_EQ(z, 0);

  BigInt x("-123456789012345678901234567890");
  BigInt y = x;
  y = y;
  EXPECT_EQ(y, x);
  // Both operands are the same object here, so the product must not overwrite digits that are
  // still to be read. The += and -= cases below alias in the same way.
  y *= y;
  EXPECT_FALSE(y.is_negative());
  EXPECT_EQ(text(y), "15241578753238836750495351562536198787501905199875019052100");
  y = x;
  y += y;
  EXPECT_EQ(y, x * 2);
  y -= y;
  EXPECT_TRUE(y.is_zero());
  EXPECT_FALSE(y.is_negative());

  EXPECT_EQ(x + (-x), 0);
  EXPECT_FALSE((x + (-x)).is_negative());
  EXPECT_EQ(BigInt(5) - 7, -2);
  EXPECT_EQ(3 - BigInt(5), -2);
  EXPECT_EQ(BigInt(LLONG_MIN) - 1, BigInt("-9223372036854775809"));
  // The carry runs through both digits and needs a third, since 2^64 - 1 fills two completely.
  EXPECT_EQ(BigInt(ULLONG_MAX) + 1u, power2(64));
  EXPECT_EQ(BigInt(-2) * LLONG_MIN, power2(64));
}

TEST(BigIntArith, Compare)
{
  EXPECT_LT(BigInt(-5), BigInt(3));
  EXPECT_LT(BigInt(-5), BigInt(-3));
  EXPECT_GT(power2(64), BigInt(ULLONG_MAX));
  EXPECT_EQ(BigInt(LLONG_MIN).compare(LLONG_MIN), 0);
  EXPECT_EQ(BigInt(-1).compare(0ull), -1);
  EXPECT_EQ(BigInt(7).compare(-7), 1);
  EXPECT_EQ(-power2(70).compare(LLONG_MIN), -1);
  EXPECT_TRUE(5 > BigInt(4));
  EXPECT_TRUE(BigInt(4) != 5u);
}

TEST(BigIntConvert, MachineIntegers)
{
  const BigInt two63 = power2(63);
  EXPECT_TRUE((two63 - 1).is_long());
  EXPECT_TRUE((-two63).is_long());
  // The signed range is lopsided: -2^63 fits a long long but 2^63 does not.
  EXPECT_FALSE(two63.is_long());
  EXPECT_FALSE((-two63 - 1).is_long());
  EXPECT_EQ((-two63).to_long(), LLONG_MIN);
  // to_ulong gives the magnitude and drops the sign, and to_long below keeps the low 64 bits of a
  // larger value, so 2^64 + 3 becomes 3. Callers that need the exact value must ask is_long or
  // is_ulong first.
  EXPECT_EQ(BigInt(-5).to_ulong(), 5u);
  EXPECT_EQ(BigInt(-5).to_long(), -5);
  EXPECT_EQ((power2(64) + 3).to_long(), 3);
  EXPECT_TRUE(BigInt(ULLONG_MAX).is_ulong());
  EXPECT_FALSE(power2(64).is_ulong());
  EXPECT_FALSE(BigInt(-1).is_ulong());

  BigInt x(1234);
  x = -77ll;
  EXPECT_EQ(x, -77);
  x = 0u;
  EXPECT_TRUE(x.is_zero());
  x = "-98765432109876543210";
  EXPECT_EQ(text(x), "-98765432109876543210");
}

TEST(BigIntConvert, Bytes)
{
  unsigned char b[4];
  EXPECT_TRUE(BigInt(258).dump(b, 4));
  EXPECT_EQ(std::vector<unsigned char>(b, b + 4), (std::vector<unsigned char>{0, 0, 1, 2}));
  // Starts as non-zero so that the check below proves the failed dump wrote a zero.
  unsigned char one = 0xAA;
  EXPECT_FALSE(BigInt(258).dump(&one, 1));
  EXPECT_EQ(one, 0);
  EXPECT_TRUE(BigInt(0).dump(b, 4));
  EXPECT_EQ(b[0] | b[1] | b[2] | b[3], 0);

  BigInt x;
  const unsigned char in[] = {0, 0, 1, 2};
  x.load(in, 4);
  EXPECT_EQ(x, 258);

  // The first byte is 0 * 37 + 1 = 1, so the magnitude needs all 40 bytes and a dump into 39 has
  // to fail.
  std::vector<unsigned char> big(40);
  for(unsigned i = 0; i < big.size(); ++i)
    big[i] = static_cast<unsigned char>(i * 37 + 1);
  x.load(big.data(), big.size());
  std::vector<unsigned char> out(40);
  EXPECT_TRUE(x.dump(out.data(), out.size()));
  EXPECT_EQ(out, big);
  EXPECT_FALSE(x.dump(out.data(), 39));
}

TEST(BigIntBits, ShiftsAndLength)
{
  EXPECT_EQ(BigInt(0).bit_length(), 0u);
  EXPECT_EQ(BigInt(1).bit_length(), 1u);
  EXPECT_EQ(power2(64).bit_length(), 65u);
  // The counts lie on and around the 32-bit digit boundary. At 100 the right shift exceeds the
  // value's 70 bits and must leave zero.
  for(unsigned s : {0u, 1u, 31u, 32u, 33u, 64u, 100u})
  {
    BigInt x("-987654321987654321987");
    BigInt y = x;
    y.shift_left(s);
    EXPECT_EQ(y, x * power2(s)) << s;
    y.shift_right(s);
    EXPECT_EQ(y, x) << s;
    BigInt z = x;
    z.shift_right(s);
    // Shifting a negative value right must truncate toward zero like division, not round down as
    // an arithmetic shift would.
    EXPECT_EQ(z, x / power2(s)) << s;
  }
  BigInt small(-3);
  small.shift_right(200);
  EXPECT_TRUE(small.is_zero());
  EXPECT_FALSE(small.is_negative());
}

TEST(BigIntDivision, TruncatesTowardZero)
{
  struct caset
  {
    long long a, b, q, r;
  };
  const caset cases[] = {
    {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1},       {7, 2, 3, 1},
    {-6, 3, -2, 0},  {3, 7, 0, 3},   {-3, 7, 0, -3},        {0, 5, 0, 0},
    {9, 9, 1, 0},    {-9, 9, -1, 0}, {LLONG_MIN, -1, 0, 0}, // the quotient 2^63 is checked below
  };
  for(const auto &c : cases)
  {
    BigInt q(c.a), r(c.a);
    q /= c.b;
    r %= c.b;
    // 2^63 does not fit the long long field c.q, so the 0 in that row is never compared.
    if(c.a == LLONG_MIN)
      EXPECT_EQ(q, power2(63));
    else
      EXPECT_EQ(q, c.q) << c.a << "/" << c.b;
    EXPECT_EQ(r, c.r) << c.a << "%" << c.b;
    EXPECT_FALSE(r.is_zero() && r.is_negative());

    BigInt q2, r2;
    EXPECT_FALSE(BigInt::div(BigInt(c.a), BigInt(c.b), q2, r2));
    EXPECT_EQ(q2, q);
    EXPECT_EQ(r2, r);
  }
}

TEST(BigIntDivision, ZeroDivisorIsReported)
{
  for(long long a : {5ll, 0ll, -5ll})
  {
    BigInt x(a), y(a);
    testing::internal::CaptureStderr();
    // One division uses the machine-integer form and the other the BigInt form; each writes its
    // own line, hence two messages.
    x /= 0;
    y %= BigInt(0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Division by zero.\nDivision by zero.\n") << a;
    EXPECT_EQ(x, a);
    EXPECT_EQ(y, a);

    BigInt q(11), r(12);
    // GoogleTest allows one stderr capture at a time, so the earlier one must have been collected
    // before this starts.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(BigInt::div(BigInt(a), BigInt(0), q, r));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Division by zero.\n");
    EXPECT_EQ(q, 11);
    EXPECT_EQ(r, 12);
  }
}

TEST(BigIntDivision, ResultsMayAliasOperands)
{
  BigInt a(-100), b(7);
  // -100 / 7 is -14 with remainder -2, as -14 * 7 - 2 = -100; a receives the quotient and b the
  // remainder.
  EXPECT_FALSE(BigInt::div(a, b, a, b));
  EXPECT_EQ(a, -14);
  EXPECT_EQ(b, -2);
  BigInt x("123456789012345678901234567890");
  x /= x;
  EXPECT_EQ(x, 1);
}

TEST(BigIntDivision, DivisorWithTopDigitAllOnes)
{
  // Three-digit dividend by 2^64-1: normalisation factor 1.
  const BigInt d = power2(64) - 1;
  const BigInt a = power2(32) * d + 7;
  EXPECT_EQ(a / d, power2(32));
  EXPECT_EQ(a % d, 7);
  // 2^96 - 1 = 2^32 * (2^64 - 1) + (2^32 - 1), which gives the expected quotient and remainder.
  const BigInt b = power2(96) - 1;
  EXPECT_EQ(b / d, power2(32));
  EXPECT_EQ(b % d, power2(32) - 1);
}

TEST(BigIntDivision, LongDivisionIdentity)
{
  // Digits drawn from values that stress the quotient estimate and the
  // add-back step, on lengths on both sides of the stack scratch size.
  std::mt19937_64 rng(4711);
  const unsigned special[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};
  auto random_value = [&](unsigned max_digits)
  {
    // Leading digits may be drawn as 0, so the value can be shorter than n digits or zero; the
    // loop below therefore skips a zero divisor.
    unsigned n = 1 + rng() % max_digits;
    BigInt x = 0;
    for(unsigned i = 0; i < n; ++i)
    {
      x.shift_left(32);
      unsigned d = rng() % 3 == 0 ? static_cast<unsigned>(rng()) : special[rng() % 6];
      x += d;
    }
    if(rng() % 2)
      x.negate();
    return x;
  };
  for(int i = 0; i < 3000; ++i)
  {
    BigInt a = random_value(i < 2500 ? 12 : 90);
    BigInt b = random_value(i < 2500 ? 6 : 50);
    if(b.is_zero())
      continue;
    BigInt q, r;
    ASSERT_FALSE(BigInt::div(a, b, q, r));
    // The identity alone would also accept q = 0 and r = a, so the checks below bound the
    // remainder by the divisor and fix both signs.
    ASSERT_EQ(q * b + r, a) << text(a) << " / " << text(b);
    BigInt abs_r = r.is_negative() ? -r : r;
    BigInt abs_b = b.is_negative() ? -b : b;
    ASSERT_LT(abs_r, abs_b);
    ASSERT_TRUE(r.is_zero() || r.is_negative() == a.is_negative());
    ASSERT_TRUE(q.is_zero() || q.is_negative() == (a.is_negative() != b.is_negative()));
    ASSERT_EQ(a / b, q);
    ASSERT_EQ(a % b, r);
  }
}

TEST(BigIntCrossCheck, AgainstInt128)
{
  std::mt19937_64 rng(20261215);
  auto random_operand = [&](unsigned max_bits)
  {
    unsigned bits = rng() % (max_bits + 1);
    unsigned __int128 m = (static_cast<unsigned __int128>(rng()) << 64) | rng();
    // Keeps the top bits of the random word, giving a magnitude below 2^bits. Zero bits is handled
    // apart because shifting a 128-bit type by 128 is undefined.
    m = bits == 0 ? 0 : m >> (128 - bits);
    i128 v = static_cast<i128>(m);
    return rng() % 2 ? -v : v;
  };
  for(int i = 0; i < 100000; ++i)
  {
    // 126-bit operands keep sums and differences below 2^127, and 63-bit factors keep products
    // below 2^126, so the built-in reference never overflows.
    i128 a = random_operand(126), b = random_operand(126);
    i128 sa = random_operand(63), sb = random_operand(63);
    BigInt A = from_i128(a), B = from_i128(b);
    ASSERT_EQ(text(A + B), text_i128(a + b));
    ASSERT_EQ(text(A - B), text_i128(a - b));
    ASSERT_EQ(text(from_i128(sa) * from_i128(sb)), text_i128(sa * sb));
    ASSERT_EQ(A.compare(B), a < b ? -1 : a > b ? 1 : 0);
    if(b != 0)
    {
      ASSERT_EQ(text(A / B), text_i128(a / b)) << text_i128(a) << "/" << text_i128(b);
      ASSERT_EQ(text(A % B), text_i128(a % b)) << text_i128(a) << "%" << text_i128(b);
    }
    if(sb != 0)
    {
      // Machine-integer divisors go through the borrowed-array path.
      long long mb = static_cast<long long>(sb);
      // sb has at most 63 magnitude bits, so mb holds it exactly and both sides divide by the same
      // number.
      ASSERT_EQ(text(A / mb), text_i128(a / sb));
      ASSERT_EQ(text(A % mb), text_i128(a % sb));
    }
  }
}
