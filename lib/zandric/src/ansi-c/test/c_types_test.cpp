/*
 * Checks that the type constructors build their result from the global config at the moment of the
 * call. The tests write a preset or a flag there, call the constructors again and compare, so a
 * type cached from an earlier call would fail.
 */
#include <gtest/gtest.h>

#include <ansi-c/c_types.h>
#include <util/std_types.h>

#include "c_front_end_test_util.h"

namespace
{

// apply is a plain function pointer, so the lambdas below can capture nothing and reach the
// settings through the global config.
struct preset_caset
{
  const char *name;
  void (*apply)();
  unsigned int_w, long_w, long_long_w, size_w;
};

TEST(CTypes, WidthsFollowThePresets)
{
  config_guardt guard;
  const preset_caset cases[] = {
    {"16", [] { config.ansi_c.set_16(); }, 16, 32, 64, 32},
    {"32", [] { config.ansi_c.set_32(); }, 32, 32, 64, 32},
    {"64", [] { config.ansi_c.set_64(); }, 32, 64, 128, 64},
  };

  for(const auto &c : cases)
  {
    // A failed EXPECT does not leave the loop, so the trace tells which preset it belongs to.
    SCOPED_TRACE(c.name);
    c.apply();
    EXPECT_EQ(int_type(), signedbv_typet(c.int_w));
    EXPECT_EQ(uint_type(), unsignedbv_typet(c.int_w));
    EXPECT_EQ(long_int_type(), signedbv_typet(c.long_w));
    EXPECT_EQ(long_uint_type(), unsignedbv_typet(c.long_w));
    EXPECT_EQ(long_long_int_type(), signedbv_typet(c.long_long_w));
    EXPECT_EQ(long_long_uint_type(), unsignedbv_typet(c.long_long_w));
    EXPECT_EQ(size_type(), unsignedbv_typet(c.size_w));
    EXPECT_EQ(char_type(), signedbv_typet(8));
    EXPECT_EQ(index_type(), int_type());
    EXPECT_EQ(enum_type(), int_type());

    EXPECT_EQ(float_type().id(), "floatbv");
    EXPECT_EQ(float_type().get("width"), "32");
    EXPECT_EQ(float_type().get("f"), "23");
    EXPECT_EQ(double_type().get("width"), "64");
    EXPECT_EQ(double_type().get("f"), "52");
    EXPECT_EQ(long_double_type(), double_type());
  }
}

TEST(CTypes, FlagsAreReadOnEveryCall)
{
  config_guardt guard;

  config.ansi_c.char_is_unsigned = true;
  EXPECT_EQ(char_type(), unsignedbv_typet(8));
  config.ansi_c.char_is_unsigned = false;
  EXPECT_EQ(char_type(), signedbv_typet(8));

  config.ansi_c.use_fixed_for_float = true;
  typet f = float_type();
  EXPECT_EQ(f.id(), "fixedbv");
  EXPECT_EQ(f.get("width"), "32");
  // Half of the width goes to the integer part: 16 of 32, and 8 of 17 because the division rounds
  // down.
  EXPECT_EQ(f.get("integer_bits"), "16");
  typet d = double_type();
  EXPECT_EQ(d.id(), "fixedbv");
  EXPECT_EQ(d.get("integer_bits"), "32");
  EXPECT_EQ(build_float_type(17).get("integer_bits"), "8");
}

TEST(CTypesDeathTest, UnsupportedFloatWidthIsAnInvariant)
{
  config_guardt guard;
  // The call dies in a child process, so the test program itself goes on.
  EXPECT_DEATH(build_float_type(80), "");
}

} // namespace
