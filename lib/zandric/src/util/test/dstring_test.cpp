/*
 * Tests interned strings and the text helpers around them. Equal texts share one number in a
 * process-wide container, and that number decides both equality and order, so results can depend
 * on what was interned earlier. The remaining tests cover the string hash, splitting and joining
 * of qualified names, and integer formatting.
 */
#include <gtest/gtest.h>

#include <map>

#include <util/dstring.h>
#include <util/identifier.h>
#include <util/i2string.h>
#include <util/string_hash.h>

TEST(dstring, empty_text_is_number_zero)
{
  EXPECT_EQ(dstring("").get_no(), 0u);
  EXPECT_EQ(dstring().get_no(), 0u);
  EXPECT_EQ(dstring(std::string()).get_no(), 0u);
  EXPECT_TRUE(dstring("").empty());
}

TEST(dstring, both_forms_intern_to_the_same_number)
{
  dstring a("some_name_for_the_test");
  dstring b(std::string("some_name_for_the_test"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.as_string(), "some_name_for_the_test");
}

TEST(dstring, embedded_nul_is_a_different_name)
{
  // The explicit length keeps the bytes from the NUL onwards, which a plain C string would lose.
  std::string with_nul("a\0b", 3);
  dstring whole(with_nul);
  dstring prefix("a");
  EXPECT_NE(whole, prefix);
  EXPECT_EQ(whole.as_string().size(), 3u);
  // the hash covers the text up to the NUL only
  EXPECT_EQ(hash_string(whole.c_str()), hash_string("a"));
}

TEST(dstring, order_is_order_of_first_interning)
{
  // Both texts must be new to the container: one interned earlier in the process would already
  // have its number, and the order could flip.
  dstring zeta("zeta_first_interned_here");
  dstring alpha("alpha_interned_after_zeta");
  EXPECT_TRUE(zeta < alpha);
  std::map<dstring, int> m;
  m[alpha] = 1;
  m[zeta] = 2;
  EXPECT_EQ(m.begin()->first, zeta);
}

TEST(dstring, text_comparison_does_not_intern)
{
  std::size_t before = string_container.size();
  dstring x("x");
  // Measured after "x" is interned, so that only the comparison could change the size.
  before = string_container.size();
  EXPECT_FALSE(x == "never_interned_text_12345");
  EXPECT_EQ(string_container.size(), before);
  EXPECT_TRUE(x == "x");
}

TEST(string_hash, signed_characters)
{
  EXPECT_EQ(hash_string("ab"), 97u * 31 + 98u);
  // Where char is signed, the byte 0xE9 is -23 and wraps around as an unsigned value.
  EXPECT_EQ(hash_string("\xE9"), static_cast<std::size_t>(-23));
  EXPECT_EQ(hash_string(std::string("ab")), 3105u);
}

TEST(identifier, parse_and_join)
{
  struct caset
  {
    const char *text;
    std::vector<std::string> components;
  };
  // A trailing separator adds no empty component, but a leading or doubled one does. Matching runs
  // from the left, so ":::a" leaves ":a".
  const caset cases[] = {
    {"a::b::c", {"a", "b", "c"}},
    {"::a", {"", "a"}},
    {"a::", {"a"}},
    {"a::::b", {"a", "", "b"}},
    {"", {}},
    {":::a", {"", ":a"}},
    {"a:", {"a:"}},
  };
  for(const caset &c : cases)
  {
    identifiert id;
    id.parse(c.text);
    EXPECT_EQ(id.components, c.components) << c.text;
  }

  identifiert id;
  id.components.push_back("x");
  // Parsing appends to the components already there.
  id.parse("a::b");
  EXPECT_EQ(id.as_string(), "x::a::b");
  EXPECT_EQ(identifiert().as_string(), "");
}

TEST(i2string, all_forms)
{
  EXPECT_EQ(i2string(-1), "-1");
  EXPECT_EQ(i2string(0), "0");
  EXPECT_EQ(i2string(4294967295u), "4294967295");
  // Written as a subtraction because 2147483648 does not fit an int, which would select the long
  // overload.
  EXPECT_EQ(i2string(static_cast<int>(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(i2string(-9000000000L), "-9000000000");
  EXPECT_EQ(i2string(18446744073709551615UL), "18446744073709551615");
}
