// The engines on hand-built games: reachable states, probability-1 sets,
// value iteration for probabilities and expected costs with their
// strategies, under every role of the two players and both settings of the
// driver's optimisation flags.
#include "game_fixture.h"

#include <gamechecker/tw_engines.h>
#include <testing/capture.h>

#include <cmath>
#include <tuple>

namespace
{
using velmira::game;

const double inf = HUGE_VAL;

class engines_testt: public game_testt
{
protected:
  int prob1(game &g, DdNode *b2, rolest roles, DdNode *&sol)
  {
    const game_variablest &v = g.vars;
    return TW_Prob1(dd, g.trans01, g.mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars, v.ndvars1,
                    v.num_ndvars1, v.ndvars2, v.num_ndvars2, g.reach, b2, roles.min1, roles.min2,
                    sol, optimisations);
  }

  // the iterate from below in sol; the certified upper end is held and
  // kept in `upper`
  int until(game &g, DdNode *yes, DdNode *maybe, rolest roles, DdNode *&sol,
            int max_iters = 1000000, int term_crit = 2)
  {
    const game_variablest &v = g.vars;
    upper = nullptr;
    int iters =
      TW_NondetUntil(dd, g.trans, g.mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars, v.ndvars1,
                     v.num_ndvars1, v.ndvars2, v.num_ndvars2, yes, maybe, roles.min1, roles.min2,
                     sol, upper, max_iters, term_crit, 1e-6, 1e-6, optimisations);
    if(upper != nullptr)
      hold(upper);
    return iters;
  }
  DdNode *upper = nullptr;
  // the optimisations the engines are called with
  mtbdd_optimisationst optimisations;

  DdNode *until_strategy(game &g, DdNode *sol, rolest roles)
  {
    const game_variablest &v = g.vars;
    DdNode *strat = nullptr;
    TW_NondetUntilStrat(dd, g.trans, g.odd, g.mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars,
                        v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, sol, roles.min1,
                        roles.min2, strat, 2, 1e-6, optimisations);
    return hold(strat);
  }

  int reward(game &g, DdNode *infinite, DdNode *maybe, rolest roles, DdNode *&sol)
  {
    const game_variablest &v = g.vars;
    upper = nullptr;
    int iters = TW_NondetReachReward(dd, g.trans, g.state_rewards, g.mask, v.rvars, v.num_rvars,
                                     v.cvars, v.num_rvars, v.ndvars1, v.num_ndvars1, v.ndvars2,
                                     v.num_ndvars2, infinite, maybe, roles.min1, roles.min2, sol,
                                     upper, 1000000, 2, 1e-6, 1e-6, optimisations);
    if(upper != nullptr)
      hold(upper);
    return iters;
  }

  DdNode *reward_strategy(game &g, DdNode *sol, rolest roles)
  {
    const game_variablest &v = g.vars;
    DdNode *strat = nullptr;
    TW_NondetReachRewardStrat(dd, g.trans, g.state_rewards, g.odd, g.mask, v.rvars, v.num_rvars,
                              v.cvars, v.num_rvars, v.ndvars1, v.num_ndvars1, v.ndvars2,
                              v.num_ndvars2, sol, roles.min1, roles.min2, strat, 2, 1e-6,
                              optimisations);
    return hold(strat);
  }

  // The combinations (state, choice1, choice2) of a strategy, as numbers
  // state * 4 + choice1 * 2 + choice2 (one bit per player).
  std::vector<std::uint64_t> combinations(game &g, DdNode *strat)
  {
    std::vector<std::uint64_t> out;
    std::vector<double> table = dense(strat, rows_and_choices(g));
    for(std::uint64_t i = 0; i < table.size(); i++)
      if(table[i] != 0)
        out.push_back(i);
    return out;
  }
};

// 4 states, one bit for each player.  3 is the target and 2 a sink, both
// absorbing under every choice.  At 1 player 1 picks the target (choice 0)
// or the sink (choice 1), and player 2 has only choice 0.  At 0 player 1 has
// only choice 0, and player 2 picks the target (choice 0) or state 1.
class roles_testt: public engines_testt
{
protected:
  std::unique_ptr<game> sample()
  {
    auto g = make_game(1, 1, 1, 1);
    std::vector<movet> list{{0, 0, 0, 3, 1}, {0, 0, 1, 1, 1}, {1, 0, 0, 3, 1}, {1, 1, 0, 2, 1}};
    absorbing(*g, list, {2, 3});
    g->trans = moves(*g, list);
    g->init = states(*g, {0});
    g->do_reachability();
    return g;
  }
};

TEST_F(roles_testt, Prob1FollowsThePlayersRoles)
{
  auto g = sample();
  DdNode *target = hold(states(*g, {3}));
  // Player 1 minimising never takes its missing choice at 0 nor
  // the target at 1; player 2 minimising never takes its missing choice at 1.
  const std::vector<std::uint64_t> expected[] = {{3}, {0, 3}, {0, 1, 3}, {0, 1, 3}};
  for(bool perm : {true, false})
    for(int r = 0; r < 4; r++)
    {
      optimisations = {perm, true};
      DdNode *sol = nullptr;
      prob1(*g, target, all_roles[r], sol);
      hold(sol);
      EXPECT_EQ(members(*g, sol), expected[r]) << r << " " << perm;
    }
}

TEST_F(roles_testt, Prob1OfAnEmptyAndOfAFullTarget)
{
  auto g = sample();
  DdNode *none = leaf(0), *all = leaf(1);
  for(bool perm : {true, false})
    for(rolest roles : all_roles)
    {
      optimisations = {perm, true};
      DdNode *sol = nullptr;
      EXPECT_EQ(prob1(*g, none, roles, sol), 3);
      EXPECT_EQ(hold(sol), Cudd_ReadZero(dd));
      EXPECT_EQ(prob1(*g, all, roles, sol), 4);
      EXPECT_EQ(hold(sol), g->reach);
    }
}

TEST_F(roles_testt, ValueIterationFollowsThePlayersRoles)
{
  auto g = sample();
  DdNode *target = hold(states(*g, {3}));
  const std::vector<double> expected[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 1}};
  // The optimal combinations, as state * 4 + choice1 * 2 + choice2; the
  // absorbing states keep every combination.
  const std::vector<std::uint64_t> absorbing{8, 9, 10, 11, 12, 13, 14, 15};
  const std::vector<std::uint64_t> at_0_and_1[] = {{1, 6}, {0, 6}, {0, 1, 4}, {0, 1, 4}};
  for(int r = 0; r < 4; r++)
  {
    DdNode *sol = nullptr;
    EXPECT_GT(until(*g, target, g->reach, all_roles[r], sol), 0);
    hold(sol);
    EXPECT_EQ(dense(sol, rows(*g)), expected[r]) << r;
    std::vector<std::uint64_t> strat = at_0_and_1[r];
    strat.insert(strat.end(), absorbing.begin(), absorbing.end());
    EXPECT_EQ(combinations(*g, until_strategy(*g, sol, all_roles[r])), strat) << r;
  }
}

// From 0 player 1's choice 0 reaches the target 3 or the sink 2 with 0.5
// each, its choice 1 the sink; player 2's choices are alike.  State 1 is
// unreachable.
class until_testt: public engines_testt
{
protected:
  std::unique_ptr<game> sample()
  {
    auto g = make_game(1, 1, 1, 1);
    std::vector<movet> list;
    for(std::uint64_t c2 : {0, 1})
    {
      list.push_back({0, 0, c2, 3, 0.5});
      list.push_back({0, 0, c2, 2, 0.5});
      list.push_back({0, 1, c2, 2, 1});
    }
    absorbing(*g, list, {1, 2, 3});
    g->trans = moves(*g, list);
    g->init = states(*g, {0});
    g->do_reachability();
    return g;
  }
};

TEST_F(until_testt, ValuesAndStrategiesOfBothBounds)
{
  auto g = sample();
  DdNode *target = hold(states(*g, {3}));
  for(rolest roles : all_roles)
  {
    DdNode *sol = nullptr;
    EXPECT_EQ(until(*g, target, g->reach, roles, sol), roles.min1 ? 1 : 2);
    hold(sol);
    EXPECT_EQ(dense(sol, rows(*g)), (std::vector<double>{roles.min1 ? 0 : 0.5, 0, 0, 1}));
    std::vector<std::uint64_t> strat =
      roles.min1 ? std::vector<std::uint64_t>{2, 3} : std::vector<std::uint64_t>{0, 1};
    // nothing at the unreachable state 1
    for(std::uint64_t c = 8; c < 16; c++)
      strat.push_back(c);
    EXPECT_EQ(combinations(*g, until_strategy(*g, sol, roles)), strat);
  }
}

TEST_F(until_testt, TheFlagsChangeNoResult)
{
  auto g = sample();
  DdNode *target = hold(states(*g, {3}));
  for(rolest roles : all_roles)
  {
    DdNode *first_sol = nullptr, *first_strat = nullptr;
    for(auto [mult, perm] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}})
    {
      optimisations = {perm, mult};
      DdNode *sol = nullptr;
      until(*g, target, g->reach, roles, sol);
      hold(sol);
      DdNode *strat = until_strategy(*g, sol, roles);
      if(first_sol == nullptr)
        std::tie(first_sol, first_strat) = std::pair{sol, strat};
      EXPECT_EQ(sol, first_sol);
      EXPECT_EQ(strat, first_strat);
    }
  }
}

TEST_F(until_testt, IterationLimitsAndStatesOutsideMaybe)
{
  auto g = sample();
  DdNode *target = hold(states(*g, {3}));
  rolest max1{false, false};
  for(int max_iters : {0, -1, 1})
  {
    DdNode *sol = leaf(7);
    EXPECT_EQ(until(*g, target, g->reach, max1, sol, max_iters), 0) << max_iters;
    EXPECT_EQ(sol, nullptr);
  }
  // no convergence test that ever holds
  DdNode *sol = nullptr;
  EXPECT_EQ(until(*g, target, g->reach, max1, sol, 100, 3), 0);
  EXPECT_EQ(sol, nullptr);
  // an absolute test converges as well
  EXPECT_EQ(until(*g, target, g->reach, max1, sol, 100, 1), 2);
  hold(sol);
  // Outside maybe the values stay: 1 in yes, 0 elsewhere.
  DdNode *yes = hold(states(*g, {0, 3}));
  DdNode *maybe = hold(states(*g, {2}));
  EXPECT_EQ(until(*g, yes, maybe, max1, sol), 1);
  EXPECT_EQ(dense(hold(sol), rows(*g)), (std::vector<double>{1, 0, 0, 1}));
}

// Costs over 8 states, player 1 with two choices and player 2 with two
// alike.  0 (cost 1) loops or reaches the goal 3 with 0.5 each under choice
// 0, and goes to 1 under choice 1; 1 (cost 1, infinite) loops; 2 (cost 1)
// has only choice 0, to the goal; 4 (given as infinite) moves to the goal.
class reward_testt: public engines_testt
{
protected:
  std::unique_ptr<game> sample()
  {
    auto g = make_game(1, 1, 2, 1);
    std::vector<movet> list;
    for(std::uint64_t c2 : {0, 1})
    {
      list.push_back({0, 0, c2, 0, 0.5});
      list.push_back({0, 0, c2, 3, 0.5});
      list.push_back({0, 1, c2, 1, 1});
      list.push_back({2, 0, c2, 3, 1});
      list.push_back({4, 0, c2, 3, 1});
      list.push_back({4, 1, c2, 3, 1});
    }
    absorbing(*g, list, {1, 3});
    g->trans = moves(*g, list);
    g->init = states(*g, {0, 2, 4});
    g->state_rewards = states(*g, {0, 1, 2});
    g->do_reachability();
    return g;
  }
};

TEST_F(reward_testt, ExpectedCostsAndStrategies)
{
  auto g = sample();
  DdNode *infinite = hold(states(*g, {1, 4}));
  DdNode *maybe = hold(states(*g, {0, 2}));
  for(rolest roles : all_roles)
  {
    DdNode *sol = nullptr;
    std::string printed =
      capture_file(dd_out, [&] { EXPECT_GT(reward(*g, infinite, maybe, roles, sol), 0); });
    EXPECT_EQ(printed, "1.000000 (3) 0.000000 (5) \n1.000000 (2) 0.000000 (6) \n");
    hold(sol);
    std::vector<double> values = dense(sol, rows(*g));
    // relative 1e-6 between iterates: within 1e-5 of the limit
    if(roles.min1)
      EXPECT_NEAR(values[0], 2, 2e-5);
    else
      EXPECT_EQ(values[0], inf);
    EXPECT_EQ((std::vector<double>(values.begin() + 1, values.end())),
              (std::vector<double>{inf, 1, 0, inf, 0, 0, 0}));

    // combinations as state * 4 + choice1 * 2 + choice2
    std::vector<std::uint64_t> strat;
    // at 0: the loop when minimising (the infinite choice is never near
    // the finite optimum); otherwise, where both choices are infinite, the
    // one that keeps the cost infinite (to the loop at 1), not the one that
    // reaches the goal with 1/2
    if(roles.min1)
      strat = {0, 1};
    else
      strat = {2, 3};
    // at 1 every combination (all keep it there), at 2 its only choice, at
    // 3 all; none at 4, whose one-step values are finite
    for(std::uint64_t c : {4, 5, 6, 7, 8, 9, 12, 13, 14, 15})
      strat.push_back(c);
    EXPECT_EQ(combinations(*g, reward_strategy(*g, sol, roles)), strat);
  }
}
} // namespace

// Chains and self-loops, without choices.
class reachability_engine_testt: public engines_testt
{
};

TEST_F(reachability_engine_testt, StepsAreOneMoreThanTheLongestDistance)
{
  auto g = make_game(0, 0, 3, 0);
  const game_variablest &v = g->vars;
  for(std::uint64_t m : {0, 1, 5})
  {
    DdNode *rel = DD_Constant(dd, 0);
    for(std::uint64_t s = 0; s < m; s++)
      rel = DD_Or(dd, rel, DD_And(dd, number(v.rvars, 3, s), number(v.cvars, 3, s + 1)));
    // 7 loops and is reached from nowhere
    rel = hold(DD_Or(dd, rel, DD_And(dd, number(v.rvars, 3, 7), number(v.cvars, 3, 7))));
    DdNode *init = hold(states(*g, {0}));
    DdNode *reach = nullptr;
    int iters = -1;
    EXPECT_EQ(TW_Reachability(dd, rel, v.rvars, 3, v.cvars, 3, init, reach, iters), int(m) + 1);
    EXPECT_EQ(iters, int(m) + 1);
    std::vector<std::uint64_t> chain;
    for(std::uint64_t s = 0; s <= m; s++)
      chain.push_back(s);
    EXPECT_EQ(members(*g, hold(reach)), chain);

    DdNode *loop = hold(states(*g, {7}));
    EXPECT_EQ(TW_Reachability(dd, rel, v.rvars, 3, v.cvars, 3, loop, reach, iters), 1);
    EXPECT_EQ(hold(reach), loop);
  }
}

namespace
{
// Games with slow exits whose values are known in closed form: state 0
// stays with probability 1 - p under player 1's choice 0 and leaves with p,
// to the target 3 with a share `a` of it and to the sink 2 otherwise (value
// a whatever p, expected cost 1 / p with cost 1 at state 0); choice 1 leaves
// at once, to 3 with probability b (value b, cost 1).  State 1 is
// unreachable.  Both player-2 choices are alike.
class certified_testt: public engines_testt
{
protected:
  std::unique_ptr<game> slow_and_fast(double p, double a, double b)
  {
    auto g = make_game(1, 1, 1, 1);
    std::vector<movet> list;
    for(std::uint64_t c2 : {0, 1})
    {
      list.push_back({0, 0, c2, 0, 1 - p});
      list.push_back({0, 0, c2, 3, p * a});
      list.push_back({0, 0, c2, 2, p * (1 - a)});
      list.push_back({0, 1, c2, 3, b});
      list.push_back({0, 1, c2, 2, 1 - b});
    }
    absorbing(*g, list, {1, 2, 3});
    g->trans = moves(*g, list);
    g->init = states(*g, {0});
    g->state_rewards = states(*g, {0});
    g->do_reachability();
    return g;
  }

  // the ends at state 0 of the probability of reaching 3
  std::pair<double, double> probability(game &g, rolest roles, double epsilon)
  {
    const game_variablest &v = g.vars;
    DdNode *target = hold(states(g, {3})), *sol = nullptr, *up = nullptr;
    EXPECT_GT(TW_NondetUntil(dd, g.trans, g.mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars,
                             v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, target, g.reach,
                             roles.min1, roles.min2, sol, up, 1000000, 2, epsilon, 1e-6),
              0);
    return {dense(hold(sol), rows(g))[0], dense(hold(up), rows(g))[0]};
  }

  // the ends at state 0 of the expected cost until 2 or 3
  std::pair<double, double> cost(game &g, rolest roles, double epsilon)
  {
    const game_variablest &v = g.vars;
    DdNode *maybe = hold(states(g, {0})), *none = leaf(0), *sol = nullptr, *up = nullptr;
    capture_file(dd_out,
                 [&]
                 {
                   EXPECT_GT(TW_NondetReachReward(dd, g.trans, g.state_rewards, g.mask, v.rvars,
                                                  v.num_rvars, v.cvars, v.num_rvars, v.ndvars1,
                                                  v.num_ndvars1, v.ndvars2, v.num_ndvars2, none,
                                                  maybe, roles.min1, roles.min2, sol, up, 1000000,
                                                  2, epsilon, 1e-6),
                             0);
                 });
    return {dense(hold(sol), rows(g))[0], dense(hold(up), rows(g))[0]};
  }
};

TEST_F(certified_testt, IntervalsContainTheValuesOfSlowExits)
{
  const struct
  {
    double p, a, b;
  } cases[] = {{1e-3, 0.5, 0.3}, {1e-2, 0.6, 0.7}, {0.25, 0.1, 0.05}};
  for(const auto &c : cases)
  {
    auto g = slow_and_fast(c.p, c.a, c.b);
    for(rolest roles : all_roles)
      // the loose tolerance stops the iteration from below far under the
      // value of the slow exit: that iterate is no pre-fixpoint and must
      // be refused as the upper end
      for(double epsilon : {1e-6, 0.1})
      {
        // The test from above allows each step the rounding of the leaf
        // rule (a few units of 1e-15): the upper end lies at most that
        // far below the exact value, far below what six digits show.
        const double exact = roles.min1 ? std::min(c.a, c.b) : std::max(c.a, c.b);
        auto [lower, upper] = probability(*g, roles, epsilon);
        EXPECT_LE(lower, exact) << c.p << " " << roles.min1 << " " << epsilon;
        EXPECT_GE(upper, exact - 1e-14) << c.p << " " << roles.min1 << " " << epsilon;
        EXPECT_LT(upper - lower, 1e-6) << c.p << " " << roles.min1 << " " << epsilon;

        const double exact_cost = roles.min1 ? 1 : 1 / c.p;
        auto [cheap, dear] = cost(*g, roles, epsilon);
        EXPECT_LE(cheap, exact_cost) << c.p << " " << roles.min1 << " " << epsilon;
        EXPECT_GE(dear, exact_cost * (1 - 1e-14)) << c.p << " " << roles.min1 << " " << epsilon;
        EXPECT_LT(dear - cheap, 1e-6) << c.p << " " << roles.min1 << " " << epsilon;
      }
  }
}

TEST_F(certified_testt, LoopFreeGamesAreExactAtOnce)
{
  // the slow exit never taken: only the fast one
  auto g = slow_and_fast(1, 0.7, 0.7);
  for(rolest roles : all_roles)
  {
    auto [lower, upper] = probability(*g, roles, 1e-6);
    EXPECT_EQ(lower, 0.7);
    EXPECT_EQ(upper, 0.7);
  }
}

TEST_F(certified_testt, NoIntervalWithinTooFewIterations)
{
  // far too few steps for a slow exit: no vector at all, never an
  // uncertified one
  auto g = slow_and_fast(1e-4, 0.5, 0.3);
  const game_variablest &v = g->vars;
  DdNode *target = hold(states(*g, {3})), *sol = leaf(7), *up = leaf(7);
  EXPECT_EQ(TW_NondetUntil(dd, g->trans, g->mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars,
                           v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, target, g->reach,
                           false, false, sol, up, 1000, 2, 1e-6, 1e-6),
            0);
  EXPECT_EQ(sol, nullptr);
  EXPECT_EQ(up, nullptr);
}
} // namespace
