// Questions about cube sets: which entries contain a valuation, the
// valuation printed as it is asked, the value-map form, the predicate
// resolver and the filter.
#include <gtest/gtest.h>

#include <testing/capture.h>
#include <util/cube_functions.h>
#include <util/std_expr.h>

namespace
{

TEST(CubeFunctionsTest, EntriesContainingAValuation)
{
  // mask 0*0 with the value vectors 01 and 10
  cubest cubes;
  cubes.star_map[{false, true, false}] = {{false, true}, {true, false}};
  const auto &entry = *cubes.star_map.begin();

  struct caset
  {
    std::vector<bool> valuation;
    bool contained;
  } cases[] = {
    {{true, true, false}, true},         // the second vector, the star free
    {{false, false, true}, true},        // the first vector
    {{true, true, true}, false},         // neither
    {{true}, true},                      // positions past the valuation ignored
    {{false, false, true, true}, false}, // longer than the mask
  };
  for(const caset &c : cases)
    EXPECT_EQ(contains_cube(entry, c.valuation), c.contained) << c.valuation.size();

  // an entry without value vectors contains nothing
  cubest empty;
  empty.star_map[{false}];
  EXPECT_FALSE(contains_cube(*empty.star_map.begin(), {true}));

  // the set's form prints the valuation once per call, also when false
  capture_stdiot io;
  EXPECT_TRUE(contains_cube(cubes, {true, false, false}));
  EXPECT_FALSE(contains_cube(cubes, {true, true, true}));
  EXPECT_EQ(io.out.str(), "100 111 ");

  cubest filtered;
  filter_cubes(cubes, filtered, {false, true, true});
  EXPECT_TRUE(filtered.star_map == cubes.star_map);
  cubest none;
  filter_cubes(cubes, none, {true, true, true});
  EXPECT_TRUE(none.star_map.empty());
}

TEST(CubeFunctionsTest, PredicateResolverAndValueMaps)
{
  predicate_resolvert resolver;
  construct_predicate_resolver(resolver, {{0, true}, {1, false}, {2, true}});
  EXPECT_EQ(resolver, (predicate_resolvert{{0, 0}, {1, 2}}));
  // not cleared: further predicates follow
  construct_predicate_resolver(resolver, {{5, true}});
  EXPECT_EQ(resolver, (predicate_resolvert{{0, 0}, {1, 2}, {2, 5}}));

  // predicate 2 is known true, 0 and 5 are free
  exprmapt values;
  values[2] = true_exprt();
  EXPECT_TRUE(contains_cube(values, resolver, {false, true, true}));
  EXPECT_FALSE(contains_cube(values, resolver, {true, false, false}));
  values[0] = false_exprt();
  EXPECT_FALSE(contains_cube(values, resolver, {true, true, false}));
}

} // namespace
