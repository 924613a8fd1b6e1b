#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <util/name_order.h>
#include <util/std_expr.h>

namespace
{

std::vector<std::string> sorted(const std::vector<std::string> &texts)
{
  std::set<exprt> set;
  for(const std::string &t : texts)
    set.insert(symbol_exprt(t, typet("bool")));
  std::vector<std::string> result;
  for(const exprt &e : set)
    result.push_back(e.get("identifier").as_string());
  return result;
}

} // namespace

// Without ranks names compare by their texts, whatever the order in which
// they were interned.
TEST(NameOrder, TextsWithoutRanks)
{
  const irep_idt zeta("name_order::zeta"), alpha("name_order::alpha");
  EXPECT_GT(compare_names(zeta, alpha), 0);
  EXPECT_LT(compare_names(alpha, zeta), 0);
  EXPECT_EQ(compare_names(zeta, zeta), 0);
  // a prefix first, by the difference of the lengths
  EXPECT_EQ(compare_names("name_order::ab", "name_order::abc"), -1);
}

// Ranked names follow their ranks, and so do the names made from them by
// a suffix (a renamed copy k#2, a member path a$object, a nested name
// a::1): each after its own ranked name, before the next ranked one.
// Names without a rank come last, by their texts; a ranked name's text
// continued by an identifier character (k2 after k) is another name.
TEST(NameOrder, RanksThenSuffixesThenTexts)
{
  scoped_name_rankst ranks({"c::p::main::1::k", "c::g", "c::p::main::1::a"});
  EXPECT_EQ(
    sorted({"c::p::main::1::a", "c::aaa", "c::g#1", "c::p::main::1::k#2", "c::p::main::1::k2",
            "c::g", "c::p::main::1::k", "c::p::main::1::a$object", "c::p::main::1::k#10"}),
    (std::vector<std::string>{"c::p::main::1::k", "c::p::main::1::k#10", "c::p::main::1::k#2",
                              "c::g", "c::g#1", "c::p::main::1::a", "c::p::main::1::a$object",
                              "c::aaa", "c::p::main::1::k2"}));
}

// The order of a program's names is that of their ranks, so the same
// program under another file name (which its local names carry) or with
// its variables renamed sorts its expressions alike.
TEST(NameOrder, RenamedProgramSortsAlike)
{
  auto order = [](const std::string &x, const std::string &y)
  {
    scoped_name_rankst ranks({x, y});
    return sorted({y, x});
  };
  EXPECT_EQ(order("c::a::main::1::x", "c::a::main::1::y"),
            (std::vector<std::string>{"c::a::main::1::x", "c::a::main::1::y"}));
  EXPECT_EQ(order("c::zeta::main::1::wz_x", "c::zeta::main::1::wy_y"),
            (std::vector<std::string>{"c::zeta::main::1::wz_x", "c::zeta::main::1::wy_y"}));
}

// Clearing the ranks brings the text order back.
TEST(NameOrder, ClearedRanks)
{
  {
    scoped_name_rankst ranks({"name_order::y", "name_order::x"});
    EXPECT_LT(compare_names("name_order::y", "name_order::x"), 0);
  }
  EXPECT_GT(compare_names("name_order::y", "name_order::x"), 0);
}
