// Valuations as expressions: cubes over the predicates before and after
// an instruction, the value map as equations, their conjunction, and the
// substitution of constants.
#include <testing/small_stack.h>
#include <util/simplify_expr.h>

#include "abstractor_fixture.h"

using namespace abstractor_test;

namespace
{

typedef std::map<unsigned int, bool> flagst;

exprt next(unsigned nr)
{
  return predicate_next_symbol_expr(nr);
}

exprt equal(const exprt &a, const exprt &c)
{
  return b("=", {a, c});
}

class ValuationsTest: public AbstractorTest
{
protected:
  void SetUp() override
  {
    AbstractorTest::SetUp();
    add(SKIP);
    build();
    predicates({gt(sym("x"), num(0)), gt(sym("y"), num(0)), gt(sym("i"), num(0))});
  }
};

TEST_F(ValuationsTest, CubesOverBothSides)
{
  const flagst from{{0, true}, {1, false}}, to{{0, false}, {1, true}};
  cube_sett cubes;
  cubes.insert({false, false}, {true, false});
  exprt dest;
  abstractor->cubes_to_expr(cubes, from, to, dest);
  EXPECT_EQ(dest, b("and", {ps(0), lnot(next(1))}));

  // a second cube is or-ed on, stars give no literal
  cubes.insert({true, false}, {true});
  abstractor->cubes_to_expr(cubes, from, to, dest);
  EXPECT_EQ(dest, b("or", {b("and", {ps(0), lnot(next(1))}), next(1)}));

  cube_sett none, all;
  all.insert({true, true}, {});
  abstractor->cubes_to_expr(none, from, to, dest);
  EXPECT_TRUE(dest.is_false());
  abstractor->cubes_to_expr(all, from, to, dest);
  EXPECT_TRUE(dest.is_true());
}

TEST_F(ValuationsTest, ValuesAsEquations)
{
  const flagst from{{0, false}, {1, false}, {2, false}};
  exprt nil;
  nil.make_nil();
  exprmapt values;
  values[0] = true_exprt();
  values[2] = nil;

  exprt dest;
  // 0 gets its value, 1 keeps its own, the nil 2 gives nothing
  abstractor->values_to_expr(values, from, flagst{{0, true}, {1, true}, {2, true}}, dest);
  exprt keep = equal(next(1), ps(1));
  exprt set_true = equal(next(0), true_exprt());
  simplify(set_true);
  EXPECT_EQ(dest, b("and", {set_true, keep}));

  const flagst only_one{{0, false}, {1, true}, {2, false}};
  abstractor->values_to_expr(values, from, only_one, dest);
  EXPECT_EQ(dest, keep);

  const flagst nothing{{0, false}, {1, false}, {2, false}};
  abstractor->values_to_expr(values, from, nothing, dest);
  EXPECT_TRUE(dest.is_true());

  // no selected to predicate: the cube formula unchanged
  cube_sett cubes;
  cubes.insert({false, true}, {true});
  exprt cube_form, pre;
  abstractor->cubes_to_expr(cubes, flagst{{0, true}, {1, true}}, flagst{{0, false}}, cube_form);
  abstractor->precomputation_expr(values, cubes, flagst{{0, true}, {1, true}}, flagst{{0, false}},
                                  from, nothing, pre);
  EXPECT_EQ(pre, cube_form);
  // both: values first
  abstractor->precomputation_expr(values, cubes, flagst{{0, true}, {1, true}}, flagst{{0, false}},
                                  from, only_one, pre);
  EXPECT_EQ(pre, b("and", {keep, cube_form}));
  // no cube: false
  abstractor->precomputation_expr(values, cube_sett(), flagst{{0, true}}, flagst{{0, false}}, from,
                                  only_one, pre);
  EXPECT_TRUE(pre.is_false());
}

TEST_F(ValuationsTest, ReplaceByConstant)
{
  exprt e = plus(x, y);
  replace_by_constant(e, {x}, num(4));
  EXPECT_EQ(e, plus(num(4), y));

  // the constant itself is not searched again
  exprt f = plus(x, y);
  replace_by_constant(f, {x}, plus(x, num(1)));
  EXPECT_EQ(f, plus(plus(x, num(1)), y));

  exprt whole = plus(x, y);
  replace_by_constant(whole, {plus(x, y)}, num(0));
  EXPECT_EQ(whole, num(0));

  // x at the bottom of a sum 20,000 deep, on a stack of 64 KiB that a call
  // per level would overflow
  exprt deep = x, expected = num(4);
  for(unsigned k = 0; k < 20000; k++)
  {
    deep = plus(deep, y);
    expected = plus(expected, y);
  }
  EXPECT_TRUE(run_on_small_stack(64 * 1024,
                                 [&]
                                 {
                                   replace_by_constant(deep, {x}, num(4));
                                   EXPECT_EQ(deep, expected);
                                 }));
}

} // namespace
