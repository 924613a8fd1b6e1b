// The report's bounds at six significant digits rounded outward: the text
// read back is never inside the computed value's side of the interval.
#include <velmira/base/velmira.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// Formats each value once as a lower and once as an upper end, compares both texts exactly, then
// reads them back to check that they enclose the value.
TEST(BoundText, RoundedOutward)
{
  const struct
  {
    double value;
    // Equal texts mean that the decimal reads back as the same double, as 0.7 does; otherwise they
    // are neighbours at six digits: 37.0 / 256 = 0.14453125 lies between 0.144531 and 0.144532.
    // For a negative value the lower text has the larger magnitude.
    const char *lower, *upper;
  } cases[] = {
    {0.7, "0.7", "0.7"},
    {0, "0", "0"},
    {2, "2", "2"},
    {0.0625, "0.0625", "0.0625"},
    {0.6666666666666666, "0.666666", "0.666667"},
    {37.0 / 256, "0.144531", "0.144532"},
    {3.9999912, "3.99999", "4"},
    {499.75123, "499.751", "499.752"},
    {0.09999999, "0.0999999", "0.1"},
    {0.099999999, "0.0999999", "0.1"},
    {1.00000049, "1", "1.00001"},
    {6.103515625e-05, "6.10351e-05", "6.10352e-05"},
    {1234567.8, "1.23456e+06", "1.23457e+06"},
    {-0.6666666666666666, "-0.666667", "-0.666666"},
    {HUGE_VAL, "inf", "inf"},
  };
  for(const auto &c : cases)
  {
    const std::string lower = velmira::outward_text(c.value, false);
    const std::string upper = velmira::outward_text(c.value, true);
    EXPECT_EQ(lower, c.lower) << c.value;
    EXPECT_EQ(upper, c.upper) << c.value;
    // Equality must pass: exact values and infinity, which strtod reads from "inf", meet both
    // comparisons with no gap.
    EXPECT_LE(std::strtod(lower.c_str(), nullptr), c.value) << lower;
    EXPECT_GE(std::strtod(upper.c_str(), nullptr), c.value) << upper;
  }
}
