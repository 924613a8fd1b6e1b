#include "sparse_engines.h"

#include "game.h"
#include "sparse_exact.h"
#include "tw_certified.h"

#include <cudd.h>
#include <dd/dd.h>
#include <dd/sparse.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace
{
// The sub-diagrams of a game's transitions below its choice bits, and
// the distributions of their rows.  The choice bits lie above the state
// bits, player 1's above player 2's, so the part of `trans` at one
// encoding of player 1's bits is one node, and so is the matrix (rows,
// columns) at one encoding of both players' bits.  Encodings that lead to
// the same node are one choice: the walk visits each node once, however
// many encodings share it (2^32 for a nondeterministic int).
class choice_listingt
{
public:
  choice_listingt(const velmira::game &g, double limit): g(g), v(g.vars), limit(limit) { }

  std::optional<sparse_gamet> build();

private:
  const velmira::game &g;
  const game_variablest &v;
  const double limit;
  // how many entries (of the distinct matrices, before the states'
  // distributions are merged) the listing looks at for each transition of
  // the limit
  static constexpr double listing_factor = 16;

  // variable index -> 1 for player 1's bits, 2 for player 2's, 0 others
  std::vector<char> kind;
  // the distinct matrices, and per distinct player-1 node the indices of
  // its distinct matrices, both in the order of the first encoding that
  // leads to them
  std::vector<DdNode *> matrices;
  std::unordered_map<DdNode *, int> matrix_index;
  std::vector<std::vector<int>> p1_matrices;

  // the distinct distributions: their entries, and those of each
  std::vector<int> dist_start{0}, dist_column;
  std::vector<double> dist_value;
  std::unordered_multimap<std::size_t, int> dist_of_hash;

  bool choice_bits_on_top();
  char kind_of(DdNode *node) const
  {
    return Cudd_IsConstant(node) || node->index >= kind.size() ? 0 : kind[node->index];
  }
  // the nodes below the bits of `player` reached from `node`, in
  // ascending order of the encodings, each once
  template<class F>
  void below(DdNode *node, char player, std::unordered_set<DdNode *> &seen, F f) const;
  // the index of the distribution (columns, values), made when new
  int distribution(const int *columns, const double *values, int size);
};

bool choice_listingt::choice_bits_on_top()
{
  unsigned last1 = 0, first2 = UINT_MAX, last2 = 0, first_state = UINT_MAX;
  for(int i = 0; i < v.num_ndvars1; i++)
    last1 = std::max(last1, unsigned(v.ndvars1[i]->index));
  for(int i = 0; i < v.num_ndvars2; i++)
  {
    first2 = std::min(first2, unsigned(v.ndvars2[i]->index));
    last2 = std::max(last2, unsigned(v.ndvars2[i]->index));
  }
  for(int i = 0; i < v.num_rvars; i++)
    first_state = std::min({first_state, unsigned(v.rvars[i]->index), unsigned(v.cvars[i]->index)});
  if((v.num_ndvars1 > 0 && v.num_ndvars2 > 0 && last1 >= first2) ||
     (v.num_ndvars1 > 0 && last1 >= first_state) || (v.num_ndvars2 > 0 && last2 >= first_state))
    return false;
  kind.assign(std::max(v.num_ndvars1 > 0 ? last1 + 1 : 0, v.num_ndvars2 > 0 ? last2 + 1 : 0), 0);
  for(int i = 0; i < v.num_ndvars1; i++)
    kind[v.ndvars1[i]->index] = 1;
  for(int i = 0; i < v.num_ndvars2; i++)
    kind[v.ndvars2[i]->index] = 2;
  return true;
}

template<class F>
void choice_listingt::below(DdNode *node, char player, std::unordered_set<DdNode *> &seen,
                            F f) const
{
  if(node == Cudd_ReadZero(g.ddman) || !seen.insert(node).second)
    return;
  if(kind_of(node) != player)
    f(node);
  else
  {
    below(Cudd_E(node), player, seen, f);
    below(Cudd_T(node), player, seen, f);
  }
}

int choice_listingt::distribution(const int *columns, const double *values, int size)
{
  std::size_t h = std::size_t(size);
  for(int e = 0; e < size; e++)
    h = (h * 1000003) ^ std::hash<int>()(columns[e]) ^ (std::hash<double>()(values[e]) << 1);
  auto [first, last] = dist_of_hash.equal_range(h);
  for(auto it = first; it != last; ++it)
  {
    const int d = it->second, begin = dist_start[std::size_t(d)];
    if(dist_start[std::size_t(d) + 1] - begin == size &&
       std::equal(columns, columns + size, dist_column.begin() + begin) &&
       std::equal(values, values + size, dist_value.begin() + begin))
      return d;
  }
  const int d = int(dist_start.size()) - 1;
  dist_column.insert(dist_column.end(), columns, columns + size);
  dist_value.insert(dist_value.end(), values, values + size);
  dist_start.push_back(int(dist_column.size()));
  dist_of_hash.emplace(h, d);
  return d;
}

std::optional<sparse_gamet> choice_listingt::build()
{
  if(!choice_bits_on_top())
    return std::nullopt;
  const std::size_t n = std::size_t(odd_size(g.odd));

  // The choice walk: each distinct player-1 node, and its distinct
  // matrices.
  std::unordered_set<DdNode *> seen1;
  std::size_t pairs = 0;
  below(g.trans, 1, seen1,
        [&](DdNode *p1)
        {
          std::vector<int> list;
          std::unordered_set<DdNode *> seen2;
          below(p1, 2, seen2,
                [&](DdNode *m)
                {
                  auto [it, added] = matrix_index.emplace(m, int(matrices.size()));
                  if(added)
                    matrices.push_back(m);
                  list.push_back(it->second);
                });
          pairs += list.size();
          p1_matrices.push_back(std::move(list));
        });
  if(double(pairs) > limit)
    return std::nullopt;

  // The entries looked at: those of every distinct matrix, once for every
  // player-1 node that has it.  Each state's choices are told apart by
  // their distributions below, which can merge many of them, so the walk
  // may look at more than the limit; not without bound.
  std::vector<double> entries_of(matrices.size());
  for(std::size_t m = 0; m < matrices.size(); m++)
    entries_of[m] = DD_GetNumMinterms(g.ddman, matrices[m], 2 * v.num_rvars);
  double looked_at = 0;
  for(const std::vector<int> &list : p1_matrices)
    for(int m : list)
      looked_at += entries_of[std::size_t(m)];
  if(looked_at > listing_factor * limit)
    return std::nullopt;

  // Each matrix's rows as distributions: (row, distribution) by row.
  std::vector<std::vector<std::pair<int, int>>> rows_of(matrices.size());
  std::vector<std::tuple<int, int, double>> entries;
  std::vector<int> columns;
  std::vector<double> values;
  for(std::size_t m = 0; m < matrices.size(); m++)
  {
    entries.clear();
    each_matrix_entry(g.ddman, matrices[m], v.rvars, v.cvars, v.num_rvars, g.odd,
                      [&](int r, int c, double p) { entries.emplace_back(r, c, p); });
    // a row's entries come in column order; the rows interleave
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &x, const auto &y) { return std::get<0>(x) < std::get<0>(y); });
    for(std::size_t e = 0; e < entries.size();)
    {
      const int r = std::get<0>(entries[e]);
      columns.clear();
      values.clear();
      for(; e < entries.size() && std::get<0>(entries[e]) == r; e++)
      {
        columns.push_back(std::get<1>(entries[e]));
        values.push_back(std::get<2>(entries[e]));
      }
      rows_of[m].emplace_back(r, distribution(columns.data(), values.data(), int(columns.size())));
    }
  }

  // The candidates (player-1 node, distribution) of every state, by state
  // and within one in the order of the player-1 nodes and their matrices.
  std::vector<int> at_state(n + 1, 0);
  for(const std::vector<int> &list : p1_matrices)
    for(int m : list)
      for(const auto &[r, d] : rows_of[std::size_t(m)])
        at_state[std::size_t(r) + 1]++;
  for(std::size_t s = 0; s < n; s++)
    at_state[s + 1] += at_state[s];
  std::vector<std::pair<int, int>> candidates(static_cast<std::size_t>(at_state[n]));
  {
    std::vector<int> fill(at_state.begin(), at_state.end() - 1);
    for(std::size_t a = 0; a < p1_matrices.size(); a++)
      for(int m : p1_matrices[a])
        for(const auto &[r, d] : rows_of[std::size_t(m)])
          candidates[std::size_t(fill[std::size_t(r)]++)] = {int(a), d};
  }

  // Each state's player-1 choices: per player-1 node its distinct
  // distributions, one choice for every distinct set of them.
  sparse_gamet game;
  game.num_states = int(n);
  game.state_p1.push_back(0);
  game.p1_p2.push_back(0);
  game.p2_entry.push_back(0);
  std::vector<int> choice;
  std::vector<std::vector<int>> taken;
  for(std::size_t s = 0; s < n; s++)
  {
    taken.clear();
    for(int k = at_state[s]; k < at_state[s + 1];)
    {
      const int a = candidates[std::size_t(k)].first;
      choice.clear();
      for(; k < at_state[s + 1] && candidates[std::size_t(k)].first == a; k++)
      {
        const int d = candidates[std::size_t(k)].second;
        if(std::find(choice.begin(), choice.end(), d) == choice.end())
          choice.push_back(d);
      }
      std::vector<int> set(choice);
      std::sort(set.begin(), set.end());
      if(std::find(taken.begin(), taken.end(), set) != taken.end())
        continue;
      taken.push_back(std::move(set));
      for(int d : choice)
      {
        const int begin = dist_start[std::size_t(d)], end = dist_start[std::size_t(d) + 1];
        game.column.insert(game.column.end(), dist_column.begin() + begin,
                           dist_column.begin() + end);
        game.value.insert(game.value.end(), dist_value.begin() + begin, dist_value.begin() + end);
        game.p2_entry.push_back(game.num_entries());
      }
      game.p1_p2.push_back(game.num_p2());
      if(double(game.num_entries()) > limit)
        return std::nullopt;
    }
    game.state_p1.push_back(game.num_p1());
  }
  return game;
}
} // namespace

std::optional<sparse_gamet> sparse_game_of(const velmira::game &g, double limit)
{
  try
  {
    return choice_listingt(g, limit).build();
  }
  catch(const std::bad_alloc &)
  {
    // a forced sparse engine on a huge game
    return std::nullopt;
  }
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

// The predecessor lists of the states in compressed form (the states of
// list[start[t]] to list[start[t + 1] - 1] have a move to t): each entry
// of every choice of a state lists the state once, in the order of states
// and entries.
static void state_predecessors(const sparse_gamet &g, std::vector<int> &start,
                               std::vector<int> &list)
{
  const std::size_t n = std::size_t(g.num_states);
  start.assign(n + 1, 0);
  for(int e = 0; e < g.num_entries(); e++)
    start[std::size_t(g.column[std::size_t(e)]) + 1]++;
  for(std::size_t t = 0; t < n; t++)
    start[t + 1] += start[t];
  list.assign(std::size_t(g.num_entries()), 0);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for(int s = 0; s < g.num_states; s++)
    for(int e = g.p2_entry[std::size_t(g.p1_p2[std::size_t(g.state_p1[std::size_t(s)])])];
        e < g.p2_entry[std::size_t(g.p1_p2[std::size_t(g.state_p1[std::size_t(s) + 1])])]; e++)
      list[std::size_t(fill[std::size_t(g.column[std::size_t(e)])]++)] = s;
}

int sparse_prob1(const sparse_gamet &g, const std::vector<char> &b1, const std::vector<char> &b2,
                 bool min1, bool min2, bool all_encodings, std::vector<char> &sol)
{
  const std::size_t n = std::size_t(g.num_states);
  // Greatest fixed point over u (the states that may stay), one complete
  // round after u stopped changing; least fixed point over x (the states
  // that reach b2 inside u) within each round.  The first u holds every
  // encoding.
  //
  // x only grows within a round, and whether a state joins depends on its
  // successors only: after the first step, each step looks at the
  // predecessors of the states that joined in the step before, against x
  // as that step left it, and the steps are counted as full ones.
  std::vector<int> pred_start, preds;
  state_predecessors(g, pred_start, preds);
  std::vector<char> u(n, 1), stay(std::size_t(g.num_p2())), x, seen(n);
  std::vector<int> joined, candidates, next;
  bool u_all = true, done = false;
  int count = 0;
  for(;;)
  {
    x.assign(n, 0);
    for(int b = 0; b < g.num_p2(); b++)
      stay[std::size_t(b)] = all_in(g, b, u);
    const auto joins = [&](std::size_t s)
    {
      return b2[s] ||
        (b1[s] &&
         controllable(g, int(s), min1, min2,
                      [&](int b) { return stay[std::size_t(b)] && some_in(g, b, x); }));
    };
    count++;
    joined.clear();
    for(std::size_t s = 0; s < n; s++)
      if(joins(s))
        joined.push_back(int(s));
    while(!joined.empty())
    {
      for(int s : joined)
        x[std::size_t(s)] = 1;
      count++;
      candidates.clear();
      for(int t : joined)
        for(int i = pred_start[std::size_t(t)]; i < pred_start[std::size_t(t) + 1]; i++)
        {
          const int s = preds[std::size_t(i)];
          if(!x[std::size_t(s)] && !seen[std::size_t(s)])
          {
            seen[std::size_t(s)] = 1;
            candidates.push_back(s);
          }
        }
      next.clear();
      for(int s : candidates)
      {
        seen[std::size_t(s)] = 0;
        if(joins(std::size_t(s)))
          next.push_back(s);
      }
      joined.swap(next);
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
    min1(min1), min2(min2), penalty(penalty), epsilon(leaf_epsilon), computed(std::move(computed)),
    choice(std::size_t(g.num_states), -1)
{
}

// two one-step values this close (relative) leave the recorded choice
static bool tied(double a, double b)
{
  return a == b || std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

template<bool record, class F> double sparse_operatort::optimum(int s, F value) const
{
  const int first = g.state_p1[std::size_t(s)], last = g.state_p1[std::size_t(s) + 1];
  if(first == last)
    return min1 ? penalty : 0;
  // with `record`: the first combination that attains the optimum, and
  // the values of the recorded combination and of its player-1 choice
  int &recorded = choice[std::size_t(s)];
  double best = min1 ? HUGE_VAL : -HUGE_VAL, kept = 0, kept_inner = 0;
  int best_b = -1;
  for(int a = first; a < last; a++)
  {
    const int from = g.p1_p2[std::size_t(a)], to = g.p1_p2[std::size_t(a) + 1];
    double inner = min2 ? HUGE_VAL : -HUGE_VAL;
    int inner_b = -1;
    for(int b = from; b < to; b++)
    {
      const double x = value(b);
      if(record && (inner_b < 0 || (min2 ? x < inner : x > inner)))
        inner_b = b;
      inner = min2 ? std::min(inner, x) : std::max(inner, x);
      if(record && b == recorded)
        kept = x;
    }
    if(record && recorded >= from && recorded < to)
      kept_inner = inner;
    if(record && inner_b >= 0 && (best_b < 0 || (min1 ? inner < best : inner > best)))
      best_b = inner_b;
    best = min1 ? std::min(best, inner) : std::max(best, inner);
  }
  if(record && best_b >= 0 &&
     !(recorded >= g.p1_p2[std::size_t(first)] && recorded < g.p1_p2[std::size_t(last)] &&
       tied(kept, kept_inner) && tied(kept_inner, best)))
  {
    recorded = best_b;
    choices_changed = true;
  }
  return best;
}

std::optional<sparse_operatort::vectort> sparse_operatort::shortcut(vectort &lower,
                                                                    double width) const
{
  steps++;
  const bool changed = choices_changed;
  choices_changed = false;
  if(!narrowing || changed || steps < next_attempt)
    return std::nullopt;
  const double before = work;
  std::optional<vectort> upper = rescue(lower, width);
  if(!upper)
  {
    // as many steps again, and at least as many as the attempt's work; a
    // step's entry and state (a call of the leaf rule each, the optimum's
    // bookkeeping, the convergence tests) take about four times as long
    // as a multiply-add of the narrowing
    const double step_work = 4.0 * double(g.num_entries() + g.num_states) + 1;
    next_attempt = int(std::min(double(INT_MAX), 2.0 * steps + (work - before) / step_work));
  }
  return upper;
}

double sparse_operatort::combination(int b, const vectort &v) const
{
  double sum = 0;
  for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
    sum = Cudd_LeafSum(sum, g.value[std::size_t(e)] * v[std::size_t(g.column[std::size_t(e)])],
                       epsilon);
  return sum;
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
  return Cudd_LeafSame(value, previous, epsilon) ? previous : value;
}

// values the leaf rule makes one
static bool one_value(double a, double b, double epsilon)
{
  return Cudd_LeafSame(a, b, epsilon);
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
// MTBDD test allows (see tw_support.cpp): relative only below epsilon.
bool sparse_operatort::at_most(const vectort &image, const vectort &candidate) const
{
  const double margin = 4 * epsilon;
  for(std::size_t s = 0; s < image.size(); s++)
  {
    const double c = candidate[s];
    if(image[s] > (computed[s] ? c + (c * margin + (c >= epsilon ? margin : 0)) : c))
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
  narrowed = true;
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

// whether a and b are the same double, bit for bit
static bool same_bits(double a, double b)
{
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

template<class F>
sparse_operatort::vectort sparse_operatort::from_below(const vectort &v, F at) const
{
  const std::size_t n = v.size();
  vectort out;
  if(last_known && last_step.size() == n &&
     std::equal(v.begin(), v.end(), last_step.begin(), same_bits))
  {
    if(pred_start.empty())
    {
      state_predecessors(g, pred_start, preds);
      dirty.assign(n, 0);
    }
    out = v;
    touched.clear();
    for(int t : last_moved)
      for(int i = pred_start[std::size_t(t)]; i < pred_start[std::size_t(t) + 1]; i++)
      {
        const int s = preds[std::size_t(i)];
        if(!dirty[std::size_t(s)])
        {
          dirty[std::size_t(s)] = 1;
          touched.push_back(s);
        }
      }
    last_moved.clear();
    for(int s : touched)
    {
      dirty[std::size_t(s)] = 0;
      out[std::size_t(s)] = at(std::size_t(s));
      if(!same_bits(out[std::size_t(s)], v[std::size_t(s)]))
        last_moved.push_back(s);
    }
  }
  else
  {
    out.resize(n);
    last_moved.clear();
    for(std::size_t s = 0; s < n; s++)
    {
      out[s] = at(s);
      if(!same_bits(out[s], v[s]))
        last_moved.push_back(int(s));
    }
  }
  last_step = out;
  last_known = true;
  return out;
}

void sparse_operatort::restart() const
{
  last_known = false;
  choice.assign(choice.size(), -1);
  choices_changed = narrowed = false;
  steps = 0;
  next_attempt = 1;
  work = 0;
}

sparse_operatort::vectort sparse_until_operatort::start() const
{
  restart();
  return vectort(yes.begin(), yes.end());
}

// Jacobi: the whole vector at once; yes stays at 1, states outside maybe
// see no successor.  Probabilities are at most 1, though the sums of a
// row's probabilities (0.2 and 1 - 0.2 as doubles) can exceed it when
// rounded upward.
template<bool up> sparse_operatort::vectort sparse_until_operatort::next(const vectort &v) const
{
  if constexpr(!up)
    return from_below(
      v,
      [&](std::size_t s)
      {
        const double fixed = yes[s] ? 1.0 : 0.0;
        if(!maybe[s])
          return std::max(optimum<false>(int(s), [](int) { return 0.0; }), fixed);
        return settled(
          std::max(optimum<true>(int(s), [&](int b) { return combination(b, v); }), fixed), v[s]);
      });
  vectort out(v.size());
  for(std::size_t s = 0; s < v.size(); s++)
  {
    const int state = int(s);
    const double fixed = yes[s] ? 1.0 : 0.0;
    if(!maybe[s])
      out[s] = std::max(optimum<false>(state, [](int) { return 0.0; }), fixed);
    else
      out[s] = std::min(
        std::max(optimum<false>(state, [&](int b) { return combination_up(b, v); }), fixed), 1.0);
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
  restart();
  vectort v(inf.size());
  for(std::size_t s = 0; s < inf.size(); s++)
    v[s] = inf[s] ? HUGE_VAL : 0;
  return v;
}

// the state's reward added to every choice combination of the state
template<bool up> sparse_operatort::vectort sparse_reward_operatort::next(const vectort &v) const
{
  if constexpr(!up)
    return from_below(
      v,
      [&](std::size_t s)
      {
        if(inf[s])
          return HUGE_VAL;
        if(!maybe[s])
          return optimum<false>(int(s), [](int) { return 0.0; });
        const double r = state_reward[s];
        return settled(
          optimum<true>(int(s), [&](int b) { return Cudd_LeafSum(combination(b, v), r, epsilon); }),
          v[s]);
      });
  vectort out(v.size());
  for(std::size_t s = 0; s < v.size(); s++)
  {
    const int state = int(s);
    const double r = state_reward[s];
    if(inf[s])
      out[s] = HUGE_VAL;
    else if(!maybe[s])
      out[s] = optimum<false>(state, [](int) { return 0.0; });
    else
      out[s] = optimum<false>(state, [&](int b) { return Cudd_SumUp(combination_up(b, v), r); });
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
  if(narrowing && !ops.narrowed)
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
                   { return sparse_until_tighten(g, yes, maybe, min1, min2, low, up, &ops.work); });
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
  return certified(
    ops, narrowing, max_iters, term_crit, epsilon, width, lower, upper,
    [&](std::vector<double> &low, std::vector<double> &up)
    { return sparse_reward_tighten(g, state_reward, inf, maybe, min1, min2, low, up, &ops.work); });
}
