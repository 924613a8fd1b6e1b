#include <gtest/gtest.h>

#include <util/std_expr.h>
#include <util/union_find.h>

namespace
{

// the class members of every number, as roots, for compact checks
std::vector<unsigned> roots(const unsigned_union_find &uuf)
{
  std::vector<unsigned> r;
  for(unsigned i = 0; i < uuf.size(); i++)
    r.push_back(uuf.find(i));
  return r;
}

// every root's count is its class size, and non-roots have count 0
void check_counts(const unsigned_union_find &uuf)
{
  std::vector<unsigned> size(uuf.size(), 0);
  for(unsigned i = 0; i < uuf.size(); i++)
    size[uuf.find(i)]++;
  for(unsigned i = 0; i < uuf.size(); i++)
    EXPECT_EQ(uuf.nodes[i].count, uuf.nodes[i].is_root ? size[i] : 0u) << "node " << i;
}

} // namespace

TEST(unsigned_union_find, find_beyond_the_table_does_not_grow_it)
{
  unsigned_union_find uuf;
  EXPECT_EQ(uuf.find(7), 7u);
  EXPECT_EQ(uuf.size(), 0u);
}

TEST(unsigned_union_find, make_union_grows_and_keeps_the_larger_root)
{
  unsigned_union_find uuf;
  uuf.make_union(3, 5);
  EXPECT_EQ(uuf.size(), 6u);
  EXPECT_EQ(roots(uuf), (std::vector<unsigned>{0, 1, 2, 3, 4, 3}));

  // a class of one goes below the root of a class of two
  uuf.make_union(1, 5);
  EXPECT_EQ(uuf.find(1), 3u);

  // equal sizes: the first argument's root stays
  uuf.make_union(0, 2);
  uuf.make_union(2, 4);
  EXPECT_EQ(uuf.find(4), 0u);
  uuf.make_union(0, 0);
  check_counts(uuf);
}

TEST(unsigned_union_find, isolate)
{
  unsigned_union_find uuf;
  uuf.make_union(0, 1);
  uuf.make_union(0, 2);
  uuf.isolate(0);
  EXPECT_EQ(roots(uuf), (std::vector<unsigned>{0, 1, 1}));
  check_counts(uuf);

  // alone already: nothing changes
  uuf.isolate(0);
  EXPECT_EQ(roots(uuf), (std::vector<unsigned>{0, 1, 1}));

  // a member with members below it: they stay in the class; node 0 is a
  // root whose parent field 0 must not be taken for "below node 0"
  unsigned_union_find chain;
  chain.make_union(1, 2); // 2 below 1
  chain.make_union(3, 4); // 4 below 3
  chain.make_union(1, 3); // 3 below 1, 4 below 3
  chain.resize(6);
  chain.isolate(3);
  EXPECT_EQ(roots(chain), (std::vector<unsigned>{0, 1, 1, 3, 1, 5}));
  check_counts(chain);

  unsigned_union_find zero;
  zero.make_union(4, 5);
  zero.make_union(4, 0); // 0 below 4; 1, 2, 3 are roots
  zero.isolate(0);
  EXPECT_EQ(roots(zero), (std::vector<unsigned>{0, 1, 2, 3, 4, 4}));
  check_counts(zero);
}

TEST(unsigned_union_find, get_other_and_re_root)
{
  unsigned_union_find uuf;
  uuf.make_union(5, 7);
  uuf.make_union(5, 2);
  ASSERT_EQ(uuf.find(2), 5u);
  EXPECT_EQ(uuf.get_other(5), 2u);
  EXPECT_EQ(uuf.get_other(7), 2u);

  // the old root may be named by any member of the class
  uuf.re_root(7, 2);
  EXPECT_TRUE(uuf.nodes[2].is_root);
  for(unsigned i : {5u, 7u})
  {
    EXPECT_EQ(uuf.nodes[i].parent, 2u);
    EXPECT_FALSE(uuf.nodes[i].is_root);
  }
  check_counts(uuf);
}

TEST(unsigned_union_find, intersection)
{
  unsigned_union_find a, b;
  a.make_union(0, 1);
  a.make_union(0, 2);
  a.make_union(0, 3);
  b.make_union(0, 1);
  b.make_union(2, 3);
  b.resize(6);

  a.intersection(b);
  EXPECT_EQ(a.size(), 6u);
  // 2 and 3 are separated from their root 0 by b, and so from each
  // other; the pair {1, 0} is joined as make_union(1, 0)
  EXPECT_EQ(roots(a), (std::vector<unsigned>{1, 1, 2, 3, 4, 5}));
  check_counts(a);
}

TEST(numbering, numbers_in_order_of_first_appearance)
{
  numbering<irep_idt> names;
  EXPECT_EQ(names.number("x"), 0u);
  EXPECT_EQ(names.number("y"), 1u);
  EXPECT_EQ(names.number("x"), 0u);
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "y");
}

template<typename numberingt> void check_comments_ignored()
{
  exprt e1 = symbol_exprt("x", typet("bool"));
  exprt e2 = e1;
  e2.location().set_line(12);
  numberingt n;
  EXPECT_EQ(n.number(symbol_exprt("y")), 0u);
  EXPECT_EQ(n.number(e1), 1u);
  EXPECT_EQ(n.number(e2), 1u);
  EXPECT_EQ(n.size(), 2u);
}

TEST(numbering, expressions_differing_in_comments_share_a_number)
{
  check_comments_ignored<numbering<exprt>>();
  check_comments_ignored<hash_numbering<exprt, irep_hash>>();
}

TEST(union_find, numbering_gives_each_value_a_class)
{
  union_find<irep_idt> classes;
  unsigned a = classes.number("a"), b = classes.number("b");
  EXPECT_EQ(classes.uuf.size(), 2u);
  EXPECT_NE(classes.uuf.find(a), classes.uuf.find(b));
  classes.uuf.make_union(a, b);
  EXPECT_EQ(classes.number("b"), b);
  EXPECT_EQ(classes.uuf.find(b), a);
  EXPECT_EQ(classes.uuf.size(), 2u);
}
