/*
 * Compares a software floating-point type with known bit patterns, with the C library's decimal
 * conversion and with the machine's own arithmetic. Helpers make ieee_floatt objects from bits,
 * machine numbers or decimal parts, and packed() and bits_of() turn both sides into integers, so
 * comparisons are exact and tell -0 from +0. NaN is tested apart because its bit pattern is not
 * kept. Fixed tables cover rounding, special values, ordering and printing; random operands from
 * fixed seeds then run through the four arithmetic operators.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include <util/arith_tools.h>
#include <util/ieee_float.h>
#include <util/std_expr.h>

namespace
{
const ieee_float_spect single = ieee_float_spect::single_precision();
const ieee_float_spect dbl = ieee_float_spect::double_precision();

ieee_floatt from_bits(const ieee_float_spect &spec, unsigned long long bits)
{
  // The spec has to be in place before unpack, since it decides which bits are sign, exponent and
  // fraction.
  ieee_floatt f(spec);
  f.unpack(mp_integer(bits));
  return f;
}

ieee_floatt single_of(float x)
{
  ieee_floatt f;
  f.from_float(x);
  return f;
}

ieee_floatt double_of(double x)
{
  ieee_floatt f;
  f.from_double(x);
  return f;
}

ieee_floatt base10(const ieee_float_spect &spec, long long significand, long long exponent10,
                   int mode = ieee_floatt::ROUND_TO_EVEN)
{
  ieee_floatt f(spec);
  // The mode must be set before the conversion, because from_base10 already rounds to the target
  // format.
  f.rounding_mode = mode;
  f.from_base10(significand, exponent10);
  return f;
}

unsigned long long packed(const ieee_floatt &f)
{
  return f.pack().to_ulong();
}

std::uint32_t bits_of(float x)
{
  std::uint32_t b;
  // Copying the bytes keeps the exact representation; a cast to an integer would convert the value
  // instead.
  std::memcpy(&b, &x, sizeof b);
  return b;
}

std::uint64_t bits_of(double x)
{
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

std::string fmt(const ieee_floatt &f, unsigned precision = 6, unsigned min_width = 0)
{
  return f.format(format_spect(min_width, precision));
}

// The eight exponent bits are all ones and the fraction is zero: 255 << 23.
const unsigned long long single_inf = 0x7F800000ull;
const unsigned long long single_nan = 0x7FC00000ull;
} // namespace

TEST(ieee_float, spec_and_type)
{
  EXPECT_EQ(single.width(), 32u);
  // With 8 exponent bits the bias is 2^7 - 1 = 127 and the largest biased exponent is 2^8 - 1 =
  // 255; 23 fraction bits give 2^23 - 1 as the largest fraction.
  EXPECT_EQ(single.bias(), 127);
  EXPECT_EQ(single.max_exponent(), 255);
  EXPECT_EQ(single.max_fraction(), 0x7FFFFF);

  floatbv_typet type = single.to_type();
  EXPECT_EQ(type.id(), "floatbv");
  EXPECT_EQ(type.get("f"), "23");
  EXPECT_EQ(type.get("width"), "32");
  ieee_float_spect back(type);
  EXPECT_TRUE(back == single);
}

TEST(ieee_float, unpack_and_pack)
{
  ieee_floatt inf = from_bits(single, single_inf);
  EXPECT_TRUE(inf.is_infinity());
  EXPECT_FALSE(inf.get_sign());
  // An infinity reports the biased exponent 255, while finite numbers report an unbiased one, as
  // the subnormal further down does with -126.
  EXPECT_EQ(inf.get_exponent(), 255);
  EXPECT_EQ(inf.get_fraction(), 0);
  EXPECT_TRUE(from_bits(single, 0xFF800000ull).get_sign());

  // These NaNs differ in sign and fraction, but they all pack to one pattern with fraction 1, so a
  // NaN does not survive a round trip bit for bit.
  for(unsigned long long nan : {0x7F800001ull, 0xFFC00000ull, 0x7FFFFFFFull})
  {
    ieee_floatt f = from_bits(single, nan);
    EXPECT_TRUE(f.is_NaN());
    EXPECT_EQ(packed(f), 0x7F800001ull);
  }

  EXPECT_EQ(packed(from_bits(single, 0x80000000ull)), 0x80000000ull);

  ieee_floatt tiny = from_bits(single, 1);
  // The smallest subnormal has no hidden bit, so its fraction is just 1, and it uses the exponent
  // of the smallest normal number, 1 - 127 = -126.
  EXPECT_EQ(tiny.get_fraction(), 1);
  EXPECT_EQ(tiny.get_exponent(), -126);
  EXPECT_EQ(packed(tiny), 1u);

  for(float x : {1.0f, -2.5f, 3.4028235e38f, 1.17549435e-38f, 0.1f})
    EXPECT_EQ(packed(single_of(x)), bits_of(x)) << x;

  ieee_floatt f = single_of(1.5f);
  exprt e = f.to_expr();
  EXPECT_EQ(e.id(), "constant");
  // 1.5 has sign 0, biased exponent 127 (01111111) and a fraction whose top bit alone is set.
  EXPECT_EQ(e.get("value"), "00111111110000000000000000000000");
  ieee_floatt g;
  g.from_expr(e);
  EXPECT_TRUE(g.spec == single);
  EXPECT_EQ(packed(g), bits_of(1.5f));
}

TEST(ieee_float, from_base10)
{
  EXPECT_EQ(packed(base10(single, 1, -1)), 0x3DCCCCCDull);
  EXPECT_EQ(packed(base10(dbl, 1, -1)), 0x3FB999999999999Aull);
  // 35 * 10^37 is 3.5e38, above the largest single-precision number of about 3.4028235e38.
  EXPECT_EQ(packed(base10(single, 35, 37)), single_inf);
  EXPECT_TRUE(base10(single, 35, 37).is_infinity());
  // 1e-46 is less than half the smallest subnormal, about 1.4e-45, so the nearest number is zero.
  EXPECT_EQ(packed(base10(single, 1, -46)), 0u);
  EXPECT_EQ(packed(base10(single, -15, -1)), bits_of(-1.5f));
  EXPECT_EQ(packed(base10(dbl, 0, 999999999)), 0u);
  // exponents far out of range stay cheap and round as they must
  EXPECT_TRUE(base10(dbl, 1, 999999999).is_infinity());
  EXPECT_EQ(packed(base10(dbl, 1, -999999999)), 0u);
  // A positive value, however small, must not round down to zero in this mode, so the result is
  // the smallest subnormal, whose pattern is 1.
  EXPECT_EQ(packed(base10(dbl, 1, -999999999, ieee_floatt::ROUND_TO_PLUS_INF)), 1u);
  // rounding toward zero does not overflow to infinity
  EXPECT_EQ(packed(base10(single, 35, 37, ieee_floatt::ROUND_TO_ZERO)), bits_of(3.4028235e38f));
  // above the midpoint between the largest number and 2^128 the rounding
  // carries out of the largest binade into infinity
  EXPECT_TRUE(base10(single, 34028236, 31).is_infinity());
  // The midpoint is about 3.40282357e38. 3.4028235e38 lies below it and returns to the largest
  // number, while 3.4028236e38 above overflows.
  EXPECT_EQ(packed(base10(single, 34028235, 31)), bits_of(3.4028235e38f));
}

TEST(ieee_float, from_base10_matches_strtod)
{
  std::mt19937_64 rng(1215);
  for(int i = 0; i < 3000; i++)
  {
    // The limit of 10^18 keeps the significand within long long. Every third one is cut to at most
    // five digits, so short decimals are tried as well.
    long long significand = static_cast<long long>(rng() % 1000000000000000000ull);
    if(i % 3 == 0)
      significand %= 100000;
    // The exponents run from -370 to 329, past both ends of the double range, so zeros, subnormals
    // and infinities occur too.
    long long exponent10 = static_cast<long long>(rng() % 700) - 370;
    std::string text = std::to_string(significand) + "e" + std::to_string(exponent10);

    double d = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(packed(base10(dbl, significand, exponent10)), bits_of(d)) << text;

    // strtof rounds the text once. Casting d to float would round twice and could give a different
    // last bit.
    float f = std::strtof(text.c_str(), nullptr);
    ASSERT_EQ(packed(base10(single, significand, exponent10)), bits_of(f)) << text;
  }
}

TEST(ieee_float, integers)
{
  ieee_floatt f(single);
  f.from_integer(-7);
  EXPECT_EQ(packed(f), 0xC0E00000ull);
  EXPECT_EQ(f.to_integer(), -7);

  // The fraction is cut off toward zero, so 2.5 gives 2 and -2.5 gives -2, whatever the rounding
  // mode for arithmetic would do with a tie.
  EXPECT_EQ(double_of(2.5).to_integer(), 2);
  EXPECT_EQ(double_of(-2.5).to_integer(), -2);
  EXPECT_EQ(double_of(0.75).to_integer(), 0);
  // 1e30 is not exactly a double. The expected integer is the exact value of the nearest one, so
  // no digit may be lost.
  EXPECT_EQ(double_of(1e30).to_integer(), string2integer("1000000000000000019884624838656"));
  // NaN and the infinities have no integer value and give 0.
  EXPECT_EQ(double_of(std::numeric_limits<double>::quiet_NaN()).to_integer(), 0);
  EXPECT_EQ(double_of(-std::numeric_limits<double>::infinity()).to_integer(), 0);
  EXPECT_EQ(double_of(-0.0).to_integer(), 0);

  // 2^24+1 is not a single-precision number: ties go to even
  f.from_integer(16777217);
  EXPECT_EQ(f.to_integer(), 16777216);
  EXPECT_TRUE(single_of(1.0f) == 1);
  EXPECT_TRUE(single_of(-0.0f) == 0);
  EXPECT_TRUE(double_of(0.0) == 0);
}

TEST(ieee_float, divide_and_round)
{
  struct caset
  {
    int mode;
    bool sign;
    long long dividend, divisor, quotient;
  };
  // The dividend is a magnitude and the sign is kept apart, so the sign turns the directed modes
  // around. A negative 5 / 2 stands for -2.5: toward plus infinity gives magnitude 2, toward minus
  // infinity gives 3. Ties to even take 5 / 2 to 2 and 7 / 2 to 4.
  const caset cases[] = {
    {ieee_floatt::ROUND_TO_EVEN, false, 5, 2, 2},
    {ieee_floatt::ROUND_TO_EVEN, false, 7, 2, 4},
    {ieee_floatt::ROUND_TO_EVEN, false, 4, 3, 1},
    {ieee_floatt::ROUND_TO_EVEN, false, 5, 3, 2},
    {ieee_floatt::ROUND_TO_ZERO, false, 7, 2, 3},
    {ieee_floatt::ROUND_TO_PLUS_INF, true, 5, 2, 2},
    {ieee_floatt::ROUND_TO_PLUS_INF, false, 5, 2, 3},
    {ieee_floatt::ROUND_TO_MINUS_INF, true, 5, 2, 3},
    {ieee_floatt::ROUND_TO_MINUS_INF, false, 6, 2, 3},
  };
  for(const auto &c : cases)
  {
    ieee_floatt f(single);
    f.rounding_mode = c.mode;
    f.set_sign(c.sign);
    // divide_and_round writes the quotient back into its first argument, so it gets a copy and the
    // table row keeps its value for the message.
    mp_integer dividend = c.dividend;
    f.divide_and_round(dividend, c.divisor);
    EXPECT_EQ(dividend, c.quotient) << c.mode << " " << c.dividend << "/" << c.divisor;
  }
}

TEST(ieee_float, special_arithmetic)
{
  const double inf = std::numeric_limits<double>::infinity();
  auto d = [](double x) { return double_of(x); };

  ieee_floatt r = d(0.0);
  r *= d(inf);
  EXPECT_TRUE(r.is_NaN());
  r = d(inf);
  r -= d(inf);
  EXPECT_TRUE(r.is_NaN());
  r = d(0.0);
  r /= d(-0.0);
  EXPECT_TRUE(r.is_NaN());
  r = d(inf);
  r /= d(-inf);
  EXPECT_TRUE(r.is_NaN());

  struct caset
  {
    double a, b;
    char op;
    std::uint64_t expected;
  };
  // For products and quotients the signs of the operands combine even when the result is zero or
  // infinite, so 1 / -inf is -0. Opposite numbers add up to +0, while -0 + -0 stays -0, and -0 - 0
  // follows the same rule. The last row overflows to infinity.
  const caset cases[] = {
    {1.0, 0.0, '/', bits_of(inf)},   {1.0, -0.0, '/', bits_of(-inf)},
    {-1.0, 0.0, '/', bits_of(-inf)}, {1.0, inf, '/', bits_of(0.0)},
    {-1.0, inf, '/', bits_of(-0.0)}, {1.0, -inf, '/', bits_of(-0.0)},
    {inf, 2.0, '/', bits_of(inf)},   {-inf, 2.0, '/', bits_of(-inf)},
    {inf, -0.0, '/', bits_of(-inf)}, {-1.0, 1.0, '+', bits_of(0.0)},
    {1.0, -1.0, '+', bits_of(0.0)},  {-0.0, -0.0, '+', bits_of(-0.0)},
    {-0.0, 0.0, '+', bits_of(0.0)},  {0.0, 5.0, '+', bits_of(5.0)},
    {inf, 5.0, '+', bits_of(inf)},   {5.0, -inf, '+', bits_of(-inf)},
    {0.0, -inf, '+', bits_of(-inf)}, {2.0, 2.0, '-', bits_of(0.0)},
    {-0.0, 0.0, '-', bits_of(-0.0)}, {0.0, -3.0, '*', bits_of(-0.0)},
    {-inf, -3.0, '*', bits_of(inf)}, {1.7976931348623157e308, 2.0, '*', bits_of(inf)},
  };
  for(const auto &c : cases)
  {
    ieee_floatt x = d(c.a);
    switch(c.op)
    {
    case '+': x += d(c.b); break;
    case '-': x -= d(c.b); break;
    case '*': x *= d(c.b); break;
    default: x /= d(c.b); break;
    }
    EXPECT_EQ(x.pack().to_ulong(), c.expected) << c.a << c.op << c.b;
  }

  // -0 only when rounding toward minus infinity
  ieee_floatt m = d(-1.0);
  // The mode is set on the left operand alone, and the sum -1 + 1 follows it.
  m.rounding_mode = ieee_floatt::ROUND_TO_MINUS_INF;
  m += d(1.0);
  EXPECT_EQ(m.pack().to_ulong(), bits_of(-0.0));

  // an infinity made by arithmetic orders like any other infinity
  ieee_floatt q = d(1.0);
  q /= d(0.0);
  EXPECT_TRUE(d(2.0) < q);
  EXPECT_FALSE(q < d(2.0));
  EXPECT_TRUE(q == d(inf));
  EXPECT_EQ(fmt(q), "+inf");
}

TEST(ieee_float, change_spec)
{
  ieee_floatt f = base10(dbl, 1, -1);
  f.change_spec(single);
  EXPECT_EQ(packed(f), 0x3DCCCCCDull);

  for(double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                  -0.0, 1e300, 1e-300, -5e-324})
  {
    ieee_floatt g = double_of(x);
    g.change_spec(single);
    // The machine's own conversion is the reference. 1e300 overflows to infinity, 1e-300 becomes 0
    // and -5e-324 becomes -0, so the sign must outlive the underflow.
    EXPECT_EQ(packed(g), bits_of(static_cast<float>(x))) << x;
  }

  ieee_floatt n = double_of(std::numeric_limits<double>::quiet_NaN());
  n.change_spec(single);
  EXPECT_TRUE(n.is_NaN());

  // 1e-45f is the smallest single-precision subnormal, 2^-149. In double precision it is a normal
  // number, so its fraction must be shifted up, and no rounding takes place.
  ieee_floatt s = single_of(1e-45f);
  s.change_spec(dbl);
  EXPECT_EQ(packed(s), bits_of(static_cast<double>(1e-45f)));
}

TEST(ieee_float, comparison)
{
  const double inf = std::numeric_limits<double>::infinity();
  const ieee_floatt pz = double_of(0.0), nz = double_of(-0.0);
  const ieee_floatt pinf = double_of(inf), ninf = double_of(-inf);
  const ieee_floatt nan = double_of(std::numeric_limits<double>::quiet_NaN());

  EXPECT_TRUE(pz == nz);
  EXPECT_TRUE(ieee_equal(pz, nz));
  // The zeros differ in sign but are equal, so neither may be less than the other.
  EXPECT_FALSE(pz < nz);
  EXPECT_FALSE(nz < pz);
  EXPECT_TRUE(pz <= nz);
  EXPECT_TRUE(nz <= pz);

  EXPECT_FALSE(pinf == ninf);
  EXPECT_TRUE(pinf != ninf);
  EXPECT_FALSE(ieee_equal(pinf, ninf));
  EXPECT_TRUE(ieee_not_equal(pinf, ninf));
  EXPECT_TRUE(pinf == pinf);
  EXPECT_TRUE(ieee_equal(ninf, ninf));

  // A NaN is unordered and unequal even to itself, so of the checks below only the two "not equal"
  // forms hold.
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan == pz);
  EXPECT_FALSE(nz == nan);
  EXPECT_FALSE(ieee_equal(nan, nan));
  EXPECT_TRUE(ieee_not_equal(nan, nan));
  EXPECT_FALSE(nan < pz);
  EXPECT_FALSE(nan <= nan);
  EXPECT_FALSE(nan == 0);

  // values below 1 have negative exponents; zero still lies below them
  EXPECT_TRUE(pz < double_of(0.5));
  EXPECT_FALSE(double_of(0.5) < pz);
  EXPECT_TRUE(double_of(-0.5) < nz);
  EXPECT_TRUE(pz < double_of(5e-324));
  EXPECT_TRUE(ninf < double_of(-1e308));
  EXPECT_TRUE(double_of(1e308) < pinf);
  EXPECT_TRUE(double_of(-3.0) < double_of(-2.0));
  EXPECT_TRUE(double_of(-3.0) <= double_of(-3.0));
  EXPECT_TRUE(double_of(2.0) > double_of(1.5));
  EXPECT_TRUE(double_of(2.0) >= double_of(2.0));
}

TEST(ieee_float, format)
{
  const ieee_floatt ninf = from_bits(single, 0xFF800000ull);
  EXPECT_EQ(fmt(ninf), "-inf");
  EXPECT_EQ(fmt(from_bits(single, 0xFFC00000ull)), "+NaN");
  EXPECT_EQ(fmt(from_bits(single, 0x80000000ull)), "-0");
  // The value is not zero, but its first nonzero digit lies far beyond the six that are kept. The
  // zeros after the point tell it from an exact zero, which prints without them.
  EXPECT_EQ(fmt(from_bits(single, 1)), "0.000000");

  EXPECT_EQ(fmt(single_of(1.5f)), "1.5");
  // 0.1f is not exactly 0.1, and its decimal expansion is longer than six digits, so it is rounded
  // and the trailing zeros stay. 1.5 and 0.125 end within the precision and print just the digits
  // they need.
  EXPECT_EQ(fmt(single_of(0.1f)), "0.100000");
  EXPECT_EQ(fmt(single_of(0.125f)), "0.125");
  // Ties go away from zero here, not to even: 0.125 gives 0.13.
  EXPECT_EQ(fmt(single_of(0.125f), 2), "0.13");
  EXPECT_EQ(fmt(single_of(0.125f), 1), "0.1");
  EXPECT_EQ(fmt(single_of(1024.0f)), "1024");
  // Precision 0 still leaves the point in the text, and the halves round away from zero to 1 and
  // -3.
  EXPECT_EQ(fmt(single_of(0.5f), 0), "1.");
  EXPECT_EQ(fmt(single_of(-2.5f), 0), "-3.");
  EXPECT_EQ(fmt(single_of(1.5f), 6, 6), "   1.5");
  EXPECT_EQ(fmt(double_of(-0.001)), "-0.001000");

  std::ostringstream out;
  single_of(0.25f).print(out);
  EXPECT_EQ(out.str(), "0.25");

  mp_integer m, e;
  single_of(12.0f).extract(m, e);
  // 12 is 3 * 2^2: the factors of two move into the exponent, which leaves an odd m.
  EXPECT_EQ(m, 3);
  EXPECT_EQ(e, 2);
}

// Random operands, with the machine's float and double in round-to-nearest
// as the reference.
namespace
{
// Uniform random bits would seldom give special values or operands of similar size, so the draw is
// weighted. Of ten cases, one picks a special value, two a zero or subnormal, three an exponent
// near that of the other operand, and four take the bits as they come.
template<typename bitst>
bitst random_pattern(std::mt19937_64 &rng, unsigned e, unsigned f, bitst near)
{
  // The sign lies just above the exponent, which lies above the fraction: bit 8 + 23 = 31 for
  // single precision.
  const bitst sign = bitst(1) << (e + f);
  const bitst exp_mask = ((bitst(1) << e) - 1) << f;
  const bitst frac_mask = (bitst(1) << f) - 1;
  bitst r = static_cast<bitst>(rng());
  switch(rng() % 10)
  {
  case 0:
  {
    // In order: zero, infinity, a NaN, the smallest and the largest subnormal, the smallest normal
    // number, the largest finite power of two, and 1.0.
    const bitst specials[] = {0,
                              exp_mask,
                              exp_mask | 1,
                              1,
                              frac_mask,
                              bitst(1) << f,
                              exp_mask - (bitst(1) << f),
                              (bitst((bitst(1) << (e - 1)) - 1)) << f};
    return specials[rng() % 8] | (rng() % 2 ? sign : 0);
  }
  case 1:
  case 2: return r & (frac_mask | sign); // subnormal or zero
  case 3:
  case 4:
  case 5:
  {
    // close to the other operand, so that sums round and cancel
    bitst exponent = (near & exp_mask) >> f;
    // The offset lies between -30 and 30. Signed arithmetic lets a small exponent go below zero,
    // to be clamped next, where bitst would wrap around.
    long long shifted = static_cast<long long>(exponent) + static_cast<long long>(rng() % 61) - 30;
    if(shifted < 0)
      shifted = 0;
    // The limit of 2^e - 2, or 254 for single precision, keeps the exponent finite; all ones would
    // make an infinity or a NaN.
    if(shifted > static_cast<long long>((bitst(1) << e) - 2))
      shifted = static_cast<long long>((bitst(1) << e) - 2);
    return (r & (frac_mask | sign)) | (static_cast<bitst>(shifted) << f);
  }
  default: return r;
  }
}

// spec must describe the layout of floatt, and bitst must be an unsigned integer of the same size,
// because the bits are copied between them unchanged.
template<typename floatt, typename bitst> void cross_check(const ieee_float_spect &spec, int rounds)
{
  // The width serves as the seed, so each format has its own sequence and a failure can be
  // repeated.
  std::mt19937_64 rng(spec.width());
  for(int i = 0; i < rounds; i++)
  {
    bitst a_bits = random_pattern<bitst>(rng, spec.e, spec.f, 0);
    bitst b_bits = random_pattern<bitst>(rng, spec.e, spec.f, a_bits);
    // Volatile operands are read from memory for each operation. memcpy takes no pointer to a
    // volatile object, which is why the bits pass through ta and tb first.
    volatile floatt a, b;
    floatt ta, tb;
    std::memcpy(&ta, &a_bits, sizeof ta);
    std::memcpy(&tb, &b_bits, sizeof tb);
    a = ta;
    b = tb;

    const floatt expected[] = {a + b, a - b, a * b, a / b};
    for(int op = 0; op < 4; op++)
    {
      // The compound operators overwrite x, so both operands are built anew for each operation.
      ieee_floatt x = from_bits(spec, a_bits), y = from_bits(spec, b_bits);
      switch(op)
      {
      case 0: x += y; break;
      case 1: x -= y; break;
      case 2: x *= y; break;
      default: x /= y; break;
      }
      bitst want;
      std::memcpy(&want, &expected[op], sizeof want);
      // The machine's NaN may have another sign or fraction than the single pattern that pack
      // gives, so only the fact that it is a NaN is compared.
      if(std::isnan(expected[op]))
        ASSERT_TRUE(x.is_NaN()) << std::hex << a_bits << " op" << op << " " << b_bits;
      else
        ASSERT_EQ(x.pack().to_ulong(), want) << std::hex << a_bits << " op" << op << " " << b_bits;
    }
  }
}
} // namespace

TEST(ieee_float, cross_check_float)
{
  cross_check<float, std::uint32_t>(single, 100000);
}

TEST(ieee_float, cross_check_double)
{
  cross_check<double, std::uint64_t>(dbl, 100000);
}
