// Vectors indexed by the offset-labelled diagram of a set, to and from ADDs.
#include <dd/dd.h>
#include <dd/odd.h>
#include <testing/dd_fixture.h>

#include <cmath>

namespace
{
class odd_testt: public dd_testt
{
};
} // namespace

TEST_F(odd_testt, VectorsOfTheMembersAndBack)
{
  // three variables, the first most significant; vars 1 and 2 interleaved
  // with another variable the set does not test
  auto v = vars({0, 2, 4});
  // members 1, 2, 5, 7 of 0..7 (indices 0..3); values at every encoding
  // (1e-20, far below the package's epsilon, keeps its value)
  const std::vector<double> set_values = {0, 1, 1, 0, 0, 1, 0, 1};
  const std::vector<double> values = {0, 0.25, 0.5, 0, 0, HUGE_VAL, 3, 1e-20};
  DdNode *set = hold(from_values(v, set_values));
  DdNode *f = hold(from_values(v, values));
  ODDNode *odd = build_odd(dd, set, v.data(), 3);
  EXPECT_EQ(odd_size(odd), 4);

  const std::vector<double> read = odd_vector(dd, f, v.data(), 3, odd);
  EXPECT_EQ(read, (std::vector<double>{0.25, 0.5, HUGE_VAL, 1e-20}));

  // back: the values at the members, 0 elsewhere (3 at encoding 6 is gone)
  DdNode *back = hold(odd_vector_to_add(dd, read, v.data(), 3, odd));
  for(std::uint64_t x = 0; x < 8; x++)
    EXPECT_EQ(at(back, v, x), set_values[x] != 0 ? at(f, v, x) : 0) << x;
  DdNode *expected = hold(DD_Apply(dd, APPLY_TIMES, ref(f), ref(set)));
  EXPECT_EQ(back, expected);

  // a value within the package's epsilon of an existing leaf shares it
  DdNode *near = hold(odd_vector_to_add(dd, {0.25 + 1e-16, 0.5, 0.5, 0.5}, v.data(), 3, odd));
  EXPECT_EQ(at(near, v, 1), 0.25);

  EXPECT_THROW(odd_vector_to_add(dd, {1, 2}, v.data(), 3, odd), std::invalid_argument);
  free_odd(odd);
}

TEST_F(odd_testt, EmptyAndFullSets)
{
  auto v = vars({0, 1});
  ODDNode *none = build_odd(dd, Cudd_ReadZero(dd), v.data(), 2);
  EXPECT_EQ(odd_size(none), 0);
  EXPECT_TRUE(odd_vector(dd, leaf(2), v.data(), 2, none).empty());
  EXPECT_EQ(hold(odd_vector_to_add(dd, {}, v.data(), 2, none)), Cudd_ReadZero(dd));
  free_odd(none);

  ODDNode *all = build_odd(dd, Cudd_ReadOne(dd), v.data(), 2);
  EXPECT_EQ(odd_vector(dd, leaf(2), v.data(), 2, all), (std::vector<double>(4, 2)));
  EXPECT_EQ(hold(odd_vector_to_add(dd, std::vector<double>(4, 2), v.data(), 2, all)), leaf(2));
  free_odd(all);
}
