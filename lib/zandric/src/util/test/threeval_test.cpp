/*
 * Checks the text and the negation of three-valued truth values, including the text given for a
 * value outside the enumeration.
 */
#include <gtest/gtest.h>

#include <util/threeval.h>

TEST(ThreevalTest, TextAndNegation)
{
  EXPECT_STREQ(tvt(false).to_string(), "FALSE");
  EXPECT_STREQ(tvt::unknown().to_string(), "UNKNOWN");
  EXPECT_STREQ(tvt(true).to_string(), "TRUE");
  EXPECT_STREQ(tvt(static_cast<tvt::tv_enumt>(3)).to_string(), "ERROR");

  EXPECT_TRUE((!tvt(true)).is_false());
  EXPECT_TRUE((!tvt(false)).is_true());
  EXPECT_TRUE((!tvt::unknown()).is_unknown());
}
