// The bottom-up evaluators: expressions of 0/1 MTBDDs, minterms and the
// re-encoding of player-1 choices.
#include <dd/dd.h>
#include <testing/dd_fixture.h>
#include <gamechecker/variables/expr2mtbdd.h>
#include <gamechecker/variables/game_variables.h>
#include <mtbdd/traverse.h>
#include <util/std_expr.h>
#include <util/std_types.h>

namespace
{
using traverse_testt = dd_testt;

exprt predicate(unsigned i)
{
  exprt p("predicate_symbol", bool_typet());
  p.set("identifier", std::to_string(i));
  return p;
}

TEST_F(traverse_testt, EvaluationVisitsEachDistinctNodeOnce)
{
  // Counts the evaluations; the value is the number of paths to a leaf.
  struct paths_evaluatort: mtbdd_bottom_up_evaluatort<double>
  {
    int leaves = 0, nodes = 0;
    double evaluate_node(DdNode *, double &t, double &e) override
    {
      nodes++;
      return t + e;
    }
    double evaluate_leaf(DdNode *) override
    {
      leaves++;
      return 1;
    }
  } counter;
  auto x = vars({0, 1, 2});
  DdNode *f = from_values(x, {0, 1, 1, 2, 0, 1, 1, 2});
  EXPECT_EQ(traverse_mtbdd(dd, f, counter), DD_GetNumPaths(dd, f));
  EXPECT_EQ(counter.leaves + counter.nodes, DD_GetNumNodes(dd, f));
  release(f);
}

TEST_F(traverse_testt, ExpressionsOfConstantsAndMarkedPredicates)
{
  auto x = vars({0, 1, 2});
  std::map<unsigned, bool> used{{0, true}, {1, false}, {2, true}};
  get_exprt get(dd, x.data(), 3, used);
  DdNode *zero = DD_Constant(dd, 0), *two = DD_Constant(dd, 2);
  EXPECT_EQ(get.get_expression(zero), false_exprt());
  EXPECT_EQ(get.get_expression(two), true_exprt());
  EXPECT_EQ(get.get_expression(x[2]), predicate(2));
  // Over the unmarked predicate only: abstracted to true.
  EXPECT_EQ(get.get_expression(x[1]), true_exprt());

  // A predicate never seen gains an entry with false in the caller's map.
  std::map<unsigned, bool> only0{{0, true}};
  get_exprt get0(dd, x.data(), 3, only0);
  DdNode *f = DD_And(dd, ref(x[1]), ref(x[2]));
  EXPECT_EQ(get0.get_expression(f), true_exprt());
  EXPECT_EQ(only0, (std::map<unsigned, bool>{{0, true}, {1, false}, {2, false}}));
  for(DdNode *n : {zero, two, f})
    release(n);
}

TEST_F(traverse_testt, ExpressionConvertsBackToTheSameSetUpToUnmarkedPredicates)
{
  auto x = vars({0, 1, 2});
  // (p0 and not p1) or p2, with every predicate marked and with p1 not.
  DdNode *f = DD_Or(dd, DD_And(dd, ref(x[0]), DD_Not(dd, ref(x[1]))), ref(x[2]));
  std::map<unsigned, bool> all{{0, true}, {1, true}, {2, true}}, no1{{0, true}, {2, true}};
  std::string text;
  exprt e = get_exprt(dd, x.data(), 3, all).get_expression(f);
  expr2mtbddt to_mtbdd(dd, x.data(), 3);
  DdNode *back = to_mtbdd.convert(e, text);
  EXPECT_EQ(back, f);
  release(back);

  e = get_exprt(dd, x.data(), 3, no1).get_expression(f);
  back = to_mtbdd.convert(e, text);
  DdNode *expected = DD_ThereExists(dd, ref(f), &x[1], 1);
  EXPECT_EQ(back, expected);
  for(DdNode *n : {back, expected, f})
    release(n);
}

TEST_F(traverse_testt, MintermsPreferThenBranchesAndComeInIndexOrder)
{
  // Projection nodes created from the highest index down, so that their
  // addresses run against their indices.
  std::vector<DdNode *> x(5);
  for(int i = 4; i >= 0; i--)
    x[std::size_t(i)] = vars({i})[0];
  get_mintermt minterm(dd, x.data(), 4);

  auto keys = [](const get_mintermt::assignmentt &a)
  {
    std::vector<std::pair<unsigned, bool>> out;
    for(auto &[v, b] : a)
      out.emplace_back(v->index, b);
    return out;
  };
  typedef std::vector<std::pair<unsigned, bool>> expectedt;
  DdNode *not2 = DD_Not(dd, ref(x[2]));
  // x0 or x3, with x4 (outside the set) required: the then-branch at x0.
  DdNode *f = DD_And(dd, DD_Or(dd, ref(x[0]), ref(x[3])), ref(x[4]));
  // not x0 and x1 and not x3.
  DdNode *g = DD_And(dd, DD_And(dd, DD_Not(dd, ref(x[0])), ref(x[1])), DD_Not(dd, ref(x[3])));
  EXPECT_EQ(keys(minterm.get(x[2])), (expectedt{{0, true}, {1, true}, {2, true}, {3, true}}));
  EXPECT_EQ(keys(minterm.get(not2)), (expectedt{{0, true}, {1, true}, {2, false}, {3, true}}));
  EXPECT_EQ(keys(minterm.get(f)), (expectedt{{0, true}, {1, true}, {2, true}, {3, true}}));
  EXPECT_EQ(keys(minterm.get(g)), (expectedt{{0, false}, {1, true}, {2, true}, {3, false}}));

  // Run directly, the evaluator lists only the variables on the path.
  auto direct = traverse_mtbdd(dd, g, minterm);
  EXPECT_TRUE(direct.second);
  EXPECT_EQ(keys(direct.first), (expectedt{{0, false}, {1, true}, {3, false}}));
  auto none = traverse_mtbdd(dd, Cudd_ReadZero(dd), minterm);
  EXPECT_FALSE(none.second);
  minterm.clear();
  for(DdNode *n : {not2, f, g})
    release(n);
}

class ndvar1_testt: public dd_testt
{
protected:
  // Game variables with `nd1` player-1 bits (indices from 0), one player-2
  // bit and one predicate pair after them.
  game_variablest game(int nd1)
  {
    std::vector<int> indices;
    for(int i = 0; i < nd1 + 3; i++)
      indices.push_back(i);
    auto v = vars(indices);
    mtbdd_var_sett n1(v.begin(), v.begin() + nd1), n2{v[std::size_t(nd1)]},
      pr{v[std::size_t(nd1) + 1]}, pc{v[std::size_t(nd1) + 2]}, empty;
    return game_variablest(dd, empty, empty, pr, pc, n1, n2);
  }
};

TEST_F(ndvar1_testt, ThreeDistinctChoicesNeedTwoBits)
{
  game_variablest g = game(3);
  DdNode *b = g.predrvars[0], *m = g.ndvars2[0];
  // Choices 0..7 lead to A, B, C, A, B, C, A, B (player-1 bits on top).
  DdNode *A = DD_And(dd, ref(b), ref(m)), *B = DD_Not(dd, ref(b)), *C = DD_Constant(dd, 0.5);
  DdNode *f = DD_Constant(dd, 0);
  DdNode *choices[] = {A, B, C};
  for(std::int64_t i = 0; i < 8; i++)
  {
    DdNode *code = DD_SetVectorElement(dd, DD_Constant(dd, 0), g.ndvars1, 3, i, 1);
    f = DD_Apply(dd, APPLY_PLUS, f, DD_Apply(dd, APPLY_TIMES, code, ref(choices[i % 3])));
  }
  DdNode *dropped = g.ndvars1[2];
  DdHalfWord dropped_refs = dropped->ref;

  ndvar1_optimisert optimiser(dd, g.ndvars1, 3);
  optimiser.optimise(f, g);
  ASSERT_EQ(g.num_ndvars1, 2);
  EXPECT_EQ(g.num_ndvars, 3);
  EXPECT_EQ(g.ndvars[0], g.ndvars1[0]);
  EXPECT_EQ(g.ndvars[1], g.ndvars1[1]);
  EXPECT_EQ(g.ndvars[2], g.ndvars2[0]);
  EXPECT_EQ(dropped->ref, dropped_refs - 1);

  // Each of A, B, C once over choices 0..2, numbered as a walk of f meets
  // them (then before else: choice 7, B, first; then 6, A; then 5, C), so
  // that the numbering does not hang on where the nodes lie in memory;
  // choice 3 leads nowhere.
  std::vector<DdNode *> seen;
  for(std::int64_t i = 0; i < 4; i++)
  {
    DdNode *code = DD_SetVectorElement(dd, DD_Constant(dd, 0), g.ndvars1, 2, i, 1);
    DdNode *sub = DD_MaxAbstract(dd, DD_Apply(dd, APPLY_TIMES, ref(f), code), g.ndvars1, 2);
    if(i == 3)
      EXPECT_EQ(sub, Cudd_ReadZero(dd));
    else
      seen.push_back(sub);
    release(sub);
  }
  EXPECT_EQ(seen, (std::vector<DdNode *>{B, A, C}));
  for(DdNode *n : {A, B, C, f})
    release(n);
}

TEST_F(ndvar1_testt, EqualChoicesNeedNoBits)
{
  game_variablest g = game(2);
  DdNode *A = DD_And(dd, ref(g.predrvars[0]), ref(g.ndvars2[0]));
  // Every player-1 choice leads to A: A itself, independent of the bits.
  DdNode *f = ref(A);
  ndvar1_optimisert optimiser(dd, g.ndvars1, 2);
  optimiser.optimise(f, g);
  EXPECT_EQ(f, A);
  EXPECT_EQ(g.num_ndvars1, 0);
  EXPECT_EQ(g.num_ndvars, g.num_ndvars2);
  EXPECT_EQ(g.ndvars[0], g.ndvars2[0]);
  release(f);
  release(A);
}
} // namespace

// Player 1 picks x and player 2 m, two 2-bit words with their bits
// interleaved (x0 m0 x1 m1), and the next-state predicate b is x >= m.
// x = 3 offers player 2 only b; every other x offers both values, each
// under some m. Two choices are left, each one of x's values, so that the
// player-2 bits still pick m.
TEST_F(ndvar1_testt, ChoicesAmongPlayerTwoBitsByWhatTheyOffer)
{
  auto v = vars({0, 1, 2, 3, 4, 5});
  DdNode *x0 = v[0], *m0 = v[1], *x1 = v[2], *m1 = v[3], *b = v[5];
  mtbdd_var_sett n1{x0, x1}, n2{m0, m1}, pr{v[4]}, pc{b}, empty;
  game_variablest g(dd, empty, empty, pr, pc, n1, n2);
  std::vector<double> table;
  for(unsigned i = 0; i < 32; i++)
    table.push_back((i & 1) == ((i >> 3) >= ((i >> 1) & 3)) ? 1 : 0);
  auto greater_equal = [&](unsigned x)
  {
    std::vector<double> t;
    for(unsigned i = 0; i < 8; i++)
      t.push_back((i & 1) == (x >= (i >> 1)) ? 1 : 0);
    return hold(from_values({m1, m0, b}, t));
  };
  DdNode *f = from_values({x1, x0, m1, m0, b}, table);
  DdNode *offers = DD_ThereExists(dd, ref(f), g.ndvars2, g.num_ndvars2);

  ndvar1_optimisert optimiser(dd, g.ndvars1, unsigned(g.num_ndvars1));
  optimiser.optimise_by_outcomes(f, offers, g);
  ASSERT_EQ(g.num_ndvars1, 1);
  EXPECT_EQ(g.num_ndvars, 3);
  EXPECT_EQ(g.ndvars[1], g.ndvars2[0]);

  std::set<DdNode *> behaviours;
  for(std::int64_t c = 0; c < 2; c++)
  {
    DdNode *code = DD_SetVectorElement(dd, DD_Constant(dd, 0), g.ndvars1, 1, c, 1);
    behaviours.insert(
      hold(DD_MaxAbstract(dd, DD_Apply(dd, APPLY_TIMES, ref(f), code), g.ndvars1, 1)));
  }
  ASSERT_EQ(behaviours.size(), 2u);
  EXPECT_EQ(behaviours.count(greater_equal(3)), 1u);
  EXPECT_EQ(behaviours.count(greater_equal(0)) + behaviours.count(greater_equal(1)) +
              behaviours.count(greater_equal(2)),
            1u);
  release(f);
}
