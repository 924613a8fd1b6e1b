// The simplifier folds "=" of two floating-point constants as the
// flattening decides it: by bit pattern, whatever IEEE equality says.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include <util/simplify_expr.h>

#include "flattening_test_util.h"

using namespace flattening_test;

TEST(float_equality, simplifier_agrees_with_the_flattening)
{
  floatbv_typet single;
  single.set_width(32);
  single.set_f(23);

  // the patterns where the two equalities part: NaNs of several
  // payloads and signs, the two zeros, the infinities, and random ones
  std::vector<std::uint32_t> patterns = {0x7fc00000, 0x7fc00001, 0xffc00000, 0x7f800001,
                                         0x00000000, 0x80000000, 0x7f800000, 0xff800000,
                                         0x3f800000, 0x00000001};
  std::mt19937 rng(5);
  for(int i = 0; i < 10; i++)
    patterns.push_back(static_cast<std::uint32_t>(rng()));

  const exprt a = sym("a", single), b = sym("b", single);

  for(std::uint32_t x : patterns)
    for(std::uint32_t y : {patterns[0], patterns[4], patterns[5], patterns[8], x})
    {
      SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
      exprt folded = eq(constant_exprt(integer2binary(x, 32), single),
                        constant_exprt(integer2binary(y, 32), single));
      simplify(folded);
      ASSERT_TRUE(folded.is_constant());

      solvert<> s;
      s.assume({{a, x}, {b, y}});
      s.conv.set_to(eq(a, b), true);
      EXPECT_EQ(folded.is_true(), s.solve());
    }
}
