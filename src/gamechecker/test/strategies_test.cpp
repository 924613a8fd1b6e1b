// The strategies, bound differences and refinable states of the game
// checker on a hand-built game, with bounds and engine strategies set by
// the test, and the queries on bounds and strategies.
#include "checker_fixture.h"

#include <limits>

#include <gamechecker/gamechecker.h>
#include <testing/recording_handler.h>
#include <testing/thrown.h>

namespace
{

using velmira::gamecheckert;
using velmira::qresultst;

// Builds a small game, gives the checker bound and strategy diagrams chosen by the test in place
// of an engine's results, and asserts what solve_game_strats derives from them. A test calls make,
// then solve, and then choose if it wants the queries that take no state, because those read
// refinable_state. The game is reachable through both g and checker->game_ptr, so the helpers and
// the checker see the same variables and states. Tests that build several games call clean_up
// before the next make.
class StrategiesTest: public checker_testt
{
protected:
  // States 0 (initial) to 3 over 2 location bits, nd1 player-1 bits:
  // from 0 choice 0 leads to 1 and choice 1 to 2; from 1 every choice to
  // 3; 2 and 3 are absorbing.
  void make(int nd1 = 1, std::vector<const char *> options = {})
  {
    make_checker(options, 8);

    std::unique_ptr<velmira::game> made = make_game(nd1, 0, 2, 0);
    std::vector<movet> list = {{0, 0, 0, 1, 1}, {0, 1, 0, 2, 1}};
    // Runs only when nd1 exceeds 1: with two bits, choices 2 and 3 also lead to 2, so choice 0
    // remains the sole way from 0 to 1.
    for(std::uint64_t c = 2; c < (std::uint64_t(1) << nd1); c++)
      list.push_back({0, c, 0, 2, 1});
    for(std::uint64_t c = 0; c < (std::uint64_t(1) << nd1); c++)
      list.push_back({1, c, 0, 3, 1});
    // Has to come before moves, which turns the finished list into the transition diagram.
    absorbing(*made, list, {2, 3});
    made->trans = moves(*made, list);
    made->init = states(*made, {0});
    // Reachability is computed from trans and init, so both must be set first.
    made->do_reachability();
    g = made.release();
    checker->game_ptr = g;
  }

  // a vector over rows from (state, value) pairs
  DdNode *vector(const std::vector<std::pair<std::uint64_t, double>> &entries)
  {
    // States without an entry keep the value 0, so an empty list gives the zero vector.
    DdNode *v = DD_Constant(dd, 0);
    for(const auto &[s, x] : entries)
      v = DD_SetVectorElement(dd, v, g->vars.rvars, g->vars.num_rvars, s, x);
    return v;
  }

  // an engine strategy: 1 at the (state, player-1 choice) pairs
  DdNode *strategy(const std::vector<std::pair<std::uint64_t, std::uint64_t>> &pairs)
  {
    // A state may appear with several choices: {0, 0} and {0, 1} together make both choices of
    // state 0 map to 1.
    DdNode *s = DD_Constant(dd, 0);
    for(const auto &[state, choice] : pairs)
      s = DD_Or(dd, s,
                DD_And(dd, number(g->vars.rvars, g->vars.num_rvars, state),
                       number(g->vars.ndvars1, g->vars.num_ndvars1, choice)));
    return s;
  }

  void solve(DdNode *lb, DdNode *ub, DdNode *lb_strat, DdNode *ub_strat)
  {
    checker->lb = lb;
    checker->ub = ub;
    // the upper game's certified upper end: here its value itself
    Cudd_Ref(ub);
    // Two fields now hold the same node, and the extra reference taken above lets each be released
    // separately.
    checker->ub_upper = ub;
    checker->lb_strat = lb_strat;
    checker->ub_strat = ub_strat;
    checker->solve_game_strats(g, velmira::velmirat::MAX);
  }

  // Puts the diagram of a single state in refinable_state, releasing the node held there before.
  void choose(std::uint64_t state)
  {
    Cudd_RecursiveDeref(dd, checker->refinable_state);
    checker->refinable_state = number(g->vars.rvars, g->vars.num_rvars, state);
  }

  // Reads the mark of one choice: states index the rows of strat_kinds and player-1 choices its
  // columns.
  double kind(std::uint64_t state, std::uint64_t choice)
  {
    return DD_GetMatrixElement(dd, checker->strat_kinds, g->vars.rvars, g->vars.num_rvars,
                               g->vars.ndvars1, g->vars.num_ndvars1, state, choice);
  }

  // Decodes the choice diagram from get_adversary by trying every choice number. Returns the
  // single choice mapped to 1, -1 if there is none and -2 if there are several, so a test
  // expecting a number also checks that it is unique.
  int choice_of(qresultst::approximationt a)
  {
    DdNode *c;
    checker->get_adversary(a, c);
    int n = -1;
    for(std::uint64_t i = 0; i < (std::uint64_t(1) << g->vars.num_ndvars1); i++)
      if(DD_GetVectorElement(dd, c, g->vars.ndvars1, g->vars.num_ndvars1, i) == 1)
        n = n == -1 ? int(i) : -2;
    Cudd_RecursiveDeref(dd, c);
    return n;
  }
};

TEST_F(StrategiesTest, StrategiesThatChooseDifferentlyMakeAStateRefinable)
{
  make();
  // The lower strategy allows 0 and 1, the upper only 1, and the bounds differ by 0.75 - 0.25 =
  // 0.5, so state 0 has both the disagreement and the gap it needs.
  solve(vector({{0, 0.25}}), vector({{0, 0.75}}), strategy({{0, 0}, {0, 1}}), strategy({{0, 1}}));
  EXPECT_EQ(members(*g, checker->refinable_states), (std::vector<std::uint64_t>{0}));
  EXPECT_EQ(checker->states(), (std::set<unsigned>{0}));
  // Choice 0 belongs to the lower strategy alone and is marked 1; choice 1 belongs to both and is
  // marked 3.
  EXPECT_EQ(kind(0, 0), 1);
  EXPECT_EQ(kind(0, 1), 3);
  EXPECT_EQ(DD_GetVectorElement(dd, checker->bounds_diff, g->vars.rvars, g->vars.num_rvars, 0),
            0.5);
  EXPECT_EQ(checker->refinable_state, Cudd_ReadZero(dd));

  // nothing chosen yet
  EXPECT_EQ(checker->get_adversary(qresultst::lower), -1);
  EXPECT_EQ(checker->get_bound(qresultst::upper), 0);

  choose(0);
  // Although the lower strategy also allows 1, the choice reported is 0, the one that sets it
  // apart from the upper strategy.
  EXPECT_EQ(checker->get_adversary(qresultst::lower), 0);
  EXPECT_EQ(checker->get_adversary(qresultst::upper), 1);
  EXPECT_EQ(choice_of(qresultst::lower), 0);
  EXPECT_EQ(choice_of(qresultst::upper), 1);
  EXPECT_EQ(checker->get_adversary(0u, qresultst::lower), 0);
  EXPECT_EQ(checker->get_adversary(0u, qresultst::upper), 1);
  EXPECT_FLOAT_EQ(checker->get_bound(qresultst::lower), 0.25f);
  EXPECT_FLOAT_EQ(checker->get_bound(qresultst::upper), 0.75f);
  EXPECT_FLOAT_EQ(checker->get_bound(0u, qresultst::upper), 0.75f);

  // at a state of no strategy
  EXPECT_EQ(thrown([&] { checker->get_adversary(2u, qresultst::lower); }),
            "refinable state is unrefinable");

  EXPECT_DOUBLE_EQ(checker->get_max_init_diff(), 0.5);
  EXPECT_DOUBLE_EQ(checker->get_min_init_lb(), 0.25);
  EXPECT_DOUBLE_EQ(checker->get_max_init_ub(), 0.75);
  EXPECT_EQ(handler.count(8, "mtbdd_refinable_states_minterms: 1"), 1u);
}

TEST_F(StrategiesTest, NoRefinableStateWithoutDisagreementOrDifference)
{
  // Each case removes one condition: the first has a wide gap but equal strategies, the second has
  // differing strategies but a gap that only equals the threshold, which must be exceeded.
  struct
  {
    const char *name;
    double ub;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> lb_choices, ub_choices;
  } cases[] = {
    {"same single choice", 0.75, {{0, 1}}, {{0, 1}}},
    {"difference of exactly 1e-5", 1e-5, {{0, 0}, {0, 1}}, {{0, 1}}},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    make();
    // The lower bound is zero everywhere, so the difference at state 0 is c.ub itself.
    solve(vector({}), vector({{0, c.ub}}), strategy(c.lb_choices), strategy(c.ub_choices));
    EXPECT_EQ(checker->refinable_states, Cudd_ReadZero(dd));
    EXPECT_TRUE(checker->states().empty());
    checker->clean_up();
  }
}

TEST_F(StrategiesTest, OnlyStatesTheStrategiesReachStayRefinableUnlessNoOptRef)
{
  // both strategies go from 0 to 2; state 1 is reachable in the game only
  for(const bool no_opt_ref : {false, true})
  {
    SCOPED_TRACE(no_opt_ref);
    make(1, no_opt_ref ? std::vector<const char *>{"--no-opt-ref"} : std::vector<const char *>{});
    // State 0 has a gap but equal choices, so only state 1 can qualify, with choices {0, 1}
    // against {1} and a gap of 0.5. Choice 1 at state 0 leads to 2, so neither strategy gets to
    // state 1.
    solve(vector({{1, 0.25}}), vector({{0, 0.5}, {1, 0.75}}), strategy({{0, 1}, {1, 0}, {1, 1}}),
          strategy({{0, 1}, {1, 1}}));
    EXPECT_EQ(checker->states(), no_opt_ref ? std::set<unsigned>{1} : std::set<unsigned>{});
    // The marks are restricted along with the states: choice 0 at state 1 loses its mark unless
    // the option is given.
    EXPECT_EQ(kind(1, 0), no_opt_ref ? 1 : 0);
    checker->clean_up();
  }
}

TEST_F(StrategiesTest, ChoiceNumbersReadTheFirstBitAsMostSignificant)
{
  make(2);
  // Choice 2 is binary 10; reading the first bit as least significant would report 1 instead.
  solve(vector({}), vector({{0, 1}}), strategy({{0, 2}}), strategy({{0, 0}}));
  choose(0);
  EXPECT_EQ(kind(0, 2), 1);
  EXPECT_EQ(checker->get_adversary(qresultst::lower), 2);
  EXPECT_EQ(checker->get_adversary(qresultst::upper), 0);
  EXPECT_EQ(choice_of(qresultst::lower), 2);
}

// An infinite upper bound over a finite lower one differs by infinity (the
// state stays refinable); two infinite bounds do not differ, never NaN.
TEST_F(StrategiesTest, DifferencesOfInfiniteBounds)
{
  const double inf = std::numeric_limits<double>::infinity();
  const struct
  {
    double lb, ub, diff;
    std::vector<std::uint64_t> refinable;
  } cases[] = {{0, inf, inf, {0}}, {inf, inf, 0, {}}, {2, 2, 0, {}}};
  for(const auto &c : cases)
  {
    make();
    // The strategies disagree in every case, so the bounds alone decide whether state 0 is
    // refinable.
    solve(vector({{0, c.lb}}), vector({{0, c.ub}}), strategy({{0, 0}, {0, 1}}), strategy({{0, 1}}));
    EXPECT_EQ(checker->get_max_init_diff(), c.diff) << c.lb << " " << c.ub;
    EXPECT_EQ(DD_GetVectorElement(dd, checker->bounds_diff, g->vars.rvars, g->vars.num_rvars, 0),
              c.diff == inf ? inf : 0);
    EXPECT_EQ(members(*g, checker->refinable_states), c.refinable) << c.lb << " " << c.ub;
    checker->clean_up();
    g = nullptr;
  }
}

TEST_F(StrategiesTest, BoundsWithoutInitialStates)
{
  make();
  solve(vector({{0, 0.25}}), vector({{0, 0.75}}), strategy({{0, 0}}), strategy({{0, 1}}));
  Cudd_RecursiveDeref(dd, g->init);
  // With no initial state, a minimum stays at infinity and a maximum at 0. The set is emptied only
  // after solving, so just the queries meet it.
  g->init = DD_Constant(dd, 0);
  EXPECT_EQ(checker->get_min_init_lb(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(checker->get_min_init_ub(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(checker->get_max_init_ub(), 0);
  EXPECT_EQ(checker->get_max_init_lb(), 0);
}

TEST_F(StrategiesTest, StatesByIndexWithTheirInstructionsAndPredicates)
{
  make();
  // a second game of one location bit and one predicate: from (0:0)
  // every choice leads to (1:1), which is absorbing
  checker->clean_up();
  std::unique_ptr<velmira::game> made = make_game(1, 0, 1, 1);
  // Target 3 is binary 11: location 1 with the predicate true.
  std::vector<movet> list = {{0, 0, 0, 3, 1}, {0, 1, 0, 3, 1}};
  absorbing(*made, list, {3});
  made->trans = moves(*made, list);
  made->init = states(*made, {0});
  made->do_reachability();
  g = made.release();
  checker->game_ptr = g;

  qabstract_modelt model;
  model.goto_program.add_instruction(SKIP);
  model.goto_program.add_instruction(END_FUNCTION);
  model.goto_program.update();
  // The checker keeps a pointer to this local model, so the model must outlive the queries below.
  checker->abtract_model_ptr = &model;

  gamecheckert::pc_of_statet pcs;
  gamecheckert::preds_of_statet preds;
  gamecheckert::bound_of_statet lbs, ubs;
  checker->get_state_info(pcs, preds, lbs, ubs);
  // Results are indexed by position among the reachable states: index 1 stands for the state
  // encoded as 3.
  ASSERT_EQ(pcs.size(), 2u);
  EXPECT_EQ(pcs[0]->location_number, 0u);
  EXPECT_EQ(pcs[1]->location_number, 1u);
  EXPECT_EQ(preds[0], (std::map<unsigned, bool>{{0, false}}));
  EXPECT_EQ(preds[1], (std::map<unsigned, bool>{{0, true}}));
  EXPECT_TRUE(lbs.empty());

  // Bounds are set by encoded state, hence 3 here rather than index 1.
  checker->lb = vector({{3, 0.25}});
  checker->ub = vector({{0, 0.5}, {3, 1}});
  const auto end = std::next(model.goto_program.instructions.cbegin());
  // Location 1 is held by state 3, giving 1 - 0.25 = 0.75; location 0 is held by state 0, giving
  // 0.5 - 0 = 0.5.
  EXPECT_DOUBLE_EQ(checker->get_max_pc_diff(end), 0.75);
  EXPECT_DOUBLE_EQ(checker->get_max_pc_diff(model.goto_program.instructions.cbegin()), 0.5);
  // Only reachable states count: location 1 with the predicate false is never entered.
  EXPECT_EQ(checker->get_num_pc_states(end), 1);
}

}
