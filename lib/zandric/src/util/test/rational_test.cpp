/*
 * Checks rational arithmetic and the conversion from constant expressions, mostly through the
 * printed form. Printing shows the stored numerator and denominator unreduced and leaves out a
 * denominator of 1, so it reveals whether an operation normalized its result.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <util/rational.h>
#include <util/rational_tools.h>
#include <util/std_expr.h>

static std::string text(const rationalt &r)
{
  std::ostringstream out;
  out << r;
  return out.str();
}

TEST(rational, normal_form)
{
  rationalt a(4, -6);
  a.normalize();
  EXPECT_EQ(text(a), "-2/3");
  rationalt z(0, 5);
  z.normalize();
  EXPECT_EQ(z.denominator, 1);
  rationalt zz(0, 0);
  zz.normalize();
  // Zero over zero is left as it is, while 0/5 becomes 0/1.
  EXPECT_EQ(zz.denominator, 0);

  rationalt h(1, 2), t(1, 3);
  h.same_denominator(t);
  EXPECT_EQ(text(h), "3/6");
  EXPECT_EQ(text(t), "2/6");

  rationalt s(1, 2);
  s += rationalt(1, 3);
  EXPECT_EQ(text(s), "5/6");
  s -= rationalt(5, 6);
  EXPECT_EQ(text(s), "0");
  EXPECT_EQ(s.denominator, 1);

  rationalt p(2, 3);
  p *= rationalt(3, 2);
  EXPECT_EQ(text(p), "1");
  p /= rationalt(-4);
  EXPECT_EQ(text(p), "-1/4");
  // The divisor is the object being changed, so it must be read before it is overwritten.
  p /= p;
  EXPECT_EQ(text(p), "1");

  // inverse only swaps the two parts; the sign stays below until normalize is called.
  EXPECT_EQ(text(inverse(rationalt(-2, 3))), "3/-2");
  EXPECT_EQ(text(rationalt(5)), "5");
}

TEST(rational, from_constants)
{
  struct caset
  {
    const char *value;
    bool fails;
    const char *text;
  };
  const caset cases[] = {
    {"2.50", false, "5/2"}, {"0.125", false, "1/8"}, {"3.", false, "3"},  {".5", false, "1/2"},
    {"6/4", false, "3/2"},  {"", false, "0"},        {"17", false, "17"}, {"-1", true, ""},
    {"1e5", true, ""},      {"1.2.3", true, ""},     {"1/2/3", true, ""}, {"1/0", true, ""},
  };
  for(const auto &c : cases)
  {
    // A failed conversion returns true and must leave this start value untouched.
    rationalt r(7, 9);
    bool failed = to_rational(constant_exprt(c.value, typet("rational")), r);
    EXPECT_EQ(failed, c.fails) << c.value;
    EXPECT_EQ(text(r), c.fails ? "7/9" : c.text) << c.value;
  }

  rationalt r;
  exprt s("symbol");
  s.set("value", "5");
  EXPECT_TRUE(to_rational(s, r));
  exprt e;
  EXPECT_TRUE(from_rational(rationalt(1, 2), e));
  EXPECT_TRUE(e.id().empty());
}
