// Narrowing the intervals of small explicit games by the solution of a
// strategy pair's chain: hand-built games with closed-form values (slow and
// fast exits, choices of both players, end components, costs with an
// infinite state), and random small games whose values are computed
// exactly, in fractions, over all strategy pairs.
#include <gamechecker/sparse_engines.h>
#include <gamechecker/sparse_exact.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace
{
const double inf = HUGE_VAL;

// successor and probability
using distributiont = std::vector<std::pair<int, double>>;
// a player-1 choice: its player-2 choices
using choicet = std::vector<distributiont>;
// a state: its player-1 choices
using statet = std::vector<choicet>;

// Five states, of which 0 to 2 have one or two player-1 choices of one or
// two player-2 choices each, moving in eighths to up to three successors
// that `target` draws; 3 and 4 have none.
template<typename targett> std::vector<statet> random_states(std::mt19937 &rng, targett target)
{
  std::vector<statet> states(5);
  for(int s = 0; s < 3; s++)
  {
    const int k1 = 1 + int(rng() % 2);
    for(int a = 0; a < k1; a++)
    {
      choicet choice;
      const int k2 = 1 + int(rng() % 2);
      for(int b = 0; b < k2; b++)
      {
        distributiont d;
        int left = 8;
        while(left > 0)
        {
          const int part = d.size() == 2 ? left : 1 + int(rng() % unsigned(left));
          d.emplace_back(target(), part / 8.0);
          left -= part;
        }
        choice.push_back(d);
      }
      states[std::size_t(s)].push_back(choice);
    }
  }
  return states;
}

sparse_gamet make_game(const std::vector<statet> &states)
{
  sparse_gamet g;
  g.num_states = int(states.size());
  g.state_p1.push_back(0);
  g.p1_p2.push_back(0);
  g.p2_entry.push_back(0);
  for(const statet &s : states)
  {
    for(const choicet &a : s)
    {
      for(const distributiont &b : a)
      {
        for(const auto &[t, p] : b)
        {
          g.column.push_back(t);
          g.value.push_back(p);
        }
        g.p2_entry.push_back(g.num_entries());
      }
      g.p1_p2.push_back(g.num_p2());
    }
    g.state_p1.push_back(g.num_p1());
  }
  return g;
}

// a state of one choice of each player
statet chain(const distributiont &d)
{
  return {{d}};
}

// lower <= a / b <= upper for the exact quotient (b > 0), by the sign of
// v b - a (exact by fma), and the two less than `width` apart.
void expect_around(double lower, double upper, double a, double b, double width)
{
  EXPECT_LE(std::fma(lower, b, -a), 0) << lower;
  EXPECT_GE(std::fma(upper, b, -a), 0) << upper;
  EXPECT_LT(upper - lower, width) << lower << " " << upper;
}

struct rolest
{
  bool min1, min2;
};

// The loop left with probability 1e-5 a step, then a fair coin: state 0
// loops, state 1 tosses to yes (2) or no (3).
const double exit_rate = 0.00001, stay_rate = 1 - exit_rate;
const std::vector<statet> slow_exit = {
  chain({{0, stay_rate}, {1, exit_rate}}), chain({{2, 0.5}, {3, 0.5}}), {}, {}};
const std::vector<char> slow_yes = {0, 0, 1, 0}, slow_maybe = {1, 1, 0, 0};

TEST(sparse_exact_testt, SlowExitGetsANarrowIntervalAroundItsValue)
{
  const sparse_gamet g = make_game(slow_exit);
  // what value iteration leaves after many steps: certified, but wide
  std::vector<double> lower = {0.45, 0.5, 1, 0}, upper = {1, 0.5, 1, 0};
  EXPECT_TRUE(sparse_until_tighten(g, slow_yes, slow_maybe, false, false, lower, upper));
  // the value of state 0: 0.5 exit / (1 - stay), 1 - stay exact in doubles
  const double a = 0.5 * exit_rate, b = 1 - stay_rate;
  expect_around(lower[0], upper[0], a, b, 1e-9);
  EXPECT_EQ(lower[1], 0.5);
  EXPECT_EQ(upper[1], 0.5);
  // the fixed states stay as they were
  EXPECT_EQ(lower[2], 1);
  EXPECT_EQ(upper[3], 0);
}

// As the driver has it: maybe holds every reachable state, and the end
// states loop.  The no state (3) has value 0 exactly and is no end
// component that the lower end must fear.
TEST(sparse_exact_testt, StatesThatCannotReachYesAreZero)
{
  std::vector<statet> states = slow_exit;
  states[2] = chain({{2, 1}});
  states[3] = chain({{3, 1}});
  const sparse_gamet g = make_game(states);
  std::vector<double> lower = {0.45, 0.4, 1, 0}, upper = {1, 1, 1, 0.5};
  EXPECT_TRUE(sparse_until_tighten(g, slow_yes, {1, 1, 1, 1}, true, true, lower, upper));
  const double a = 0.5 * exit_rate, b = 1 - stay_rate;
  expect_around(lower[0], upper[0], a, b, 1e-9);
  EXPECT_EQ(lower[1], 0.5);
  EXPECT_EQ(upper[3], 0);
  // A minimiser that can stay for ever has value 0 there, and the state
  // through which it may leave is no longer in an end component: state 0
  // stays or moves to state 1, which returns with 1/2 and reaches yes (2)
  // and no (3) with 1/4 each; 0 and 1/4 exactly.
  const sparse_gamet h =
    make_game({{{{{1, 1}}}, {{{0, 1}}}}, chain({{0, 0.5}, {2, 0.25}, {3, 0.25}}), {}, {}});
  lower = {0, 0, 1, 0};
  upper = {1, 1, 1, 0};
  EXPECT_TRUE(sparse_until_tighten(h, {0, 0, 1, 0}, {1, 1, 0, 0}, true, false, lower, upper));
  EXPECT_EQ(lower, (std::vector<double>{0, 0.25, 1, 0}));
  EXPECT_EQ(upper, (std::vector<double>{0, 0.25, 1, 0}));
}

// The sparse value iteration with its narrowing, on loops left with 1e-4
// and 1e-5 a step: the first converges and is narrowed, the second reaches
// no certificate within the limit and is closed by the narrowing alone;
// both ends contain the value, and no later step takes the upper end below
// it (the leaf rule stops an iterate this close to the value, and a step
// that moves it by less than the rule's margin is no certificate).
TEST(sparse_exact_testt, TheSparseEnginesKeepTheNarrowedEndsSound)
{
  for(const double rate : {0.0001, 0.00001})
  {
    SCOPED_TRACE(rate);
    const double stay = 1 - rate;
    const sparse_gamet g = make_game({chain({{0, stay}, {1, rate}}), chain({{2, 0.5}, {3, 0.5}}),
                                      chain({{2, 1}}), chain({{3, 1}})});
    std::vector<double> lower, upper;
    EXPECT_GT(sparse_nondet_until(g, slow_yes, {1, 1, 1, 1}, false, false, lower, upper, 1000000, 2,
                                  1e-6, 1e-6, 1e-15, true),
              0);
    ASSERT_EQ(upper.size(), 4u);
    const double a = 0.5 * rate, b = 1 - stay;
    expect_around(lower[0], upper[0], a, b, 1e-9);
  }
}

// An upper end given below the value, as the value iterations' test with
// its margin accepts one (a value below 1e-15 as 0, a slow chain's end a
// little low), is not kept where the chain's solution certifies one: two
// tosses of 1e-8 both coming up (1e-16), and the slow loop's end 1e-12
// below its value.
TEST(sparse_exact_testt, UpperEndsThatOneStepRefutesGiveWay)
{
  {
    const double p = 1e-8;
    const sparse_gamet g =
      make_game({chain({{1, p}, {3, 1 - p}}), chain({{2, p}, {3, 1 - p}}), {}, {}});
    std::vector<double> lower = {0, 0, 1, 0}, upper = {0, p, 1, 0};
    EXPECT_TRUE(sparse_until_tighten(g, {0, 0, 1, 0}, {1, 1, 0, 0}, false, false, lower, upper));
    EXPECT_LE(std::fma(p, p, -upper[0]), 0) << upper[0];
    EXPECT_GE(std::fma(p, p, -lower[0]), 0) << lower[0];
  }
  const sparse_gamet g = make_game(slow_exit);
  const double a = 0.5 * exit_rate, b = 1 - stay_rate;
  std::vector<double> lower = {0.45, 0.5, 1, 0}, upper = {a / b - 1e-12, 0.5, 1, 0};
  EXPECT_TRUE(sparse_until_tighten(g, slow_yes, slow_maybe, false, false, lower, upper));
  expect_around(lower[0], upper[0], a, b, 1e-9);
}

// Dyadic values come out exactly at both ends: a loop of 1/2 left to yes
// and no with 1/4 each (1/2), and the coupon collector of two (one step to
// the first coupon, then 1/2 a step for the second: 1 + 2 = 3).
TEST(sparse_exact_testt, DyadicValuesAreExactAtBothEnds)
{
  {
    const sparse_gamet g = make_game({chain({{0, 0.5}, {1, 0.25}, {2, 0.25}}), {}, {}});
    std::vector<double> lower = {0.4999999, 1, 0}, upper = {0.5000001, 1, 0};
    EXPECT_TRUE(sparse_until_tighten(g, {0, 1, 0}, {1, 0, 0}, true, true, lower, upper));
    EXPECT_EQ(lower[0], 0.5);
    EXPECT_EQ(upper[0], 0.5);
  }
  {
    const sparse_gamet g = make_game({chain({{1, 1}}), chain({{1, 0.5}, {2, 0.5}}), {}});
    std::vector<double> lower = {2.99999, 1.99999, 0}, upper = {3.00001, 2, 0};
    EXPECT_TRUE(
      sparse_reward_tighten(g, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, true, true, lower, upper));
    EXPECT_EQ(lower, (std::vector<double>{3, 2, 0}));
    EXPECT_EQ(upper, (std::vector<double>{3, 2, 0}));
    // nothing left to narrow
    EXPECT_FALSE(
      sparse_reward_tighten(g, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, true, true, lower, upper));
  }
  // States 0 and 1 (in either numbering) form one block whose elimination
  // interchanges rows: 0 stays with 3/4 and moves to 1, 1 returns to 0 or
  // goes to 2, a fair coin between yes (3) and no (4); 1/2 everywhere.
  for(const bool swapped : {false, true})
  {
    SCOPED_TRACE(swapped);
    const int a = swapped ? 1 : 0, b = swapped ? 0 : 1;
    std::vector<statet> states(5);
    states[std::size_t(a)] = chain({{a, 0.75}, {b, 0.25}});
    states[std::size_t(b)] = chain({{a, 0.5}, {2, 0.5}});
    states[2] = chain({{3, 0.5}, {4, 0.5}});
    const sparse_gamet g = make_game(states);
    std::vector<double> lower = {0, 0, 0, 1, 0}, upper = {1, 1, 1, 1, 0};
    EXPECT_TRUE(
      sparse_until_tighten(g, {0, 0, 0, 1, 0}, {1, 1, 1, 0, 0}, true, true, lower, upper));
    EXPECT_EQ(lower, (std::vector<double>{0.5, 0.5, 0.5, 1, 0}));
    EXPECT_EQ(upper, (std::vector<double>{0.5, 0.5, 0.5, 1, 0}));
  }
  {
    // a fair walk on 0..8 reaches 8 from i with i/8
    std::vector<statet> walk(9);
    for(int i = 1; i < 8; i++)
      walk[std::size_t(i)] = chain({{i - 1, 0.5}, {i + 1, 0.5}});
    const sparse_gamet g = make_game(walk);
    std::vector<char> yes(9, 0), maybe(9, 1);
    yes[8] = 1;
    maybe[0] = maybe[8] = 0;
    std::vector<double> lower(9, 0), upper(9, 1);
    upper[0] = 0;
    lower[8] = 1;
    EXPECT_TRUE(sparse_until_tighten(g, yes, maybe, false, false, lower, upper));
    for(int i = 1; i < 8; i++)
    {
      EXPECT_EQ(lower[std::size_t(i)], i / 8.0) << i;
      EXPECT_EQ(upper[std::size_t(i)], i / 8.0) << i;
    }
  }
}

// State 0 chooses (player 1) between the slow loop and fast exits, the
// loop's choice letting player 2 take a fast exit of 0.3 instead; the other
// player-1 choice exits with 0.4.
TEST(sparse_exact_testt, ChoicesOfBothPlayersBetweenSlowAndFastExits)
{
  const sparse_gamet g =
    make_game({{{{{0, stay_rate}, {1, exit_rate}}, {{2, 0.3}, {3, 0.7}}}, {{{2, 0.4}, {3, 0.6}}}},
               chain({{2, 0.5}, {3, 0.5}}),
               {},
               {}});
  const double slow = -1; // the slow loop's value, checked by its quotient
  const struct
  {
    rolest roles;
    double value;
  } cases[] = {
    {{false, false}, slow}, {{false, true}, 0.4}, {{true, false}, 0.4}, {{true, true}, 0.3}};
  for(const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.roles.min1 << c.roles.min2);
    std::vector<double> lower = {0, 0, 1, 0}, upper = {1, 1, 1, 0};
    EXPECT_TRUE(
      sparse_until_tighten(g, slow_yes, slow_maybe, c.roles.min1, c.roles.min2, lower, upper));
    if(c.value == slow)
    {
      const double a = 0.5 * exit_rate, b = 1 - stay_rate;
      expect_around(lower[0], upper[0], a, b, 1e-9);
    }
    else
    {
      EXPECT_EQ(lower[0], c.value);
      EXPECT_EQ(upper[0], c.value);
    }
  }
}

// In an end component the operator has more than one fixed point, and a
// vector that one step maps to at least itself need not lie below the
// value.  Player 1 maximises, player 2 minimises: state 0 moves to state 1
// or stays for ever; at state 1 player 2 chooses state 2 (yes with 1/2) or
// state 3 (yes with 1/4).  The values are 1/4 at states 0 and 1.  From
// lower 0 player 2's choices tie and the first, state 2, is taken; its
// chain's values, (1/2, 1/2, 1/2, 1/4), fail at state 1, and with state 1
// at 0 state 0 would still map 1/2 to at least itself by staying.  A
// lower end is checked with the maximiser's choices fixed, where the
// minimiser reaches no end component: with state 0 moving on, its 1/4
// passes once player 2's choice is improved; staying, state 0 is left
// alone.
TEST(sparse_exact_testt, AnEndComponentInMaybeNeverRaisesLower)
{
  const sparse_gamet g = make_game({{{{{1, 1}}}, {{{0, 1}}}},
                                    {{{{2, 1}}, {{3, 1}}}},
                                    chain({{4, 0.5}, {5, 0.5}}),
                                    chain({{4, 0.25}, {5, 0.75}}),
                                    {},
                                    {}});
  std::vector<double> lower = {0, 0, 0, 0, 1, 0}, upper = {1, 1, 1, 1, 1, 0};
  EXPECT_TRUE(
    sparse_until_tighten(g, {0, 0, 0, 0, 1, 0}, {1, 1, 1, 1, 0, 0}, false, true, lower, upper));
  EXPECT_EQ(lower[0], 0.25);
  EXPECT_EQ(lower[1], 0.25);
  // the upper ends need no uniqueness
  EXPECT_EQ(upper[0], 0.25);
  EXPECT_EQ(upper[1], 0.25);
  // Roles swapped: player 1 minimises at state 0, moving to state 1 or to
  // state 2 (yes with 1/2); at state 1 player 2 maximises, back to state 0
  // or to state 3 (yes with 1/10).  Moving back and forth never reaches
  // yes, so player 2 takes state 3: 1/10 at states 0 and 1.  Player 2's
  // choices tie at the lower ends given and it moves back; player 1 takes
  // state 2 by the upper ends.  That chain's 1/2 at states 0 and 1 maps to
  // at least itself (with player 2 kept to moving back, too), but with
  // player 2 moving back, 0 and 1 are an end component of player 1: the
  // candidate is not taken.
  const sparse_gamet h = make_game({{{{{1, 1}}}, {{{2, 1}}}},
                                    {{{{0, 1}}, {{3, 1}}}},
                                    chain({{4, 0.5}, {5, 0.5}}),
                                    chain({{4, 0.1}, {5, 0.9}}),
                                    {},
                                    {}});
  lower = {0.05, 0.05, 0.5, 0.05, 1, 0};
  upper = {1, 1, 0.5, 0.1, 1, 0};
  sparse_until_tighten(h, {0, 0, 0, 0, 1, 0}, {1, 1, 1, 1, 0, 0}, true, false, lower, upper);
  for(int s : {0, 1})
  {
    EXPECT_LE(lower[std::size_t(s)], 0.1) << s;
    EXPECT_GE(upper[std::size_t(s)], 0.1) << s;
  }
}

// A candidate that is no pre-fixed point is refused: with lower 0 at state
// 0, both of the maximiser's choices tie and the first, the worse (to
// state 1, 1/4), is taken; its chain's value 1/4 at state 0 lies below the
// value 1/2 (through state 2) and must not become the upper end.  The
// improved strategy then gives the value at both ends.
TEST(sparse_exact_testt, ACandidateThatIsNoPreFixedPointIsRefused)
{
  const sparse_gamet g = make_game(
    {{{{{1, 1}}}, {{{2, 1}}}}, chain({{3, 0.25}, {4, 0.75}}), chain({{3, 0.5}, {4, 0.5}}), {}, {}});
  std::vector<double> lower = {0, 0.25, 0.25, 1, 0}, upper = {1, 0.25, 1, 1, 0};
  EXPECT_TRUE(
    sparse_until_tighten(g, {0, 0, 0, 1, 0}, {1, 1, 1, 0, 0}, false, false, lower, upper));
  EXPECT_EQ(lower[0], 0.5);
  EXPECT_EQ(upper[0], 0.5);
  EXPECT_EQ(upper[2], 0.5);
}

// Expected costs of one per step: geometric waits of 1/p, and a state whose
// cost is infinite (state 2 of inf reached with 1/2) beside a choice of the
// goal at cost 2 (state 1: player 1 chooses between state 2 and the goal
// through a paying step).
TEST(sparse_exact_testt, CostsOfGeometricWaitsAndAnInfiniteState)
{
  for(const double p : {0.25, 0.002})
  {
    SCOPED_TRACE(p);
    const double stay = 1 - p;
    const sparse_gamet g = make_game({chain({{0, stay}, {1, p}}), {}});
    std::vector<double> lower = {0.9 / p, 0}, upper = {inf, 0};
    EXPECT_TRUE(sparse_reward_tighten(g, {1, 0}, {0, 0}, {1, 0}, true, false, lower, upper));
    // the value 1 / (1 - stay), 1 - stay exact
    expect_around(lower[0], upper[0], 1, 1 - stay, 1e-9 * upper[0]);
    if(p == 0.25)
    {
      EXPECT_EQ(lower[0], 4);
      EXPECT_EQ(upper[0], 4);
    }
  }
  // 0: to the infinite state 2 or the goal 3 with 1/2 each; 1: to 0, or
  // to 4 which pays once more before the goal
  const sparse_gamet g =
    make_game({chain({{2, 0.5}, {3, 0.5}}), {{{{0, 1}}}, {{{4, 1}}}}, {}, {}, chain({{3, 1}})});
  const std::vector<double> reward = {1, 1, 0, 0, 1};
  const std::vector<char> infinite = {0, 0, 1, 0, 0}, maybe = {1, 1, 0, 0, 1};
  for(const bool min1 : {true, false})
  {
    SCOPED_TRACE(min1);
    std::vector<double> lower = {0, 0, inf, 0, 0}, upper = {inf, inf, inf, 0, inf};
    sparse_reward_tighten(g, reward, infinite, maybe, min1, false, lower, upper);
    EXPECT_EQ(upper[0], inf);
    EXPECT_EQ(upper[1], min1 ? 2 : inf);
    if(min1)
    {
      EXPECT_EQ(lower[1], 2);
    }
    EXPECT_EQ(lower[4], 1);
    EXPECT_EQ(upper[4], 1);
  }
}

// Fractions for the exact values of the random games.
struct fractiont
{
  __int128 num = 0, den = 1;
};

fractiont reduce(__int128 n, __int128 d)
{
  if(d < 0)
    n = -n, d = -d;
  __int128 a = n < 0 ? -n : n, b = d;
  while(b != 0)
    a = std::exchange(b, a % b);
  return a == 0 ? fractiont{0, 1} : fractiont{n / a, d / a};
}

fractiont operator-(fractiont a, fractiont b)
{
  return reduce(a.num * b.den - b.num * a.den, a.den * b.den);
}
fractiont operator*(fractiont a, fractiont b)
{
  return reduce(a.num * b.num, a.den * b.den);
}
fractiont operator/(fractiont a, fractiont b)
{
  return reduce(a.num * b.den, a.den * b.num);
}

fractiont operator+(fractiont a, fractiont b)
{
  return reduce(a.num * b.den + b.num * a.den, a.den * b.den);
}

// v against f (f >= 0, den below 2^40), exactly: negative for v < f, 0
// for v = f, positive for v > f.  A positive f of these games is above
// 2^-40.
int compare(double v, fractiont f)
{
  if(v == inf)
    return 1;
  if(v == 0 || v < 0x1p-40)
    return f.num == 0 ? (v > 0) : -1;
  int e = 0;
  const double mantissa = std::frexp(v, &e);
  // v = m 2^(e - 53), m an integer
  const __int128 m = __int128(std::ldexp(mantissa, 53));
  e -= 53;
  const __int128 left = e >= 0 ? (m << e) * f.den : m * f.den;
  const __int128 right = e >= 0 ? f.num : f.num << -e;
  return left < right ? -1 : left > right ? 1 : 0;
}

// An exact value, plus infinity as den 0.
struct exactt
{
  bool infinite = false;
  fractiont value;
};

bool better(const exactt &a, const exactt &b, bool minimise)
{
  if(a.infinite || b.infinite)
    return minimise ? !a.infinite && b.infinite : a.infinite && !b.infinite;
  const __int128 l = a.value.num * b.value.den, r = b.value.num * a.value.den;
  return minimise ? l < r : l > r;
}

// The chain's exact values: reachability of the fixed states of value 1,
// or costs until the fixed states of value 0 (inf as infinity), by
// Gauss-Jordan elimination in fractions.
std::vector<exactt> chain_values(const sparse_gamet &g, const std::vector<int> &combination,
                                 const std::vector<double> &fixed,
                                 const std::vector<char> &computed,
                                 const std::vector<double> *reward)
{
  const int n = g.num_states;
  // which states reach a target in the chain (costs: only through states
  // that reach the goal with probability 1)
  auto reach = [&](const std::vector<char> &seeds)
  {
    std::vector<char> r(seeds);
    for(bool grew = true; grew;)
    {
      grew = false;
      for(int s = 0; s < n; s++)
        if(computed[std::size_t(s)] && !r[std::size_t(s)])
          for(int e = g.p2_entry[std::size_t(combination[std::size_t(s)])];
              e < g.p2_entry[std::size_t(combination[std::size_t(s)]) + 1]; e++)
            if(r[std::size_t(g.column[std::size_t(e)])])
              r[std::size_t(s)] = grew = true;
    }
    return r;
  };
  std::vector<char> solved(std::size_t(n), 0);
  if(reward == nullptr)
  {
    std::vector<char> yes(std::size_t(n), 0);
    for(int s = 0; s < n; s++)
      yes[std::size_t(s)] = !computed[std::size_t(s)] && fixed[std::size_t(s)] == 1;
    solved = reach(yes);
  }
  else
  {
    std::vector<char> goal(std::size_t(n), 0), bad(std::size_t(n), 0);
    for(int s = 0; s < n; s++)
      goal[std::size_t(s)] = !computed[std::size_t(s)] && fixed[std::size_t(s)] == 0;
    const std::vector<char> to_goal = reach(goal);
    for(int s = 0; s < n; s++)
      bad[std::size_t(s)] = !to_goal[std::size_t(s)];
    const std::vector<char> doomed = reach(bad);
    for(int s = 0; s < n; s++)
      solved[std::size_t(s)] = !doomed[std::size_t(s)];
  }
  std::vector<int> index(std::size_t(n), -1), states;
  for(int s = 0; s < n; s++)
    if(computed[std::size_t(s)] && solved[std::size_t(s)])
    {
      index[std::size_t(s)] = int(states.size());
      states.push_back(s);
    }
  const int k = int(states.size());
  std::vector<std::vector<fractiont>> m(std::size_t(k), std::vector<fractiont>(std::size_t(k) + 1));
  for(int i = 0; i < k; i++)
  {
    const int s = states[std::size_t(i)];
    m[std::size_t(i)][std::size_t(i)] = {1, 1};
    if(reward != nullptr)
      m[std::size_t(i)][std::size_t(k)] = reduce(__int128((*reward)[std::size_t(s)]), 1);
    const int b = combination[std::size_t(s)];
    for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
    {
      const int t = g.column[std::size_t(e)];
      const fractiont p = reduce(__int128(g.value[std::size_t(e)] * 8), 8);
      if(index[std::size_t(t)] >= 0)
        m[std::size_t(i)][std::size_t(index[std::size_t(t)])] =
          m[std::size_t(i)][std::size_t(index[std::size_t(t)])] - p;
      else if(reward == nullptr && !computed[std::size_t(t)] && fixed[std::size_t(t)] == 1)
        m[std::size_t(i)][std::size_t(k)] = m[std::size_t(i)][std::size_t(k)] + p;
    }
  }
  for(int c = 0; c < k; c++)
  {
    int p = c;
    while(m[std::size_t(p)][std::size_t(c)].num == 0)
      p++;
    std::swap(m[std::size_t(p)], m[std::size_t(c)]);
    for(int r = 0; r < k; r++)
      if(r != c && m[std::size_t(r)][std::size_t(c)].num != 0)
      {
        const fractiont f = m[std::size_t(r)][std::size_t(c)] / m[std::size_t(c)][std::size_t(c)];
        for(int j = c; j <= k; j++)
          m[std::size_t(r)][std::size_t(j)] =
            m[std::size_t(r)][std::size_t(j)] - f * m[std::size_t(c)][std::size_t(j)];
      }
  }
  std::vector<exactt> v(static_cast<std::size_t>(n));
  for(int s = 0; s < n; s++)
    if(!computed[std::size_t(s)])
    {
      v[std::size_t(s)].infinite = fixed[std::size_t(s)] == inf;
      if(!v[std::size_t(s)].infinite)
        v[std::size_t(s)].value = reduce(__int128(fixed[std::size_t(s)]), 1);
    }
    else if(index[std::size_t(s)] >= 0)
    {
      const int i = index[std::size_t(s)];
      v[std::size_t(s)].value =
        m[std::size_t(i)][std::size_t(k)] / m[std::size_t(i)][std::size_t(i)];
    }
    else
      v[std::size_t(s)].infinite = reward != nullptr;
  return v;
}

// The game's exact values: the players' optimum over all memoryless
// strategy pairs (player 2 answering player 1's choice), which have the
// value of the game in these finite games.
std::vector<exactt> game_values(const sparse_gamet &g, const std::vector<double> &fixed,
                                const std::vector<char> &computed,
                                const std::vector<double> *reward, rolest roles)
{
  const int n = g.num_states;
  std::vector<int> states;
  for(int s = 0; s < n; s++)
    if(computed[std::size_t(s)])
      states.push_back(s);
  std::int64_t count1 = 1, count2 = 1;
  for(int s : states)
  {
    count1 *= g.state_p1[std::size_t(s) + 1] - g.state_p1[std::size_t(s)];
    for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
      count2 *= g.p1_p2[std::size_t(a) + 1] - g.p1_p2[std::size_t(a)];
  }
  std::vector<exactt> outer;
  for(std::int64_t i1 = 0; i1 < count1; i1++)
  {
    std::vector<exactt> inner;
    for(std::int64_t i2 = 0; i2 < count2; i2++)
    {
      std::vector<int> combination(std::size_t(n), 0);
      std::int64_t c1 = i1, c2 = i2;
      for(int s : states)
      {
        const int k1 = g.state_p1[std::size_t(s) + 1] - g.state_p1[std::size_t(s)];
        const int a = g.state_p1[std::size_t(s)] + int(c1 % k1);
        c1 /= k1;
        for(int a2 = g.state_p1[std::size_t(s)]; a2 < g.state_p1[std::size_t(s) + 1]; a2++)
        {
          const int k2 = g.p1_p2[std::size_t(a2) + 1] - g.p1_p2[std::size_t(a2)];
          if(a2 == a)
            combination[std::size_t(s)] = g.p1_p2[std::size_t(a2)] + int(c2 % k2);
          c2 /= k2;
        }
      }
      const std::vector<exactt> v = chain_values(g, combination, fixed, computed, reward);
      if(inner.empty())
        inner = v;
      else
        for(int s : states)
          if(better(v[std::size_t(s)], inner[std::size_t(s)], roles.min2))
            inner[std::size_t(s)] = v[std::size_t(s)];
    }
    if(outer.empty())
      outer = inner;
    else
      for(int s : states)
        if(better(inner[std::size_t(s)], outer[std::size_t(s)], roles.min1))
          outer[std::size_t(s)] = inner[std::size_t(s)];
  }
  return outer;
}

// The double next to f (f >= 0) on the side `up`, at most 1 for a
// probability.
double outward(fractiont f, bool up)
{
  double d = double(f.num) / double(f.den);
  while(up ? compare(d, f) < 0 : compare(d, f) > 0)
    d = std::nextafter(d, up ? inf : 0);
  return d;
}

// Random games of three computed states, a yes (or goal) state, a no (or
// infinite) state, up to two choices of each player and probabilities in
// eighths; both ends must contain the exact value at every state.  Every
// other game starts from lower 0, where all choices tie and the first
// strategies' candidates are often no bounds; the others from intervals
// a thousandth wide around the values, as value iteration leaves them, and
// those close wherever the lower end may rise.
TEST(sparse_exact_testt, RandomGamesKeepTheirValuesInside)
{
  std::mt19937 rng(58);
  int narrowed = 0, closable = 0;
  for(int round = 0; round < 300; round++)
  {
    const bool cost = round % 2 == 1, near = round % 4 >= 2;
    const rolest roles{bool(rng() % 2), bool(rng() % 2)};
    const sparse_gamet g = make_game(random_states(rng, [&] { return int(rng() % 5); }));
    const std::vector<char> computed = {1, 1, 1, 0, 0};
    // probabilities: 3 is yes, 4 no; costs: 3 is the goal, 4 infinite
    const std::vector<double> fixed = {0, 0, 0, cost ? 0.0 : 1.0, cost ? inf : 0.0};
    const std::vector<double> reward = {1, 2, 3, 0, 0};
    const std::vector<exactt> exact =
      game_values(g, fixed, computed, cost ? &reward : nullptr, roles);
    std::vector<double> lower = fixed, upper = fixed;
    for(int s = 0; s < 3; s++)
    {
      const exactt &e = exact[std::size_t(s)];
      upper[std::size_t(s)] = cost ? inf : 1;
      if(near && !e.infinite)
      {
        lower[std::size_t(s)] = outward(e.value * fractiont{1023, 1024}, false);
        upper[std::size_t(s)] =
          std::min(upper[std::size_t(s)], outward(e.value * fractiont{1025, 1024}, true));
      }
    }
    const std::vector<double> given = lower;
    // Near the values the infinite states are known, as the caller's
    // precomputation gives them; from 0 some states of maybe have value
    // plus infinity too.
    std::vector<char> infinite = {0, 0, 0, 0, 1}, maybe = {1, 1, 1, 0, 0};
    for(int s = 0; s < 3 && near; s++)
      if(exact[std::size_t(s)].infinite)
      {
        infinite[std::size_t(s)] = 1;
        maybe[std::size_t(s)] = 0;
        lower[std::size_t(s)] = inf;
      }
    if(cost)
      sparse_reward_tighten(g, reward, infinite, maybe, roles.min1, roles.min2, lower, upper);
    else
      sparse_until_tighten(g, {0, 0, 0, 1, 0}, {1, 1, 1, 0, 0}, roles.min1, roles.min2, lower,
                           upper);
    for(int s = 0; s < 3; s++)
    {
      SCOPED_TRACE(testing::Message() << "round " << round << " state " << s);
      const exactt &e = exact[std::size_t(s)];
      if(e.infinite)
        EXPECT_EQ(upper[std::size_t(s)], inf);
      else
      {
        EXPECT_LE(compare(lower[std::size_t(s)], e.value), 0) << lower[std::size_t(s)];
        EXPECT_GE(compare(upper[std::size_t(s)], e.value), 0) << upper[std::size_t(s)];
      }
      // a lower end that rose shows that the state may be narrowed
      if(near && !e.infinite && lower[std::size_t(s)] > given[std::size_t(s)])
      {
        closable++;
        narrowed +=
          upper[std::size_t(s)] - lower[std::size_t(s)] < 1e-9 * (1 + lower[std::size_t(s)]);
      }
    }
  }
  EXPECT_GT(closable, 100);
  EXPECT_EQ(narrowed, closable);
}
// Chains of 6 to 15 states, half of them staying with 3/4, each moving in
// eighths to up to three states, yes (n) or no (n + 1): blocks of many
// states whose elimination interchanges rows.  Every interval contains the
// exact value and closes.
TEST(sparse_exact_testt, ChainsOfSeveralStatesClose)
{
  std::mt19937 rng(5);
  for(int round = 0; round < 300; round++)
  {
    SCOPED_TRACE(round);
    const int n = 6 + int(rng() % 10);
    std::vector<statet> states(std::size_t(n) + 2);
    for(int s = 0; s < n; s++)
    {
      distributiont d;
      int left = 8;
      if(rng() % 2 != 0)
      {
        d.emplace_back(s, 0.75);
        left = 2;
      }
      while(left > 0)
      {
        const int part = d.size() == 2 ? left : 1 + int(rng() % unsigned(left));
        d.emplace_back(int(rng() % unsigned(n + 2)), part / 8.0);
        left -= part;
      }
      states[std::size_t(s)] = chain(d);
    }
    const sparse_gamet g = make_game(states);
    std::vector<char> computed(std::size_t(n) + 2, 1), yes(std::size_t(n) + 2, 0);
    computed[std::size_t(n)] = computed[std::size_t(n) + 1] = 0;
    yes[std::size_t(n)] = 1;
    std::vector<double> fixed(std::size_t(n) + 2, 0);
    fixed[std::size_t(n)] = 1;
    std::vector<int> combination(std::size_t(n) + 2, 0);
    for(int s = 0; s < n; s++)
      combination[std::size_t(s)] = s;
    const std::vector<exactt> exact = chain_values(g, combination, fixed, computed, nullptr);
    std::vector<double> lower(fixed), upper(fixed);
    for(int s = 0; s < n; s++)
      upper[std::size_t(s)] = 1;
    sparse_until_tighten(g, yes, computed, true, true, lower, upper);
    for(int s = 0; s < n; s++)
    {
      const fractiont &v = exact[std::size_t(s)].value;
      EXPECT_LE(compare(lower[std::size_t(s)], v), 0) << s << " " << lower[std::size_t(s)];
      EXPECT_GE(compare(upper[std::size_t(s)], v), 0) << s << " " << upper[std::size_t(s)];
      EXPECT_LT(upper[std::size_t(s)] - lower[std::size_t(s)], 1e-9) << s;
    }
  }
}
} // namespace

namespace
{
// A ring of 1500 states, each paying 1 and moving on with 1 - 1/1024 or
// to the goal (state 1500) with 1/1024: one strongly connected block
// beyond the dense elimination's size.  Every state costs 1024, the mean
// of a geometric wait, whichever it starts from.
TEST(sparse_exact_testt, ALargeBlockIsSolvedAndCloses)
{
  const int n = 1500;
  const double exit = 1.0 / 1024;
  std::vector<statet> states;
  for(int s = 0; s < n; s++)
    states.push_back(chain({{(s + 1) % n, 1 - exit}, {n, exit}}));
  states.emplace_back();
  const sparse_gamet g = make_game(states);
  std::vector<double> reward(std::size_t(n) + 1, 1), lower(std::size_t(n) + 1, 0),
    upper(std::size_t(n) + 1, inf);
  reward[std::size_t(n)] = 0;
  upper[std::size_t(n)] = 0;
  std::vector<char> infinite(std::size_t(n) + 1, 0), maybe(std::size_t(n) + 1, 1);
  maybe[std::size_t(n)] = 0;
  EXPECT_TRUE(sparse_reward_tighten(g, reward, infinite, maybe, true, false, lower, upper));
  for(int s : {0, 700, n - 1})
    expect_around(lower[std::size_t(s)], upper[std::size_t(s)], 1024, 1, 1e-9);
}

// Expected costs with an end component of the minimiser: at state 0
// (reward 1) player 1 stays or moves to state 1 (reward 1), a fair coin
// between itself and the goal (state 2).  Staying collects the reward for
// ever, so the value is 2 at state 1 and 3 at state 0, and the lower end
// rises there too.  Where the loop costs nothing (state 0 of reward 0),
// the least fixed point, the value that the iteration from below
// approaches, is 0 at state 0: its chain's 2 is a fixed point as well and
// must not become the lower end.
TEST(sparse_exact_testt, EndComponentsOfRewardDoNotStopTheLowerEnd)
{
  const sparse_gamet g = make_game({{{{{0, 1}}}, {{{1, 1}}}}, chain({{1, 0.5}, {2, 0.5}}), {}});
  for(const bool min2 : {false, true})
  {
    SCOPED_TRACE(min2);
    std::vector<double> lower = {0, 0, 0}, upper = {inf, inf, 0};
    EXPECT_TRUE(
      sparse_reward_tighten(g, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, true, min2, lower, upper));
    EXPECT_EQ(lower[0], 3);
    EXPECT_EQ(upper[0], 3);
    EXPECT_EQ(lower[1], 2);
    EXPECT_EQ(upper[1], 2);

    lower = {0, 0, 0};
    upper = {inf, inf, 0};
    sparse_reward_tighten(g, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, true, min2, lower, upper);
    EXPECT_EQ(lower[0], 0);
    EXPECT_EQ(lower[1], 2);
  }
}
} // namespace

namespace
{
// Random cost games of three computed states whose rewards are 0 or 1, so
// that loops without cost (where the least fixed point is below the chain
// of any strategy that leaves them) and loops of cost (which no optimal
// strategy keeps) both occur.  Value iteration from below in long double,
// at most 20,000 steps from 0 (most stop moving within a few hundred),
// stays below the least fixed point and comes within 1e-12 of it in games
// of eighths, so both ends must lie on their sides of it up to that; the
// narrowing must raise lower ends in many of them (258 of the 1,200 while
// every end component of the minimiser kept a lower end, 347 now).
TEST(sparse_exact_testt, CostGamesWithFreeLoopsKeepTheLeastFixedPointInside)
{
  std::mt19937 rng(7);
  int raised = 0;
  for(int round = 0; round < 400; round++)
  {
    const rolest roles{bool(rng() % 2), bool(rng() % 2)};
    // rarely to the infinite state 4
    const sparse_gamet g =
      make_game(random_states(rng, [&] { return rng() % 8 == 0 ? 4 : int(rng() % 4); }));
    std::vector<double> reward(5, 0);
    for(int s = 0; s < 3; s++)
      reward[std::size_t(s)] = double(rng() % 2);
    // the least fixed point from below: 3 is the goal, 4 infinite
    std::vector<long double> v = {0, 0, 0, 0, HUGE_VALL};
    for(int step = 0; step < 20000; step++)
    {
      std::vector<long double> next(v);
      for(int s = 0; s < 3; s++)
      {
        long double opt1 = 0;
        for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
        {
          long double opt2 = 0;
          for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1]; b++)
          {
            long double sum = 0;
            for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
              sum +=
                (long double)g.value[std::size_t(e)] * v[std::size_t(g.column[std::size_t(e)])];
            opt2 = b == g.p1_p2[std::size_t(a)] ? sum
              : roles.min2                      ? std::min(opt2, sum)
                                                : std::max(opt2, sum);
          }
          opt1 = a == g.state_p1[std::size_t(s)] ? opt2
            : roles.min1                         ? std::min(opt1, opt2)
                                                 : std::max(opt1, opt2);
        }
        next[std::size_t(s)] = reward[std::size_t(s)] + opt1;
      }
      // stationary, or growing without bound for two steps (a loop of cost
      // that the players keep)
      bool settled = true;
      for(int s = 0; s < 3; s++)
        settled = settled &&
          (next[std::size_t(s)] == v[std::size_t(s)] ||
           (v[std::size_t(s)] > 1e6 && next[std::size_t(s)] > 1e6));
      v = next;
      if(settled)
        break;
    }
    std::vector<double> lower = {0, 0, 0, 0, inf}, upper = {inf, inf, inf, 0, inf};
    sparse_reward_tighten(g, reward, {0, 0, 0, 0, 1}, {1, 1, 1, 0, 0}, roles.min1, roles.min2,
                          lower, upper);
    for(int s = 0; s < 3; s++)
    {
      SCOPED_TRACE(testing::Message() << "round " << round << " state " << s);
      const long double value = v[std::size_t(s)];
      EXPECT_LE(lower[std::size_t(s)], value * (1 + 1e-12L) + 1e-12L);
      EXPECT_GE(upper[std::size_t(s)], value * (1 - 1e-12L) - 1e-12L);
      raised += lower[std::size_t(s)] > 0;
    }
  }
  EXPECT_GT(raised, 300) << raised;
}
} // namespace

namespace
{
// The value iteration of a cost game whose minimiser can keep a loop of
// cost: at state 0 (reward 1) player 1 stays or moves to state 1 (reward
// 1), which reaches the goal (state 2) with 1/1024 a step.  The values are
// 1024 at state 1 and 1025 at state 0; from below the iteration takes
// tens of thousands of steps to close the interval.  Once the choices
// settle the narrowing ends it, with both ends around the values.  The goal
// loops (a state without choices costs a minimiser plus infinity).
TEST(sparse_exact_testt, TheNarrowingEndsACostIterationBesideALoopOfCost)
{
  const double exit = 1.0 / 1024;
  const sparse_gamet g =
    make_game({{{{{0, 1}}}, {{{1, 1}}}}, chain({{1, 1 - exit}, {2, exit}}), chain({{2, 1}})});
  std::vector<double> lower, upper;
  const int iters = sparse_nondet_reach_reward(g, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, true, false,
                                               lower, upper, 1000000, 2, 1e-6, 1e-6, 1e-15, true);
  EXPECT_GT(iters, 0);
  // 26,901 steps while the loop kept state 0's lower end; 3 now
  EXPECT_LT(iters, 100);
  expect_around(lower[1], upper[1], 1024, 1, 1e-9);
  expect_around(lower[0], upper[0], 1025, 1, 1e-9);
}
} // namespace
