// Offset-labelled diagrams, variable substitution and the relations between
// two vectors of variables.
#include <dd/dd.h>
#include <testing/dd_fixture.h>

#include <dd/odd.h>

#include <functional>

namespace
{
using vars_testt = dd_testt;

// The index the diagram gives the state with the bits `bits` (first
// variable first): the sum of the else-counts where a bit is 1.
std::int64_t odd_index(const ODDNode *node, const std::vector<int> &bits)
{
  std::int64_t index = 0;
  for(int b : bits)
  {
    if(b)
    {
      index += node->else_count;
      node = node->then_node;
    }
    else
      node = node->else_node;
  }
  return index;
}

std::vector<int> bits_of(std::int64_t v, std::size_t n)
{
  std::vector<int> bits;
  for(std::size_t i = 0; i < n; i++)
    bits.push_back(int((v >> (n - 1 - i)) & 1));
  return bits;
}

TEST_F(vars_testt, OddNumbersMembersInEncodingOrder)
{
  auto x = vars({0, 1});
  DdNode *set = from_values(x, {0, 1, 1, 1}); // {01, 10, 11}
  ODDNode *odd = build_odd(dd, set, x.data(), 2);
  EXPECT_EQ(odd->else_count, 1);
  EXPECT_EQ(odd->then_count, 2);
  EXPECT_EQ(odd_index(odd, {0, 1}), 0);
  EXPECT_EQ(odd_index(odd, {1, 0}), 1);
  EXPECT_EQ(odd_index(odd, {1, 1}), 2);
  free_odd(odd);
  release(set);

  // Variables the set skips, shared sub-sets and a non-member pattern: every
  // member's index is its rank among the members.
  auto y = vars({2, 3, 4, 5, 6});
  std::vector<double> values;
  for(int i = 0; i < 32; i++)
    values.push_back((i % 3 == 0 || i % 8 == 5) ? 1 : 0);
  set = from_values(y, values);
  odd = build_odd(dd, set, y.data(), 5);
  std::int64_t rank = 0;
  for(int i = 0; i < 32; i++)
  {
    if(values[std::size_t(i)] != 0)
    {
      EXPECT_EQ(odd_index(odd, bits_of(i, 5)), rank++) << "state " << i;
    }
  }
  EXPECT_EQ(odd->else_count + odd->then_count, rank);
  free_odd(odd);
  release(set);
}

TEST_F(vars_testt, OddOfEmptyAndFullSets)
{
  std::vector<int> indices;
  for(int i = 0; i < 40; i++)
    indices.push_back(i);
  auto x = vars(indices);
  DdNode *empty = DD_Constant(dd, 0), *full = DD_Constant(dd, 1);
  ODDNode *odd = build_odd(dd, empty, x.data(), 3);
  EXPECT_EQ(odd->else_count + odd->then_count, 0);
  free_odd(odd);
  odd = build_odd(dd, full, x.data(), 40);
  EXPECT_EQ(odd->else_count + odd->then_count, std::int64_t(1) << 40);
  // One node per level, shared by both children.
  EXPECT_EQ(get_num_odd_nodes(), 41);
  EXPECT_EQ(odd->else_node, odd->then_node);
  free_odd(odd);
  release(empty);
  release(full);
}

TEST_F(vars_testt, PermuteRenamesAllAtOnceAndMergesWithTargets)
{
  auto v = vars({0, 1, 2});
  // f(v0, v1): entries 0..3 over (v0, v1).
  std::vector<DdNode *> v01{v[0], v[1]};
  DdNode *f = from_values(v01, {1, 2, 3, 4});
  // v0 -> v1 keeps v1: the result is f(v1, v1), over v1 alone.
  DdNode *p = DD_PermuteVariables(dd, ref(f), &v[0], &v[1], 1);
  std::vector<DdNode *> v1{v[1]};
  EXPECT_EQ(dense(p, v1), (std::vector<double>{1, 4}));
  EXPECT_EQ(Cudd_Regular(p)->index, 1u);
  release(p);
  // Overlapping ranges: v0 -> v1 and v1 -> v2 at the same time.
  std::vector<DdNode *> from{v[0], v[1]}, to{v[1], v[2]}, v12{v[1], v[2]};
  p = DD_PermuteVariables(dd, ref(f), from.data(), to.data(), 2);
  EXPECT_EQ(dense(p, v12), (std::vector<double>{1, 2, 3, 4}));
  release(p);
  // Swapping exchanges the two: f(v1, v0).
  DdNode *s = DD_SwapVariables(dd, ref(f), &v[0], &v[1], 1);
  EXPECT_EQ(dense(s, v01), (std::vector<double>{1, 3, 2, 4}));
  release(s);
  release(f);
}

TEST_F(vars_testt, RenamingRowsToColumnsGivesThePackagesPermutation)
{
  // Rows 0, 2, 4, 6 and columns 1, 3, 5, 7 interleaved, a choice variable 8
  // below them.  Renaming rows to columns keeps the order (built node by
  // node); columns to rows in a diagram over both merges them (the order
  // breaks and the package permutes); so does exchanging rows and columns
  // in a diagram over both.  Either way the result is the node the
  // package's permutation gives, and garbage is collected in between.
  auto v = vars({0, 1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<DdNode *> rows{v[0], v[2], v[4], v[6]}, cols{v[1], v[3], v[5], v[7]};
  std::vector<DdNode *> rows_choice{v[0], v[2], v[4], v[6], v[8]}, all(v.begin(), v.end());
  std::vector<int> to_cols(9), to_rows(9);
  for(int i = 0; i < 9; i++)
    to_cols[i] = to_rows[i] = i;
  for(int i = 0; i < 4; i++)
  {
    to_cols[2 * i] = 2 * i + 1;
    to_rows[2 * i + 1] = 2 * i;
  }
  struct caset
  {
    std::vector<DdNode *> *over;
    std::vector<int> *permutation;
  };
  std::uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for(caset c : {caset{&rows_choice, &to_cols}, caset{&all, &to_rows}, caset{&rows, &to_cols}})
    for(int round = 0; round < 20; round++)
    {
      std::vector<double> values(std::size_t(1) << c.over->size());
      for(double &x : values)
        x = double(next() % 4) / 4;
      DdNode *f = from_values(*c.over, values);
      DdNode *expected = Cudd_addPermute(dd, f, c.permutation->data());
      ASSERT_NE(expected, nullptr);
      Cudd_Ref(expected);
      DdNode *renamed = DD_PermuteIndices(dd, ref(f), c.permutation->data(), 9, "test");
      EXPECT_EQ(renamed, expected);
      release(renamed);
      release(expected);
      // exchanging rows and columns, likewise
      expected = Cudd_addSwapVariables(dd, f, rows.data(), cols.data(), 4);
      ASSERT_NE(expected, nullptr);
      Cudd_Ref(expected);
      DdNode *swapped = DD_SwapVariables(dd, ref(f), rows.data(), cols.data(), 4);
      EXPECT_EQ(swapped, expected);
      release(swapped);
      release(expected);
      release(f);
      if(round % 5 == 4)
        cuddGarbageCollect(dd, 0);
    }
}

TEST_F(vars_testt, RelationsCompareUnsignedNumbers)
{
  // x = (v0, v2), y = (v1, v3), first most significant; interleaved order.
  auto v = vars({0, 1, 2, 3});
  std::vector<DdNode *> x{v[0], v[2]}, y{v[1], v[3]};
  typedef DdNode *(*relationt)(DdManager *, DdNode **, DdNode **, int);
  struct caset
  {
    const char *name;
    relationt relation;
    std::function<bool(int, int)> holds;
    double over_no_vars;
  };
  const caset cases[] = {
    {"equals", DD_VariablesEquals, [](int a, int b) { return a == b; }, 1},
    {"less", DD_VariablesLessThan, [](int a, int b) { return a < b; }, 0},
    {"greater", DD_VariablesGreaterThan, [](int a, int b) { return a > b; }, 0},
    {"greater-equal", DD_VariablesGreaterThanEquals, [](int a, int b) { return a >= b; }, 1},
    {"less-equal", DD_VariablesLessThanEquals, [](int a, int b) { return a <= b; }, 1},
  };
  for(const caset &c : cases)
  {
    DdNode *r = c.relation(dd, x.data(), y.data(), 2);
    for(int a = 0; a < 4; a++)
      for(int b = 0; b < 4; b++)
      {
        double got = DD_GetMatrixElement(dd, r, x.data(), 2, y.data(), 2, a, b);
        EXPECT_EQ(got, c.holds(a, b) ? 1 : 0) << c.name << " " << a << " " << b;
      }
    release(r);
    r = c.relation(dd, nullptr, nullptr, 0);
    DdNode *expected = DD_Constant(dd, c.over_no_vars);
    EXPECT_EQ(r, expected) << c.name;
    release(r);
    release(expected);
  }
}
} // namespace
