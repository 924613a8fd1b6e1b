#include "sparse_engines.h"

#include "game.h"
#include "sparse_exact.h"
#include "tw_certified.h"

#include <cudd.h>
#include <dd/dd.h>
#include <dd/sparse.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

std::optional<sparse_gamet> sparse_game_of(const velmira::game &g, double limit)
{
  const game_variablest &v = g.vars;
  const int num_ndvars = v.num_ndvars1 + v.num_ndvars2;
  if(num_ndvars > 64 || DD_GetNumMinterms(g.ddman, g.trans, num_ndvars + 2 * v.num_rvars) > limit)
    return std::nullopt;
  std::vector<std::int64_t> nd1, nd2;
  std::unique_ptr<NDSparseMatrix> m;
  try
  {
    m.reset(build_nd_sparse_matrix(g.ddman, g.trans, v.rvars, v.cvars, v.num_rvars, v.ndvars,
                                   num_ndvars, g.odd, v.num_ndvars1, v.num_ndvars2, nd1, nd2));
  }
  catch(const std::bad_alloc &)
  {
    // counts beyond the record's (a forced sparse engine on a huge game)
    return std::nullopt;
  }

  // The record lists each state's choices in ascending (player-1,
  // player-2) order: a player-1 choice is a run of one player-1 number.
  sparse_gamet game;
  game.num_states = m->num_states;
  game.state_p1.push_back(0);
  game.p1_p2.push_back(0);
  game.p2_entry.push_back(0);
  game.column.assign(m->columns, m->columns + m->num_entries);
  game.value.assign(m->values, m->values + m->num_entries);
  std::vector<int> entries_end(std::size_t(m->num_choices));
  each_row(m->choice_entries, m->compact_counts, m->num_choices,
           [&](int k, int, int end) { entries_end[std::size_t(k)] = end; });
  each_row(m->state_choices, m->compact_counts, m->num_states,
           [&](int, int begin, int end)
           {
             for(int k = begin; k < end; k++)
             {
               if(k == begin || nd1[std::size_t(k)] != nd1[std::size_t(k - 1)])
                 game.p1_p2.push_back(game.p1_p2.back());
               game.p1_p2.back()++;
               game.p2_entry.push_back(entries_end[std::size_t(k)]);
             }
             game.state_p1.push_back(int(game.p1_p2.size()) - 1);
           });
  return game;
}

namespace
{
// Whether player 1 (player 2) can keep to the choices of `good` at state
// s, in their roles: a maximiser needs one of its choices, a minimiser
// all of them; player 2 inside.
template<class F> bool controllable(const sparse_gamet &g, int s, bool min1, bool min2, F good)
{
  bool outer = min1;
  for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
  {
    bool inner = min2;
    for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1]; b++)
      inner = min2 ? inner && good(b) : inner || good(b);
    outer = min1 ? outer && inner : outer || inner;
  }
  return outer;
}

// whether some (every) successor of player-2 choice b lies in the set
bool some_in(const sparse_gamet &g, int b, const std::vector<char> &set)
{
  for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
    if(set[std::size_t(g.column[std::size_t(e)])])
      return true;
  return false;
}

bool all_in(const sparse_gamet &g, int b, const std::vector<char> &set)
{
  for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
    if(!set[std::size_t(g.column[std::size_t(e)])])
      return false;
  return true;
}
} // namespace

int sparse_prob1(const sparse_gamet &g, const std::vector<char> &b1, const std::vector<char> &b2,
                 bool min1, bool min2, bool all_encodings, std::vector<char> &sol)
{
  const std::size_t n = std::size_t(g.num_states);
  // Greatest fixed point over u (the states that may stay), one complete
  // round after u stopped changing; least fixed point over x (the states
  // that reach b2 inside u) within each round.  The first u holds every
  // encoding.
  std::vector<char> u(n, 1), stay(std::size_t(g.num_p2())), x, x_new(n);
  bool u_all = true, done = false;
  int count = 0;
  for(;;)
  {
    x.assign(n, 0);
    for(int b = 0; b < g.num_p2(); b++)
      stay[std::size_t(b)] = all_in(g, b, u);
    for(;;)
    {
      count++;
      for(std::size_t s = 0; s < n; s++)
        x_new[s] = b2[s] ||
          (b1[s] &&
           controllable(g, int(s), min1, min2,
                        [&](int b) { return stay[std::size_t(b)] && some_in(g, b, x); }));
      const bool fixed = x_new == x;
      x.swap(x_new);
      if(fixed)
        break;
    }
    if(done)
    {
      sol = x;
      return count;
    }
    done = u_all ? all_encodings && std::find(x.begin(), x.end(), 0) == x.end() : u == x;
    u = x;
    u_all = false;
  }
}

sparse_operatort::sparse_operatort(const sparse_gamet &g, bool min1, bool min2, double penalty,
                                   double leaf_epsilon, std::vector<char> computed):
    g(g),
    min1(min1), min2(min2), penalty(penalty), epsilon(leaf_epsilon), computed(std::move(computed))
{
}

template<class F> double sparse_operatort::optimum(int s, F value) const
{
  const int first = g.state_p1[std::size_t(s)], last = g.state_p1[std::size_t(s) + 1];
  if(first == last)
    return min1 ? penalty : 0;
  double best = min1 ? HUGE_VAL : -HUGE_VAL;
  for(int a = first; a < last; a++)
  {
    double inner = min2 ? HUGE_VAL : -HUGE_VAL;
    for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1]; b++)
    {
      const double x = value(b);
      inner = min2 ? std::min(inner, x) : std::max(inner, x);
    }
    best = min1 ? std::min(best, inner) : std::max(best, inner);
  }
  return best;
}

double sparse_operatort::combination(int b, const vectort &v) const
{
  double sum = 0;
  for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
  {
    const double product = g.value[std::size_t(e)] * v[std::size_t(g.column[std::size_t(e)])];
    if(!(std::fabs(product) < epsilon))
      sum += product;
  }
  return std::fabs(sum) < epsilon ? 0 : sum;
}

double sparse_operatort::combination_up(int b, const vectort &v) const
{
  double sum = 0;
  for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
    sum = Cudd_SumUp(
      sum, Cudd_ProductUp(g.value[std::size_t(e)], v[std::size_t(g.column[std::size_t(e)])]));
  return sum;
}

double sparse_operatort::settled(double value, double previous) const
{
  return std::fabs(value - previous) < epsilon ? previous : value;
}

// values the leaf rule makes one
static bool one_value(double a, double b, double epsilon)
{
  return a == b || std::fabs(a - b) < epsilon;
}

bool sparse_operatort::converged(const vectort &next, const vectort &previous, int term_crit,
                                 double tolerance) const
{
  if(term_crit != 1 && term_crit != 2)
    return false;
  for(std::size_t s = 0; s < next.size(); s++)
  {
    const double a = next[s], b = previous[s];
    if(one_value(a, b, epsilon))
      continue;
    if(term_crit == 1 ? !(std::fabs(a - b) < tolerance) : !(tolerance > std::fabs((a - b) / a)))
      return false;
  }
  return true;
}

bool sparse_operatort::same(const vectort &a, const vectort &b) const
{
  for(std::size_t s = 0; s < a.size(); s++)
    if(!one_value(a[s], b[s], epsilon))
      return false;
  return true;
}

// Up to a few units of the leaves' epsilon at the computed states, as the
// MTBDD test allows (see tw_support.cpp).
bool sparse_operatort::at_most(const vectort &image, const vectort &candidate) const
{
  const double margin = 4 * epsilon;
  for(std::size_t s = 0; s < image.size(); s++)
  {
    const double c = candidate[s];
    if(image[s] > (computed[s] ? c + (c * margin + margin) : c))
      return false;
  }
  return true;
}

bool sparse_operatort::at_least(const vectort &image, const vectort &candidate) const
{
  for(std::size_t s = 0; s < image.size(); s++)
    if(image[s] < candidate[s])
      return false;
  return true;
}

bool sparse_operatort::narrow(const vectort &upper, const vectort &lower, double width) const
{
  double apart = 0;
  for(std::size_t s = 0; s < upper.size(); s++)
    if(!one_value(upper[s], lower[s], epsilon))
      apart = std::max(apart, upper[s] - lower[s]);
  return apart < width;
}

std::optional<sparse_operatort::vectort> sparse_operatort::rescue(vectort &lower,
                                                                  double width) const
{
  if(!narrowing)
    return std::nullopt;
  vectort low = lower, upper = ceiling;
  narrowing(low, upper);
  if(!narrow(upper, low, width))
    return std::nullopt;
  lower = std::move(low);
  return upper;
}

sparse_operatort::vectort sparse_operatort::raised_at(const vectort &v, double relative,
                                                      double absolute, double cap) const
{
  vectort out(v);
  for(std::size_t s = 0; s < v.size(); s++)
    if(computed[s])
      out[s] = std::min(v[s] + (relative * v[s] + absolute), cap);
  return out;
}

namespace
{
// maybe outside yes
std::vector<char> outside(const std::vector<char> &maybe, const std::vector<char> &yes)
{
  std::vector<char> c(maybe.size());
  for(std::size_t s = 0; s < maybe.size(); s++)
    c[s] = maybe[s] && !yes[s];
  return c;
}
} // namespace

sparse_until_operatort::sparse_until_operatort(const sparse_gamet &g, const std::vector<char> &yes,
                                               const std::vector<char> &maybe, bool min1, bool min2,
                                               double leaf_epsilon):
    sparse_operatort(g, min1, min2, 1, leaf_epsilon, outside(maybe, yes)),
    yes(yes), maybe(maybe)
{
  ceiling.resize(yes.size());
  for(std::size_t s = 0; s < yes.size(); s++)
    ceiling[s] = yes[s] || maybe[s] ? 1 : 0;
}

sparse_operatort::vectort sparse_until_operatort::start() const
{
  return vectort(yes.begin(), yes.end());
}

// Jacobi: the whole vector at once; yes stays at 1, states outside maybe
// see no successor.  Probabilities are at most 1, though the sums of a
// row's probabilities (0.2 and 1 - 0.2 as doubles) can exceed it when
// rounded upward.
template<bool up> sparse_operatort::vectort sparse_until_operatort::next(const vectort &v) const
{
  vectort out(v.size());
  for(std::size_t s = 0; s < v.size(); s++)
  {
    const int state = int(s);
    const double fixed = yes[s] ? 1.0 : 0.0;
    if(!maybe[s])
      out[s] = std::max(optimum(state, [](int) { return 0.0; }), fixed);
    else if constexpr(up)
      out[s] =
        std::min(std::max(optimum(state, [&](int b) { return combination_up(b, v); }), fixed), 1.0);
    else
      out[s] =
        settled(std::max(optimum(state, [&](int b) { return combination(b, v); }), fixed), v[s]);
  }
  return out;
}

sparse_operatort::vectort sparse_until_operatort::step(const vectort &v) const
{
  return next<false>(v);
}

sparse_operatort::vectort sparse_until_operatort::step_up(const vectort &v) const
{
  return next<true>(v);
}

sparse_operatort::vectort sparse_until_operatort::raised(const vectort &v, double relative,
                                                         double absolute) const
{
  return raised_at(v, relative, absolute, 1);
}

sparse_reward_operatort::sparse_reward_operatort(const sparse_gamet &g,
                                                 const std::vector<double> &state_reward,
                                                 const std::vector<char> &inf,
                                                 const std::vector<char> &maybe, bool min1,
                                                 bool min2, double leaf_epsilon):
    sparse_operatort(g, min1, min2, HUGE_VAL, leaf_epsilon, maybe),
    state_reward(state_reward), inf(inf), maybe(maybe)
{
  ceiling.resize(inf.size());
  for(std::size_t s = 0; s < inf.size(); s++)
    ceiling[s] = inf[s] || maybe[s] ? HUGE_VAL : 0;
}

sparse_operatort::vectort sparse_reward_operatort::start() const
{
  vectort v(inf.size());
  for(std::size_t s = 0; s < inf.size(); s++)
    v[s] = inf[s] ? HUGE_VAL : 0;
  return v;
}

// the state's reward added to every choice combination of the state
template<bool up> sparse_operatort::vectort sparse_reward_operatort::next(const vectort &v) const
{
  vectort out(v.size());
  for(std::size_t s = 0; s < v.size(); s++)
  {
    const int state = int(s);
    const double r = state_reward[s];
    if(inf[s])
      out[s] = HUGE_VAL;
    else if(!maybe[s])
      out[s] = optimum(state, [](int) { return 0.0; });
    else if constexpr(up)
      out[s] = optimum(state, [&](int b) { return Cudd_SumUp(combination_up(b, v), r); });
    else
      out[s] = settled(optimum(state,
                               [&](int b)
                               {
                                 const double x = combination(b, v) + r;
                                 return std::fabs(x) < epsilon ? 0 : x;
                               }),
                       v[s]);
  }
  return out;
}

sparse_operatort::vectort sparse_reward_operatort::step(const vectort &v) const
{
  return next<false>(v);
}

sparse_operatort::vectort sparse_reward_operatort::step_up(const vectort &v) const
{
  return next<true>(v);
}

sparse_operatort::vectort sparse_reward_operatort::raised(const vectort &v, double relative,
                                                          double absolute) const
{
  return raised_at(v, relative, absolute, HUGE_VAL);
}

namespace
{
// The certified iteration of `ops`, with `narrow` as its rescue and on
// its result when `narrowing`.
template<class Ops>
int certified(Ops &ops, bool narrowing, int max_iters, int term_crit, double epsilon, double width,
              std::vector<double> &lower, std::vector<double> &upper,
              const std::function<bool(std::vector<double> &, std::vector<double> &)> &narrow)
{
  if(narrowing)
    ops.narrowing = narrow;
  std::optional<std::vector<double>> low, up;
  const int iters = tw_support::certified_iteration(ops, ops.start(), max_iters, term_crit, epsilon,
                                                    width, low, up);
  if(iters == 0)
    return 0;
  lower = std::move(*low);
  upper = std::move(*up);
  if(narrowing)
    narrow(lower, upper);
  return iters;
}
} // namespace

int sparse_nondet_until(const sparse_gamet &g, const std::vector<char> &yes,
                        const std::vector<char> &maybe, bool min1, bool min2,
                        std::vector<double> &lower, std::vector<double> &upper, int max_iters,
                        int term_crit, double epsilon, double width, double leaf_epsilon,
                        bool narrowing)
{
  lower.clear();
  upper.clear();
  if(max_iters <= 0)
    return 0;
  sparse_until_operatort ops(g, yes, maybe, min1, min2, leaf_epsilon);
  return certified(ops, narrowing, max_iters, term_crit, epsilon, width, lower, upper,
                   [&](std::vector<double> &low, std::vector<double> &up)
                   { return sparse_until_tighten(g, yes, maybe, min1, min2, low, up); });
}

int sparse_nondet_reach_reward(const sparse_gamet &g, const std::vector<double> &state_reward,
                               const std::vector<char> &inf, const std::vector<char> &maybe,
                               bool min1, bool min2, std::vector<double> &lower,
                               std::vector<double> &upper, int max_iters, int term_crit,
                               double epsilon, double width, double leaf_epsilon, bool narrowing)
{
  lower.clear();
  upper.clear();
  if(max_iters <= 0)
    return 0;
  sparse_reward_operatort ops(g, state_reward, inf, maybe, min1, min2, leaf_epsilon);
  return certified(ops, narrowing, max_iters, term_crit, epsilon, width, lower, upper,
                   [&](std::vector<double> &low, std::vector<double> &up) {
                     return sparse_reward_tighten(g, state_reward, inf, maybe, min1, min2, low, up);
                   });
}
