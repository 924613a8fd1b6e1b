// The sparse engines against the MTBDD ones on a generated game: its
// explicit form, the probability-1 states, a fixed number of steps of both
// value iterations, and the converged certified intervals against the
// exact values (every pair of positional strategies solved exactly), under
// every role of the two players.
#include "game_fixture.h"

#include <gamechecker/sparse_engines.h>
#include <gamechecker/tw_certified.h>
#include <gamechecker/tw_engines.h>
#include <gamechecker/tw_support.h>
#include <testing/capture.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
using velmira::game;

const double inf = HUGE_VAL;

// A chain 0..4 with slow exits.  At chain state i player 1 plays on
// (choice 0) or leaves (choice 1).  Playing on, player 2 picks a slow step
// (choice 0: up 0.3, down 0.69, to the sink 6 0.01) or a lazy one (choice
// 1: up 0.5, stay 0.5); up from 4 is the target 5.  Leaving (player 2 has
// only choice 0) reaches the target with 0.1 (i + 1) and the sink
// otherwise, at state 2 the target and the trap 7 with a half each.  5, 6
// and 7 are absorbing.  Each chain state costs 1 per step; for costs the
// goal is 5 or 6, so the trap costs plus infinity.
const std::uint64_t target = 5, sink = 6, trap = 7;

class sparse_engines_testt: public game_testt
{
protected:
  // pc bits: 3 (every encoding a state) or 4 (half of them unreachable)
  std::unique_ptr<game> chain(int pc)
  {
    auto g = make_game(1, 1, pc, 0);
    std::vector<movet> list;
    for(std::uint64_t i = 0; i < 5; i++)
    {
      const std::uint64_t up = i + 1, down = i == 0 ? 0 : i - 1;
      list.push_back({i, 0, 0, up, 0.3});
      list.push_back({i, 0, 0, down, 0.69});
      list.push_back({i, 0, 0, sink, 0.01});
      list.push_back({i, 0, 1, up, 0.5});
      list.push_back({i, 0, 1, i, 0.5});
      if(i == 2)
      {
        list.push_back({i, 1, 0, target, 0.5});
        list.push_back({i, 1, 0, trap, 0.5});
      }
      else
      {
        list.push_back({i, 1, 0, target, 0.1 * double(i + 1)});
        list.push_back({i, 1, 0, sink, 1 - 0.1 * double(i + 1)});
      }
    }
    absorbing(*g, list, {target, sink, trap});
    g->trans = moves(*g, list);
    g->init = states(*g, {0});
    g->state_rewards = states(*g, {0, 1, 2, 3, 4});
    g->do_reachability();
    return g;
  }

  tw_support::game_arrayst arrays(const game &g)
  {
    const game_variablest &v = g.vars;
    return {v.rvars,   v.num_rvars,   v.cvars,   v.num_rvars,
            v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2};
  }

  // the values of an MTBDD over rows at the reachable states
  std::vector<double> at_states(const game &g, DdNode *f)
  {
    return odd_vector(dd, f, g.vars.rvars, g.vars.num_rvars, g.odd);
  }
  std::vector<char> set_of(const game &g, DdNode *f)
  {
    std::vector<double> values = at_states(g, f);
    return std::vector<char>(values.begin(), values.end());
  }

  // TW_NondetUntil as the checker calls it, its ends held
  int mtbdd_until(game &g, DdNode *yes, rolest roles, DdNode *&sol, DdNode *&upper)
  {
    const game_variablest &v = g.vars;
    const int iters =
      TW_NondetUntil(dd, g.trans, g.mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars, v.ndvars1,
                     v.num_ndvars1, v.ndvars2, v.num_ndvars2, yes, g.reach, roles.min1, roles.min2,
                     sol, upper, 1000000, 2, 1e-6, 1e-6);
    if(iters > 0)
    {
      hold(sol);
      hold(upper);
    }
    return iters;
  }

  int mtbdd_prob1(game &g, DdNode *b2, rolest roles, DdNode *&sol)
  {
    const game_variablest &v = g.vars;
    const int steps =
      TW_Prob1(dd, g.trans01, g.mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars, v.ndvars1,
               v.num_ndvars1, v.ndvars2, v.num_ndvars2, g.reach, b2, roles.min1, roles.min2, sol);
    hold(sol);
    return steps;
  }
};

// ---- exact values: every pair of positional strategies ----

// the successors of the chain state i under the two choices, with their
// probabilities
std::vector<std::pair<std::uint64_t, double>> successors(std::uint64_t i, int c1, int c2)
{
  const std::uint64_t up = i + 1, down = i == 0 ? 0 : i - 1;
  if(c1 == 1)
    return i == 2 ? std::vector<std::pair<std::uint64_t, double>>{{target, 0.5}, {trap, 0.5}}
                  : std::vector<std::pair<std::uint64_t, double>>{{target, 0.1 * double(i + 1)},
                                                                  {sink, 1 - 0.1 * double(i + 1)}};
  if(c2 == 0)
    return {{up, 0.3}, {down, 0.69}, {sink, 0.01}};
  return {{up, 0.5}, {i, 0.5}};
}

// Solves (I - P) x = b over the chain states by Gaussian elimination with
// partial pivoting, in long double.
std::vector<long double> solve(std::vector<std::vector<long double>> a, std::vector<long double> b)
{
  const std::size_t n = b.size();
  for(std::size_t k = 0; k < n; k++)
  {
    std::size_t p = k;
    for(std::size_t r = k + 1; r < n; r++)
      if(std::fabs(a[r][k]) > std::fabs(a[p][k]))
        p = r;
    std::swap(a[k], a[p]);
    std::swap(b[k], b[p]);
    for(std::size_t r = k + 1; r < n; r++)
    {
      const long double f = a[r][k] / a[k][k];
      for(std::size_t c = k; c < n; c++)
        a[r][c] -= f * a[k][c];
      b[r] -= f * b[k];
    }
  }
  std::vector<long double> x(n);
  for(std::size_t k = n; k-- > 0;)
  {
    long double s = b[k];
    for(std::size_t c = k + 1; c < n; c++)
      s -= a[k][c] * x[c];
    x[k] = s / a[k][k];
  }
  return x;
}

// The value at the chain states under player-1 choices c1[i] and player-2
// choices c2[i]: the probability of reaching the target, or with `cost`
// the expected cost until 5 or 6 (plus infinity where they are not reached
// with probability 1).
std::vector<long double> chain_value(const int *c1, const int *c2, bool cost)
{
  // states that reach the goal (target, with cost also the sink), and for
  // costs those that cannot reach the trap (the other bottom of the chain)
  auto reaches = [&](std::uint64_t goal_a, std::uint64_t goal_b)
  {
    std::vector<char> r(8, 0);
    r[goal_a] = r[goal_b] = 1;
    for(int round = 0; round < 8; round++)
      for(std::uint64_t i = 0; i < 5; i++)
        for(auto [j, p] : successors(i, c1[i], c1[i] == 1 ? 0 : c2[i]))
          if(r[j])
            r[i] = 1;
    return r;
  };
  const std::vector<char> good = cost ? reaches(target, sink) : reaches(target, target);
  const std::vector<char> bad = reaches(trap, cost ? trap : sink);
  std::vector<std::vector<long double>> a(5, std::vector<long double>(5, 0));
  std::vector<long double> b(5, 0);
  std::vector<long double> out(5, 0);
  for(std::uint64_t i = 0; i < 5; i++)
  {
    a[i][i] = 1;
    if(cost && bad[i])
      continue;
    if(!cost && !good[i])
      continue;
    b[i] = cost ? 1 : 0;
    for(auto [j, p] : successors(i, c1[i], c1[i] == 1 ? 0 : c2[i]))
    {
      if(j < 5 && ((cost && !bad[j]) || (!cost && good[j])))
        a[i][j] -= p;
      if(!cost && j == target)
        b[i] += p;
    }
  }
  const std::vector<long double> x = solve(a, b);
  for(std::uint64_t i = 0; i < 5; i++)
    out[i] = cost && bad[i] ? HUGE_VALL : !cost && !good[i] ? 0 : x[i];
  return out;
}

// the value of the game at the chain states: player 1 outside, player 2
// inside, both positional
std::vector<long double> exact_value(rolest roles, bool cost)
{
  std::vector<long double> value(5, roles.min1 ? HUGE_VALL : -HUGE_VALL);
  for(int s1 = 0; s1 < 32; s1++)
  {
    int c1[5];
    for(int i = 0; i < 5; i++)
      c1[i] = (s1 >> i) & 1;
    std::vector<long double> inner(5, roles.min2 ? HUGE_VALL : -HUGE_VALL);
    for(int s2 = 0; s2 < 32; s2++)
    {
      int c2[5];
      for(int i = 0; i < 5; i++)
        c2[i] = (s2 >> i) & 1;
      const std::vector<long double> v = chain_value(c1, c2, cost);
      for(int i = 0; i < 5; i++)
        inner[i] = roles.min2 ? std::min(inner[i], v[i]) : std::max(inner[i], v[i]);
    }
    for(int i = 0; i < 5; i++)
      value[i] = roles.min1 ? std::min(value[i], inner[i]) : std::max(value[i], inner[i]);
  }
  return value;
}
} // namespace

TEST_F(sparse_engines_testt, ExplicitFormGroupsChoicesByPlayer)
{
  auto g = chain(4);
  std::optional<sparse_gamet> s = sparse_game_of(*g, velmira::limitst().sparse_game_transitions);
  ASSERT_TRUE(s);
  // 8 of the 16 encodings are reachable, numbered in their order
  EXPECT_EQ(s->num_states, 8);
  // chain states: player-1 choice 0 with two player-2 choices, choice 1
  // with one; the absorbing states have the same self-loop under all four
  // combinations, which is one choice of each player
  for(int i = 0; i < 8; i++)
  {
    const int a = s->state_p1[std::size_t(i)];
    ASSERT_EQ(s->state_p1[std::size_t(i) + 1] - a, i < 5 ? 2 : 1) << i;
    EXPECT_EQ(s->p1_p2[std::size_t(a) + 1] - s->p1_p2[std::size_t(a)], i < 5 ? 2 : 1) << i;
    if(i < 5)
    {
      EXPECT_EQ(s->p1_p2[std::size_t(a) + 2] - s->p1_p2[std::size_t(a) + 1], 1) << i;
    }
  }
  // state 2 leaving: the target and the trap with a half each
  const int leave = s->p1_p2[std::size_t(s->state_p1[2]) + 1];
  const int e = s->p2_entry[std::size_t(leave)];
  EXPECT_EQ(s->p2_entry[std::size_t(leave) + 1] - e, 2);
  EXPECT_EQ(s->column[std::size_t(e)], int(target));
  EXPECT_EQ(s->column[std::size_t(e) + 1], int(trap));
  EXPECT_EQ(s->value[std::size_t(e)], 0.5);
  EXPECT_EQ(s->num_entries(), 5 * 7 + 3);
  // over the limit: none
  EXPECT_FALSE(sparse_game_of(*g, 10));
}

TEST_F(sparse_engines_testt, Prob1IsTheSetAndCountOfTheMtbddEngine)
{
  for(int pc : {3, 4})
  {
    auto g = chain(pc);
    const sparse_gamet s = *sparse_game_of(*g, velmira::limitst().sparse_game_transitions);
    const bool all = pc == 3;
    const std::vector<char> reach(8, 1);
    for(const std::vector<std::uint64_t> &goal : std::vector<std::vector<std::uint64_t>>{
          {}, {target}, {target, sink}, {0, 1, 2, 3, 4, 5, 6, 7}})
    {
      DdNode *b2 = hold(states(*g, goal));
      for(rolest roles : all_roles)
      {
        DdNode *sol = nullptr;
        const int steps = mtbdd_prob1(*g, b2, roles, sol);
        std::vector<char> sparse_sol;
        EXPECT_EQ(sparse_prob1(s, reach, set_of(*g, b2), roles.min1, roles.min2, all, sparse_sol),
                  steps)
          << pc << " " << goal.size() << " " << roles.min1 << roles.min2;
        EXPECT_EQ(sparse_sol, set_of(*g, sol))
          << pc << " " << goal.size() << " " << roles.min1 << roles.min2;
      }
    }
  }
}

// The probability-1 fixed points by their definition: every state
// recomputed at every step (the engine only recomputes the states next to
// those the last step added).
static int prob1_by_definition(const sparse_gamet &g, const std::vector<char> &b1,
                               const std::vector<char> &b2, bool min1, bool min2,
                               bool all_encodings, std::vector<char> &sol)
{
  const std::size_t n = std::size_t(g.num_states);
  auto every = [&](int b, const std::vector<char> &set, bool all)
  {
    for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
      if((set[std::size_t(g.column[std::size_t(e)])] != 0) != all)
        return !all;
    return all;
  };
  std::vector<char> u(n, 1), x;
  bool first = true, done = false;
  int count = 0;
  for(;;)
  {
    x.assign(n, 0);
    for(;;)
    {
      count++;
      std::vector<char> next(n);
      for(std::size_t s = 0; s < n; s++)
      {
        bool outer = min1;
        for(int a = g.state_p1[s]; a < g.state_p1[s + 1]; a++)
        {
          bool inner = min2;
          for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1]; b++)
          {
            const bool good = every(b, u, true) && every(b, x, false);
            inner = min2 ? inner && good : inner || good;
          }
          outer = min1 ? outer && inner : outer || inner;
        }
        next[s] = b2[s] || (b1[s] && outer);
      }
      const bool fixed = next == x;
      x.swap(next);
      if(fixed)
        break;
    }
    if(done)
    {
      sol = x;
      return count;
    }
    done = first ? all_encodings && std::find(x.begin(), x.end(), 0) == x.end() : u == x;
    u = x;
    first = false;
  }
}

// Random games of up to 40 states, some without choices or with choices
// without player-2 choices, against the definition: the sets and the steps.
TEST(sparse_prob1_test, RandomGamesGiveTheSetsAndStepsOfTheDefinition)
{
  std::mt19937 random(7);
  auto below = [&](int n) { return int(random() % unsigned(n)); };
  for(int round = 0; round < 300; round++)
  {
    sparse_gamet g;
    g.num_states = 1 + below(40);
    g.state_p1 = {0};
    g.p1_p2 = {0};
    g.p2_entry = {0};
    for(int s = 0; s < g.num_states; s++)
    {
      for(int a = below(4); a > 0; a--)
      {
        for(int b = below(4); b > 0; b--)
        {
          for(int e = 1 + below(3); e > 0; e--)
          {
            // mostly near s: long chains of steps
            const int t =
              below(4) == 0 ? below(g.num_states) : std::min(g.num_states - 1, s + below(3));
            g.column.push_back(t);
            g.value.push_back(0.5);
          }
          g.p2_entry.push_back(g.num_entries());
        }
        g.p1_p2.push_back(g.num_p2());
      }
      g.state_p1.push_back(g.num_p1());
    }
    std::vector<char> b1(std::size_t(g.num_states)), b2(std::size_t(g.num_states));
    for(std::size_t s = 0; s < b1.size(); s++)
    {
      b1[s] = below(8) != 0;
      b2[s] = below(10) == 0;
    }
    for(const auto &[min1, min2] :
        {std::pair{false, false}, {false, true}, {true, false}, {true, true}})
      for(bool all : {false, true})
      {
        std::vector<char> expected, sol;
        const int steps = prob1_by_definition(g, b1, b2, min1, min2, all, expected);
        EXPECT_EQ(sparse_prob1(g, b1, b2, min1, min2, all, sol), steps)
          << round << " " << min1 << min2 << all;
        EXPECT_EQ(sol, expected) << round << " " << min1 << min2 << all;
      }
  }
}

TEST_F(sparse_engines_testt, StepsGiveTheVectorsOfTheMtbddEngine)
{
  auto g = chain(4);
  const sparse_gamet s = *sparse_game_of(*g, velmira::limitst().sparse_game_transitions);
  const tw_support::game_arrayst v = arrays(*g);
  DdNode *goal = hold(states(*g, {target})), *ends = hold(states(*g, {target, sink}));
  for(rolest roles : all_roles)
  {
    // probabilities, yes from the precomputation
    DdNode *yes = nullptr;
    mtbdd_prob1(*g, goal, roles, yes);
    const std::vector<char> yes_set = set_of(*g, yes), maybe(8, 1);
    const tw_support::until_operatort until(dd, v, g->trans, g->mask, yes, g->reach, roles.min1,
                                            roles.min2);
    const sparse_until_operatort sparse_until(s, yes_set, maybe, roles.min1, roles.min2, 1e-15);

    // costs: the trap (and where the roles cannot avoid it) is infinite
    DdNode *finite = nullptr;
    mtbdd_prob1(*g, ends, {!roles.min1, !roles.min2}, finite);
    DdNode *infinite = hold(DD_And(dd, ref(g->reach), DD_Not(dd, ref(finite))));
    DdNode *computed =
      hold(DD_And(dd, ref(g->reach), DD_Not(dd, DD_Or(dd, ref(infinite), ref(ends)))));
    const tw_support::reward_operatort reward(dd, v, g->trans, g->state_rewards, g->mask, infinite,
                                              computed, roles.min1, roles.min2);
    const std::vector<double> rewards = at_states(*g, g->state_rewards);
    const std::vector<char> infinite_set = set_of(*g, infinite),
                            computed_set = set_of(*g, computed);
    const sparse_reward_operatort sparse_reward(s, rewards, infinite_set, computed_set, roles.min1,
                                                roles.min2, 1e-15);
    EXPECT_EQ(infinite_set[trap], 1);

    DdNode *p = ref(yes), *c = reward.start();
    std::vector<double> sp = sparse_until.start(), sc = sparse_reward.start();
    for(int k = 0; k < 25; k++)
    {
      DdNode *next = until.op.step(p);
      until.one_step.next_round();
      Cudd_RecursiveDeref(dd, p);
      p = next;
      next = reward.op.step(c);
      reward.one_step.next_round();
      Cudd_RecursiveDeref(dd, c);
      c = next;
      sp = sparse_until.step(sp);
      sc = sparse_reward.step(sc);
    }
    hold(p);
    hold(c);
    const std::vector<double> mp = at_states(*g, p), mc = at_states(*g, c);
    for(std::size_t i = 0; i < 8; i++)
    {
      EXPECT_NEAR(sp[i], mp[i], 1e-12) << i << " " << roles.min1 << roles.min2;
      if(mc[i] == inf)
        EXPECT_EQ(sc[i], inf) << i << " " << roles.min1 << roles.min2;
      else
        EXPECT_NEAR(sc[i], mc[i], 1e-12) << i << " " << roles.min1 << roles.min2;
    }
    // the steps from above are at or above the exact ones
    const std::vector<double> up = sparse_until.step_up(sp), down = sparse_until.step(sp);
    for(std::size_t i = 0; i < 8; i++)
      EXPECT_GE(up[i], down[i]);
  }
}

TEST_F(sparse_engines_testt, CertifiedIntervalsContainTheExactValues)
{
  auto g = chain(4);
  const sparse_gamet s = *sparse_game_of(*g, velmira::limitst().sparse_game_transitions);
  const game_variablest &v = g->vars;
  DdNode *goal = hold(states(*g, {target})), *ends = hold(states(*g, {target, sink}));
  for(rolest roles : all_roles)
  {
    const std::string at = std::to_string(roles.min1) + std::to_string(roles.min2);
    DdNode *yes = nullptr;
    mtbdd_prob1(*g, goal, roles, yes);
    DdNode *sol = nullptr, *upper = nullptr;
    const int iters = mtbdd_until(*g, yes, roles, sol, upper);
    ASSERT_GT(iters, 0) << at;
    std::vector<double> low, up;
    const int sparse_iters =
      sparse_nondet_until(s, set_of(*g, yes), std::vector<char>(8, 1), roles.min1, roles.min2, low,
                          up, 1000000, 2, 1e-6, 1e-6, 1e-15, false);
    // The same steps, but for where the leaf rule stops an iterate: the
    // package makes a value within 1e-15 of any leaf that leaf, the
    // sparse engine only of the state's previous value.
    EXPECT_NEAR(sparse_iters, iters, 0.02 * iters) << at;

    DdNode *finite = nullptr;
    mtbdd_prob1(*g, ends, {!roles.min1, !roles.min2}, finite);
    DdNode *infinite = hold(DD_And(dd, ref(g->reach), DD_Not(dd, ref(finite))));
    DdNode *computed =
      hold(DD_And(dd, ref(g->reach), DD_Not(dd, DD_Or(dd, ref(infinite), ref(ends)))));
    DdNode *cost = nullptr, *cost_upper = nullptr;
    int cost_iters = 0;
    capture_file(dd_out,
                 [&]
                 {
                   cost_iters = TW_NondetReachReward(
                     dd, g->trans, g->state_rewards, g->mask, v.rvars, v.num_rvars, v.cvars,
                     v.num_rvars, v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, infinite,
                     computed, roles.min1, roles.min2, cost, cost_upper, 1000000, 2, 1e-6, 1e-6);
                 });
    ASSERT_GT(cost_iters, 0) << at;
    hold(cost);
    hold(cost_upper);
    std::vector<double> cheap, dear;
    const int sparse_cost_iters = sparse_nondet_reach_reward(
      s, at_states(*g, g->state_rewards), set_of(*g, infinite), set_of(*g, computed), roles.min1,
      roles.min2, cheap, dear, 1000000, 2, 1e-6, 1e-6, 1e-15, false);
    EXPECT_NEAR(sparse_cost_iters, cost_iters, 0.02 * cost_iters) << at;

    const std::vector<long double> exact = exact_value(roles, false),
                                   exact_cost = exact_value(roles, true);
    const std::vector<double> mtbdd_ends[] = {at_states(*g, sol), at_states(*g, upper)},
                              mtbdd_costs[] = {at_states(*g, cost), at_states(*g, cost_upper)};
    for(std::size_t i = 0; i < 5; i++)
    {
      // The test from above allows each step the rounding of the leaf
      // rule (4e-15): where a chain converges at a rate q, an iterate that
      // the leaf rule stopped may pass it up to about 4e-15 q / (1 - q)
      // below the exact value (2e-14 here, in both engines), far below
      // the six digits printed.
      for(const auto &[lower_end, upper_end] :
          {std::pair(low[i], up[i]), std::pair(mtbdd_ends[0][i], mtbdd_ends[1][i])})
      {
        EXPECT_LE(lower_end, exact[i]) << i << " " << at;
        EXPECT_GE(upper_end, exact[i] - 1e-12) << i << " " << at;
        EXPECT_LT(upper_end - lower_end, 1e-6) << i << " " << at;
      }
      EXPECT_NEAR(low[i], mtbdd_ends[0][i], 1e-12) << i << " " << at;
      for(const auto &[lower_end, upper_end] :
          {std::pair(cheap[i], dear[i]), std::pair(mtbdd_costs[0][i], mtbdd_costs[1][i])})
        if(exact_cost[i] == HUGE_VALL)
        {
          EXPECT_EQ(lower_end, inf) << i << " " << at;
          EXPECT_EQ(upper_end, inf) << i << " " << at;
        }
        else
        {
          EXPECT_LE(lower_end, exact_cost[i] * (1 + 1e-15)) << i << " " << at;
          EXPECT_GE(upper_end, exact_cost[i] * (1 - 1e-12)) << i << " " << at;
          EXPECT_LT(upper_end - lower_end, 1e-6 * std::max(1.0L, exact_cost[i])) << i << " " << at;
        }
    }
  }
}

// Values far below the leaves' epsilon of 1e-15: 0 reaches 1 with 1e-9, 1
// reaches 2 with 1e-9 and goes back to 0 with 1/2, and 2 reaches the
// target 3 with 2^-60; everything else falls into the sink 4.  So x2 =
// 2^-60, x1 = 1e-9 x2 / (1 - 1e-9 / 2) and x0 = 1e-9 x1 (about 8.7e-28 and
// 8.7e-37).  Both engines give the same intervals, each of them around the
// value and narrow relative to it, also with the narrowing of the sparse
// engine; an absolute leaf rule made the first two states 0.
TEST_F(sparse_engines_testt, TinyValuesAreKeptByBothEngines)
{
  auto g = make_game(1, 1, 3, 0);
  const double p = 1e-9, q = std::ldexp(1.0, -60);
  const std::uint64_t goal = 3, lost = 4;
  std::vector<movet> list = {{0, 0, 0, 1, p},       {0, 0, 0, lost, 1 - p},   {1, 0, 0, 2, p},
                             {1, 0, 0, 0, 0.5},     {1, 0, 0, lost, 0.5 - p}, {2, 0, 0, goal, q},
                             {2, 0, 0, lost, 1 - q}};
  absorbing(*g, list, {goal, lost});
  g->trans = moves(*g, list);
  g->init = states(*g, {0});
  g->state_rewards = states(*g, {0, 1, 2});
  g->do_reachability();
  const long double x2 = q, x1 = (long double)p * x2 / (1 - (long double)p / 2),
                    x0 = (long double)p * x1;
  const long double exact[] = {x0, x1, x2};

  const sparse_gamet s = *sparse_game_of(*g, velmira::limitst().sparse_game_transitions);
  DdNode *yes = hold(states(*g, {goal}));
  for(rolest roles : {rolest{false, false}, rolest{true, true}})
  {
    DdNode *sol = nullptr, *upper = nullptr;
    ASSERT_GT(mtbdd_until(*g, yes, roles, sol, upper), 0);
    const std::vector<double> mtbdd_low = at_states(*g, sol), mtbdd_up = at_states(*g, upper);
    for(bool narrowing : {false, true})
    {
      std::vector<double> low, up;
      ASSERT_GT(sparse_nondet_until(s, set_of(*g, yes), std::vector<char>(s.num_states, 1),
                                    roles.min1, roles.min2, low, up, 1000000, 2, 1e-6, 1e-6, 1e-15,
                                    narrowing),
                0);
      for(std::size_t i = 0; i < 3; i++)
      {
        const std::string at = std::to_string(i) + " " + std::to_string(narrowing);
        for(const auto &[lower_end, upper_end] :
            {std::pair(low[i], up[i]), std::pair(mtbdd_low[i], mtbdd_up[i])})
        {
          EXPECT_LE(lower_end, exact[i] * (1 + 1e-14L)) << at;
          EXPECT_GE(upper_end, exact[i] * (1 - 1e-14L)) << at;
          EXPECT_LE(upper_end - lower_end, 1e-9L * exact[i]) << at;
        }
        EXPECT_NEAR(low[i], mtbdd_low[i], 1e-12 * exact[i]) << at;
      }
    }
  }
}

TEST_F(sparse_engines_testt, NoIntervalWithinTooFewIterations)
{
  auto g = chain(3);
  const sparse_gamet s = *sparse_game_of(*g, velmira::limitst().sparse_game_transitions);
  std::vector<char> yes(8, 0), maybe(8, 1);
  yes[target] = 1;
  std::vector<double> low{7}, up{7};
  EXPECT_EQ(
    sparse_nondet_until(s, yes, maybe, false, false, low, up, 20, 2, 1e-6, 1e-6, 1e-15, false), 0);
  EXPECT_TRUE(low.empty());
  EXPECT_TRUE(up.empty());
  EXPECT_EQ(
    sparse_nondet_until(s, yes, maybe, false, false, low, up, 0, 2, 1e-6, 1e-6, 1e-15, false), 0);
}

TEST_F(sparse_engines_testt, RefusedCandidatesTryTheNarrowing)
{
  // A loose tolerance stops the iteration from below far under the value:
  // its candidates are refused, and the narrowing, given the iterate and
  // the trivial upper end (1 where iterated), is tried as the interval.
  auto g = chain(3);
  const sparse_gamet s = *sparse_game_of(*g, velmira::limitst().sparse_game_transitions);
  std::vector<char> yes(8, 0), maybe(8, 1);
  yes[target] = 1;
  const std::vector<long double> exact = exact_value({true, false}, false);
  sparse_until_operatort ops(s, yes, maybe, true, false, 1e-15);
  int calls = 0;
  ops.narrowing = [&](std::vector<double> &lower, std::vector<double> &upper)
  {
    calls++;
    EXPECT_EQ(upper, std::vector<double>(8, 1));
    for(std::size_t i = 0; i < 5; i++)
    {
      EXPECT_LE(lower[i], exact[i]);
      lower[i] = std::nextafter(double(exact[i]), 0.0);
      upper[i] = std::nextafter(double(exact[i]), 1.0);
    }
    upper[sink] = upper[trap] = 0;
    return true;
  };
  std::optional<std::vector<double>> low, up;
  EXPECT_GT(tw_support::certified_iteration(ops, ops.start(), 1000000, 2, 0.5, 1e-6, low, up), 0);
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(low && up);
  for(std::size_t i = 0; i < 5; i++)
  {
    EXPECT_EQ((*low)[i], std::nextafter(double(exact[i]), 0.0));
    EXPECT_EQ((*up)[i], std::nextafter(double(exact[i]), 1.0));
  }
  // a narrowing that leaves the trivial end gives no interval there: the
  // iteration goes on to its own certificate
  ops.narrowing = [&](std::vector<double> &, std::vector<double> &)
  {
    calls++;
    return false;
  };
  EXPECT_GT(tw_support::certified_iteration(ops, ops.start(), 1000000, 2, 0.5, 1e-6, low, up), 0);
  EXPECT_GT(calls, 1);
  for(std::size_t i = 0; i < 5; i++)
  {
    EXPECT_LE((*low)[i], exact[i]);
    EXPECT_GE((*up)[i], exact[i] - 1e-12);
    EXPECT_LT((*up)[i] - (*low)[i], 1e-6);
  }
}

namespace
{
// A walk on 0, 1, 2 whose steps a 32-bit nondeterministic choice decides,
// as the converter builds it: at each walk state player 1's choice 0 lets
// player 2 pick, by encoding 0, a fair step (up or down) and, by any other
// of its 2^32 encodings, a jump (up two 0.3, down 0.7); at state 1 player
// 1 may also leave (choice 1: the target 0.4, the sink 0.6).  Up from 2
// (or two up from 1) is the target 3, down from 0 the sink 4; both are
// absorbing.  Moves without the choice have player-2 encoding 0 only.
class wide_choice_testt: public sparse_engines_testt
{
protected:
  std::unique_ptr<game> walk()
  {
    auto g = make_game(1, 32, 3, 0);
    const game_variablest &v = g->vars;
    auto at = [&](std::uint64_t state) { return std::min<std::uint64_t>(state, 3); };
    std::vector<movet> fixed;
    DdNode *jumps = DD_Constant(dd, 0);
    for(std::uint64_t i = 0; i < 3; i++)
    {
      const std::uint64_t down = i == 0 ? 4 : i - 1;
      fixed.push_back({i, 0, 0, at(i + 1), 0.5});
      fixed.push_back({i, 0, 0, down, 0.5});
      // the jump, at every encoding but 0: moves under choice 0, 0 over
      // rows and columns, made wide over player 2's bits
      DdNode *jump = moves(*g, {{i, 0, 0, at(i + 2), 0.3}, {i, 0, 0, down, 0.7}});
      jump = DD_MaxAbstract(dd, jump, v.ndvars2, v.num_ndvars2);
      jump = DD_Apply(dd, APPLY_TIMES, jump, DD_Not(dd, number(v.ndvars2, v.num_ndvars2, 0)));
      jumps = DD_Apply(dd, APPLY_PLUS, jumps, jump);
    }
    fixed.push_back({1, 1, 0, 3, 0.4});
    fixed.push_back({1, 1, 0, 4, 0.6});
    fixed.push_back({3, 0, 0, 3, 1});
    fixed.push_back({4, 0, 0, 4, 1});
    g->trans = DD_Apply(dd, APPLY_PLUS, moves(*g, fixed), jumps);
    g->init = states(*g, {1});
    g->do_reachability();
    return g;
  }
};
} // namespace

TEST_F(wide_choice_testt, SparseEnginesGiveTheIntervalsOfTheMtbddEngines)
{
  auto g = walk();
  // 2^32 player-2 encodings at each walk state, two distributions
  std::optional<sparse_gamet> s = sparse_game_of(*g, velmira::limitst().sparse_game_transitions);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->num_states, 5);
  for(int i = 0; i < 5; i++)
  {
    const int a = s->state_p1[std::size_t(i)];
    ASSERT_EQ(s->state_p1[std::size_t(i) + 1] - a, i == 1 ? 2 : 1) << i;
    EXPECT_EQ(s->p1_p2[std::size_t(a) + 1] - s->p1_p2[std::size_t(a)], i < 3 ? 2 : 1) << i;
  }
  EXPECT_EQ(s->num_entries(), 3 * 4 + 2 + 2);

  DdNode *goal = hold(states(*g, {3}));
  const std::vector<char> reach(5, 1);
  for(rolest roles : all_roles)
  {
    const std::string at = std::to_string(roles.min1) + std::to_string(roles.min2);
    DdNode *yes = nullptr;
    const int steps = mtbdd_prob1(*g, goal, roles, yes);
    std::vector<char> yes_set;
    EXPECT_EQ(sparse_prob1(*s, reach, set_of(*g, goal), roles.min1, roles.min2, false, yes_set),
              steps)
      << at;
    EXPECT_EQ(yes_set, set_of(*g, yes)) << at;

    DdNode *sol = nullptr, *upper = nullptr;
    const int iters = mtbdd_until(*g, yes, roles, sol, upper);
    ASSERT_GT(iters, 0) << at;
    const std::vector<double> mtbdd_low = at_states(*g, sol), mtbdd_up = at_states(*g, upper);
    // step for step without the narrowing; with it (by default) within
    // the same interval's width
    for(bool narrowing : {false, true})
    {
      std::vector<double> low, up;
      const int sparse_iters = sparse_nondet_until(*s, yes_set, reach, roles.min1, roles.min2, low,
                                                   up, 1000000, 2, 1e-6, 1e-6, 1e-15, narrowing);
      ASSERT_GT(sparse_iters, 0) << at << narrowing;
      if(!narrowing)
      {
        EXPECT_NEAR(sparse_iters, iters, 0.02 * iters) << at;
      }
      for(std::size_t i = 0; i < 5; i++)
      {
        if(!narrowing)
        {
          EXPECT_NEAR(low[i], mtbdd_low[i], 1e-12) << i << " " << at;
        }
        // the two intervals meet (an upper end may lie up to a few 1e-15
        // below the value, see CertifiedIntervalsContainTheExactValues)
        EXPECT_LE(low[i], up[i]) << i << " " << at << narrowing;
        EXPECT_LE(low[i], mtbdd_up[i] + 1e-12) << i << " " << at << narrowing;
        EXPECT_GE(up[i], mtbdd_low[i] - 1e-12) << i << " " << at << narrowing;
        EXPECT_LT(up[i] - low[i], 1e-6) << i << " " << at << narrowing;
      }
    }
  }
}
