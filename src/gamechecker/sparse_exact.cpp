// Narrowing a small game's certified intervals by the solution of the
// Markov chain that one strategy pair induces.
//
// Both players' choices are taken from the lower values (and improved from
// the chain's own solution in a few rounds of strategy improvement); the
// chain is solved block by block, one dense LU factorisation with partial
// pivoting per strongly connected block, successors first.  Its solution x
// is only a guess.  What is accepted is decided by the game's own operator
// G (the optimum of both players over their choices of the sum of
// probability times value, the state reward added for costs, probabilities
// at most 1), evaluated with directed rounding:
// - an upper candidate u with G(u) <= u rounded upward at every computed
//   state lies at or above the least fixed point, the game's value
//   (Knaster-Tarski);
// - a lower candidate l lies at or below the value where it is at or
//   below the value of the game in which the maximisers keep to their
//   current choices (theirs are at most their best, so that game's
//   operator G' maps the value to at most itself), and it is there when
//   G'(l) >= l rounded downward where G' has one fixed point only: on a
//   set L of computed states from which the minimisers, with the
//   maximisers' choices fixed, can reach no end component, and with a
//   vector w > 0 such that each of the minimisers' combinations has
//   1 + sum p w <= w (rounded upward): then every strategy pair's matrix
//   on L has spectral radius below 1 (the rows of a distribution may add
//   up to slightly more than 1 as doubles, which the end components alone
//   do not account for) and the difference of two fixed points, or of l
//   and that value, is 0.  An end component that only a maximiser's
//   other choices would close does not stand in the way.  For costs, L
//   only holds no end component of states without reward and w counts
//   the time until a state of reward; then the matrix of a minimiser's
//   choice that is optimal for the value has that radius on L (see
//   unique_fixpoint), which is all the argument needs.
// The candidates are x itself (an exact dyadic solution such as 3 or 0.5
// passes as it is), then x moved by m z for growing m, where z = x + P z:
// every state gains m x(s) over one step, which outweighs the rounding of
// that step even on chains left with probability 1e-5 a step.  A candidate
// that fails at a state is set there to the trivial bound (1 or plus
// infinity above, 0 below) and its predecessors are checked again, so a
// candidate still bounds where it can; the results are combined state by
// state with the intervals given.
#include "sparse_exact.h"

#include <cudd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace
{
const double inf = HUGE_VAL;

// The largest strongly connected block of a chain solved by dense LU
// (cubic in its size); larger blocks are eliminated sparsely, within the
// limits below, and a chain whose block exceeds them is not solved.
const int max_block = 1000;
// The most entries (rows of the block and the factors together, about 40
// bytes each) and multiply-adds of a sparse elimination.  The chains of
// programs fill in little: a block of 1,243 states of a cost game takes
// 5,000 entries.
const double max_sparse_entries = 1e6;
const double max_sparse_work = 1e8;
// The rounds of strategy improvement from the chain's solution.
const int max_rounds = 4;
// Two one-step values this close (relative) are a tie for the strategies.
const double tie = 1e-13;
// A finite cost far above any computed one, whose sums and products with
// probabilities stay finite.
const double far = 0x1p1000;

enum class roundingt
{
  nearest,
  up,
  down
};

double plus(double a, double b, roundingt r)
{
  if(r == roundingt::up)
    return Cudd_SumUp(a, b);
  if(r == roundingt::down)
    return -Cudd_SumUp(-a, -b);
  return a + b;
}

double times(double a, double b, roundingt r)
{
  if(r == roundingt::up)
    return Cudd_ProductUp(a, b);
  if(r == roundingt::down)
    return -Cudd_ProductUp(-a, b);
  return a * b;
}

// v at `set`, each value within 1e-12 (relative) of a binary fraction of
// at most 32 significant bits made that fraction.
std::vector<double> short_fractions(const std::vector<double> &v, const std::vector<char> &set)
{
  std::vector<double> out(v);
  for(std::size_t s = 0; s < v.size(); s++)
    if(set[s] && std::isfinite(v[s]) && v[s] > 0)
    {
      const int e = std::ilogb(v[s]);
      const double q = std::ldexp(std::nearbyint(std::ldexp(v[s], 31 - e)), e - 31);
      if(std::fabs(q - v[s]) <= 1e-12 * v[s])
        out[s] = q;
    }
  return out;
}

// Whether a and b, one-step values, are a tie.
bool tied(double a, double b)
{
  return a == b ||
    (std::isfinite(a) && std::isfinite(b) &&
     std::fabs(a - b) <= tie * std::max(std::fabs(a), std::fabs(b)));
}

// One game with the roles of its players, the values of its fixed states
// and the strategy pair of the current round.
class exact_gamet
{
public:
  exact_gamet(const sparse_gamet &g, const std::vector<double> *reward, bool min1, bool min2):
      g(g), n(g.num_states), reward(reward), min1(min1), min2(min2),
      top(reward != nullptr ? inf : 1), computed(std::size_t(n), 0), base(std::size_t(n), 0),
      choice1(std::size_t(n), -1), choice2(std::size_t(g.num_p1()), -1)
  {
  }

  bool tighten(std::vector<double> &lower, std::vector<double> &upper);

  const sparse_gamet &g;
  const int n;
  // state rewards (costs) or null (probabilities)
  const std::vector<double> *reward;
  const bool min1, min2;
  // the trivial upper bound
  const double top;
  // the states whose value is computed; the others keep base
  std::vector<char> computed;
  std::vector<double> base;
  // the arithmetic done so far, in multiply-adds (roughly)
  mutable double work = 0;

private:
  bool well_formed() const;
  double sum(int b, const std::vector<double> &v, roundingt r) const;
  // The game's operator at a computed state; with `fixed` the maximisers
  // keep to their current choices.
  double step(int s, const std::vector<double> &v, roundingt r, bool fixed = false) const;
  // Whether combination b of player-1 choice a at state s is open to the
  // minimisers while the maximisers keep to their current choices.
  bool open(int s, int a, int b) const;
  // 1 + the largest sum of p w over the open combinations, rounded
  // upward: the step of the longest expected time.
  double time_step(int s, const std::vector<double> &w) const;
  int combination(int s) const { return choice2[std::size_t(choice1[std::size_t(s)])]; }

  // The choices of both players that are optimal for x, ties broken for
  // the larger z; the current choice stays where it is among them and no
  // tie's z exceeds its own by more than the state's x.  Returns whether
  // any changed.
  // The players' values are for_max for a maximiser, for_min for a
  // minimiser.
  bool choose(const std::vector<double> &for_max, const std::vector<double> &for_min,
              const std::vector<double> &z);
  int pick(bool minimise, const std::vector<double> &xs, const std::vector<double> &zs, int current,
           double slack) const;

  // The states of the chain whose equations are solved.
  std::vector<char> solved_states() const;
  // Solves x = c + P x (P the chain's matrix on `set`, other states
  // contributing `outside`) and, if z is given, z = x + P z (others 0).
  bool solve(const std::vector<char> &set, const std::vector<double> &constant,
             const std::vector<double> &outside, std::vector<double> &x,
             std::vector<double> *z) const;
  // Moves states of v on `where` to `bound` until `holds` holds at each;
  // returns whether none had to move.
  template<class testt>
  bool settle(std::vector<double> &v, const std::vector<char> &where, double bound,
              testt holds) const;
  // Takes the states of value 0 out of the computed ones (probabilities)
  // and returns them.
  std::vector<int> without_chance();
  // The computed states where a lower candidate may be accepted, for the
  // current choices of the maximisers (see above), or none.
  std::vector<char> unique_fixpoint(const std::vector<double> &lower);

  std::vector<int> choice1, choice2;
  // the predecessors among the computed states, over all combinations
  std::vector<int> pred_start, preds;
};

bool exact_gamet::well_formed() const
{
  for(int s = 0; s < n; s++)
  {
    if(!computed[std::size_t(s)])
      continue;
    bool any = false;
    for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
      any = any || g.p1_p2[std::size_t(a)] < g.p1_p2[std::size_t(a) + 1];
    if(!any)
      return false;
  }
  for(int e = 0; e < g.num_entries(); e++)
  {
    const double p = g.value[std::size_t(e)];
    const int t = g.column[std::size_t(e)];
    if(!(p >= 0 && p < inf) || t < 0 || t >= n)
      return false;
  }
  if(reward != nullptr)
    for(int s = 0; s < n; s++)
      if(computed[std::size_t(s)] && !((*reward)[std::size_t(s)] >= 0))
        return false;
  return true;
}

double exact_gamet::sum(int b, const std::vector<double> &v, roundingt r) const
{
  double acc = 0;
  for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
  {
    const double p = g.value[std::size_t(e)];
    if(p != 0)
      acc = plus(acc, times(p, v[std::size_t(g.column[std::size_t(e)])], r), r);
  }
  return acc;
}

double exact_gamet::step(int s, const std::vector<double> &v, roundingt r, bool fixed) const
{
  // A player-1 choice without player-2 choices does not exist; a computed
  // state has one that does (well_formed).
  double opt1 = 0;
  bool first1 = true;
  for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
  {
    double opt2 = 0;
    bool first2 = true;
    for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1]; b++)
    {
      if(fixed && !open(s, a, b))
        continue;
      const double q = sum(b, v, r);
      opt2 = first2 ? q : min2 ? std::min(opt2, q) : std::max(opt2, q);
      first2 = false;
    }
    if(first2)
      continue;
    opt1 = first1 ? opt2 : min1 ? std::min(opt1, opt2) : std::max(opt1, opt2);
    first1 = false;
  }
  if(reward != nullptr)
    return plus((*reward)[std::size_t(s)], opt1, r);
  return std::min(opt1, 1.0);
}

double exact_gamet::time_step(int s, const std::vector<double> &w) const
{
  double longest = 0;
  for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
    for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1]; b++)
      if(open(s, a, b))
        longest = std::max(longest, sum(b, w, roundingt::up));
  return plus(1, longest, roundingt::up);
}

bool exact_gamet::open(int s, int a, int b) const
{
  return (min1 || a == choice1[std::size_t(s)]) && (min2 || b == choice2[std::size_t(a)]);
}

int exact_gamet::pick(bool minimise, const std::vector<double> &xs, const std::vector<double> &zs,
                      int current, double slack) const
{
  double best = xs[0];
  for(double x : xs)
    best = minimise ? std::min(best, x) : std::max(best, x);
  int chosen = -1;
  for(std::size_t i = 0; i < xs.size(); i++)
    if(tied(xs[i], best) && (chosen < 0 || zs[i] > zs[std::size_t(chosen)]))
      chosen = int(i);
  if(current >= 0 && tied(xs[std::size_t(current)], best) &&
     !(zs[std::size_t(chosen)] > zs[std::size_t(current)] + slack))
    return current;
  return chosen;
}

bool exact_gamet::choose(const std::vector<double> &for_max, const std::vector<double> &for_min,
                         const std::vector<double> &z)
{
  const std::vector<double> &x1 = min1 ? for_min : for_max, &x2 = min2 ? for_min : for_max;
  bool changed = false;
  std::vector<double> xs, zs, values1, zs1;
  std::vector<int> p1;
  for(int s = 0; s < n; s++)
  {
    if(!computed[std::size_t(s)])
      continue;
    // x + m z gains m x(s) at s over one step: a tie whose z is larger by
    // less does not cost the candidate its bound
    const double own = x1[std::size_t(s)];
    const double slack = std::isfinite(own) ? own * (1 + 1e-9) : 0;
    values1.clear();
    zs1.clear();
    p1.clear();
    for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
    {
      const int first = g.p1_p2[std::size_t(a)], last = g.p1_p2[std::size_t(a) + 1];
      if(first == last)
        continue;
      xs.clear();
      zs.clear();
      double opt2 = 0;
      for(int b = first; b < last; b++)
      {
        xs.push_back(sum(b, x2, roundingt::nearest));
        zs.push_back(sum(b, z, roundingt::nearest));
        // player 1 weighs the choice by its own values
        const double v = &x1 == &x2 ? xs.back() : sum(b, x1, roundingt::nearest);
        opt2 = b == first ? v : min2 ? std::min(opt2, v) : std::max(opt2, v);
      }
      const int current = choice2[std::size_t(a)] < 0 ? -1 : choice2[std::size_t(a)] - first;
      const int b = first + pick(min2, xs, zs, current, slack);
      changed = changed || b != choice2[std::size_t(a)];
      choice2[std::size_t(a)] = b;
      values1.push_back(opt2);
      zs1.push_back(zs[std::size_t(b - first)]);
      p1.push_back(a);
    }
    int current = -1;
    for(std::size_t i = 0; i < p1.size(); i++)
      if(p1[i] == choice1[std::size_t(s)])
        current = int(i);
    const int a = p1[std::size_t(pick(min1, values1, zs1, current, slack))];
    changed = changed || a != choice1[std::size_t(s)];
    choice1[std::size_t(s)] = a;
  }
  return changed;
}

// The states of `within` from which a state of `seeds` is reached along
// the edges whose predecessor lists are given (start, list).
static std::vector<char> reaching(const std::vector<char> &seeds, const std::vector<char> &within,
                                  const std::vector<int> &start, const std::vector<int> &list)
{
  std::vector<char> seen(seeds);
  std::vector<int> work;
  for(std::size_t s = 0; s < seeds.size(); s++)
    if(seeds[s])
      work.push_back(int(s));
  while(!work.empty())
  {
    const int t = work.back();
    work.pop_back();
    for(int i = start[std::size_t(t)]; i < start[std::size_t(t) + 1]; i++)
    {
      const int s = list[std::size_t(i)];
      if(within[std::size_t(s)] && !seen[std::size_t(s)])
      {
        seen[std::size_t(s)] = 1;
        work.push_back(s);
      }
    }
  }
  return seen;
}

// Predecessor lists in compressed form from (source, target) edges.
static void predecessors(int n, const std::vector<std::pair<int, int>> &edges,
                         std::vector<int> &start, std::vector<int> &list)
{
  start.assign(std::size_t(n) + 1, 0);
  for(const auto &[s, t] : edges)
    start[std::size_t(t) + 1]++;
  for(int t = 0; t < n; t++)
    start[std::size_t(t) + 1] += start[std::size_t(t)];
  list.assign(edges.size(), 0);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for(const auto &[s, t] : edges)
    list[std::size_t(fill[std::size_t(t)]++)] = s;
}

std::vector<char> exact_gamet::solved_states() const
{
  std::vector<std::pair<int, int>> edges;
  for(int s = 0; s < n; s++)
    if(computed[std::size_t(s)])
    {
      const int b = combination(s);
      for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
        if(g.value[std::size_t(e)] > 0)
          edges.emplace_back(s, g.column[std::size_t(e)]);
    }
  std::vector<int> start, list;
  predecessors(n, edges, start, list);
  // probabilities: the states that reach yes; costs: those that reach the
  // goal with probability 1 (none reaches an infinite state or a state that
  // cannot reach the goal)
  std::vector<char> target(std::size_t(n), 0);
  for(int s = 0; s < n; s++)
    target[std::size_t(s)] = !computed[std::size_t(s)] && base[std::size_t(s)] > 0 &&
      (reward == nullptr || base[std::size_t(s)] < inf);
  if(reward == nullptr)
  {
    std::vector<char> set = reaching(target, computed, start, list);
    for(int s = 0; s < n; s++)
      set[std::size_t(s)] = set[std::size_t(s)] && computed[std::size_t(s)];
    return set;
  }
  for(int s = 0; s < n; s++)
    target[std::size_t(s)] = !computed[std::size_t(s)] && base[std::size_t(s)] < inf;
  const std::vector<char> to_goal = reaching(target, computed, start, list);
  std::vector<char> bad(std::size_t(n), 0);
  for(int s = 0; s < n; s++)
    bad[std::size_t(s)] =
      computed[std::size_t(s)] ? !to_goal[std::size_t(s)] : base[std::size_t(s)] == inf;
  const std::vector<char> hopeless = reaching(bad, computed, start, list);
  std::vector<char> set(std::size_t(n), 0);
  for(int s = 0; s < n; s++)
    set[std::size_t(s)] = computed[std::size_t(s)] && !hopeless[std::size_t(s)];
  return set;
}

// Dense LU factorisation with partial pivoting of the k x k matrix a (row
// major), in place; false when a pivot is 0.  `work` grows by the
// multiply-adds of the rows eliminated (a chain's rows are mostly 0 and
// left as they are).
static bool factorise(std::vector<double> &a, std::vector<int> &pivot, int k, double &work)
{
  pivot.resize(std::size_t(k));
  for(int c = 0; c < k; c++)
  {
    int p = c;
    for(int r = c + 1; r < k; r++)
      if(std::fabs(a[std::size_t(r * k + c)]) > std::fabs(a[std::size_t(p * k + c)]))
        p = r;
    pivot[std::size_t(c)] = p;
    if(a[std::size_t(p * k + c)] == 0)
      return false;
    if(p != c)
      for(int j = 0; j < k; j++)
        std::swap(a[std::size_t(p * k + j)], a[std::size_t(c * k + j)]);
    const double d = a[std::size_t(c * k + c)];
    for(int r = c + 1; r < k; r++)
    {
      const double f = a[std::size_t(r * k + c)] /= d;
      if(f != 0)
        work += k - c - 1;
      if(f != 0)
        for(int j = c + 1; j < k; j++)
          a[std::size_t(r * k + j)] -= f * a[std::size_t(c * k + j)];
    }
  }
  return true;
}

static void substitute(const std::vector<double> &lu, const std::vector<int> &pivot, int k,
                       std::vector<double> &b)
{
  // the rows' interchanges first: the factors' rows were interchanged
  // whole, multipliers included
  for(int c = 0; c < k; c++)
    std::swap(b[std::size_t(c)], b[std::size_t(pivot[std::size_t(c)])]);
  for(int c = 0; c < k; c++)
    for(int r = c + 1; r < k; r++)
      b[std::size_t(r)] -= lu[std::size_t(r * k + c)] * b[std::size_t(c)];
  for(int r = k - 1; r >= 0; r--)
  {
    double v = b[std::size_t(r)];
    for(int j = r + 1; j < k; j++)
      v -= lu[std::size_t(r * k + j)] * b[std::size_t(j)];
    b[std::size_t(r)] = v / lu[std::size_t(r * k + r)];
  }
}

// Solves a y = b from the factors, with two steps of iterative refinement
// (residuals in extended precision, in `residual`); false unless finite.
static bool solve_refined(const std::vector<double> &a, const std::vector<double> &lu,
                          const std::vector<int> &pivot, int k, const std::vector<double> &b,
                          std::vector<double> &y, std::vector<double> &residual)
{
  y = b;
  substitute(lu, pivot, k, y);
  residual.resize(static_cast<std::size_t>(k));
  for(int round = 0; round < 2; round++)
  {
    for(int r = 0; r < k; r++)
    {
      long double v = b[std::size_t(r)];
      for(int j = 0; j < k; j++)
        v -= (long double)a[std::size_t(r * k + j)] * y[std::size_t(j)];
      residual[std::size_t(r)] = double(v);
    }
    substitute(lu, pivot, k, residual);
    for(int r = 0; r < k; r++)
      y[std::size_t(r)] += residual[std::size_t(r)];
  }
  return std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); });
}

// The LU factors of a large block's matrix A = I - P (P substochastic,
// the block strongly connected and left somewhere), by eliminating one
// state at a time in the order of least fill (Markowitz: the product of
// its remaining predecessors and successors).  Gaussian elimination
// without pivoting is stable on such a matrix: every Schur complement is
// again a diagonally dominant M-matrix, so the pivots stay positive.
class sparse_factorst
{
public:
  using rowst = std::vector<std::vector<std::pair<int, double>>>;
  // `rows`: per local state its off-diagonal entries (column, value) with
  // distinct columns, `diagonal` the diagonal.  False when the
  // elimination would exceed the limits or a pivot is not positive;
  // `work` grows by the multiply-adds done.
  bool factorise(const rowst &rows, const std::vector<double> &diagonal, double &work);
  // b replaced by the solution of A y = b.
  void substitute(std::vector<double> &b) const;

private:
  // per pivot, in the order eliminated: the state, its pivot, the rows it
  // updated with their multipliers and its row at elimination
  std::vector<int> order;
  std::vector<double> pivot;
  std::vector<int> l_start{0}, l_row, u_start{0}, u_column;
  std::vector<double> l_factor, u_value;
};

bool sparse_factorst::factorise(const rowst &rows, const std::vector<double> &diagonal,
                                double &work)
{
  const int k = int(rows.size());
  rowst row(rows);
  std::vector<double> diag(diagonal);
  std::vector<std::vector<int>> preds(static_cast<std::size_t>(k));
  std::vector<int> npred(std::size_t(k), 0), position(std::size_t(k), -1);
  std::vector<char> alive(std::size_t(k), 1);
  double entries = 0;
  for(int i = 0; i < k; i++)
    for(const auto &[j, a] : row[std::size_t(i)])
    {
      preds[std::size_t(j)].push_back(i);
      npred[std::size_t(j)]++;
      entries++;
    }
  using keyt = std::pair<double, int>;
  std::priority_queue<keyt, std::vector<keyt>, std::greater<>> queue;
  const auto cost = [&](int i)
  { return double(npred[std::size_t(i)]) * double(row[std::size_t(i)].size()); };
  for(int i = 0; i < k; i++)
    queue.emplace(cost(i), i);
  double done = 0;
  while(!queue.empty())
  {
    const auto [c, v] = queue.top();
    queue.pop();
    if(!alive[std::size_t(v)] || c != cost(v))
      continue;
    const double d = diag[std::size_t(v)];
    if(!(d > 0) || !std::isfinite(d))
      return false;
    alive[std::size_t(v)] = 0;
    order.push_back(v);
    pivot.push_back(d);
    const auto &urow = row[std::size_t(v)];
    for(const auto &[j, a] : urow)
    {
      u_column.push_back(j);
      u_value.push_back(a);
      npred[std::size_t(j)]--;
    }
    u_start.push_back(int(u_column.size()));
    for(int u : preds[std::size_t(v)])
    {
      if(!alive[std::size_t(u)])
        continue;
      auto &r = row[std::size_t(u)];
      // its entry in column v leaves the row
      std::size_t at = 0;
      while(r[at].first != v)
        at++;
      const double m = r[at].second / d;
      r[at] = r.back();
      r.pop_back();
      l_row.push_back(u);
      l_factor.push_back(m);
      if(m == 0)
        continue;
      for(std::size_t e = 0; e < r.size(); e++)
        position[std::size_t(r[e].first)] = int(e);
      for(const auto &[j, a] : urow)
      {
        if(j == u)
          diag[std::size_t(u)] -= m * a;
        else if(position[std::size_t(j)] >= 0)
          r[std::size_t(position[std::size_t(j)])].second -= m * a;
        else
        {
          position[std::size_t(j)] = int(r.size());
          r.emplace_back(j, -m * a);
          preds[std::size_t(j)].push_back(u);
          npred[std::size_t(j)]++;
          entries++;
        }
      }
      for(const auto &[j, a] : r)
        position[std::size_t(j)] = -1;
      done += double(urow.size()) + 1;
    }
    entries += double(l_row.size() - std::size_t(l_start.back())) + double(urow.size());
    l_start.push_back(int(l_row.size()));
    if(entries > max_sparse_entries || done > max_sparse_work)
    {
      work += done;
      return false;
    }
    for(int u : preds[std::size_t(v)])
      if(alive[std::size_t(u)])
        queue.emplace(cost(u), u);
    for(const auto &[j, a] : urow)
      queue.emplace(cost(j), j);
    // the row's storage is no longer needed
    rowst::value_type().swap(row[std::size_t(v)]);
  }
  work += done;
  return true;
}

void sparse_factorst::substitute(std::vector<double> &b) const
{
  for(std::size_t t = 0; t < order.size(); t++)
  {
    const double bv = b[std::size_t(order[t])];
    for(int e = l_start[t]; e < l_start[t + 1]; e++)
      b[std::size_t(l_row[std::size_t(e)])] -= l_factor[std::size_t(e)] * bv;
  }
  for(std::size_t t = order.size(); t-- > 0;)
  {
    double v = b[std::size_t(order[t])];
    for(int e = u_start[t]; e < u_start[t + 1]; e++)
      v -= u_value[std::size_t(e)] * b[std::size_t(u_column[std::size_t(e)])];
    b[std::size_t(order[t])] = v / pivot[t];
  }
}

// Solves A y = b as solve_refined does, from the sparse factors; A is
// given by its rows and diagonal.
static bool solve_refined_sparse(const sparse_factorst::rowst &rows,
                                 const std::vector<double> &diagonal, const sparse_factorst &lu,
                                 const std::vector<double> &b, std::vector<double> &y,
                                 std::vector<double> &residual)
{
  const std::size_t k = rows.size();
  y = b;
  lu.substitute(y);
  residual.resize(k);
  for(int round = 0; round < 2; round++)
  {
    for(std::size_t r = 0; r < k; r++)
    {
      long double v = (long double)b[r] - (long double)diagonal[r] * y[r];
      for(const auto &[j, a] : rows[r])
        v -= (long double)a * y[std::size_t(j)];
      residual[r] = double(v);
    }
    lu.substitute(residual);
    for(std::size_t r = 0; r < k; r++)
      y[r] += residual[r];
  }
  return std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); });
}

bool exact_gamet::solve(const std::vector<char> &set, const std::vector<double> &constant,
                        const std::vector<double> &outside, std::vector<double> &x,
                        std::vector<double> *z) const
{
  x = outside;
  if(z != nullptr)
    z->assign(std::size_t(n), 0);
  // the chain's edges inside the set
  std::vector<int> succ_start(std::size_t(n) + 1, 0), succ;
  for(int s = 0; s < n; s++)
  {
    if(set[std::size_t(s)])
    {
      const int b = combination(s);
      for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
        if(g.value[std::size_t(e)] > 0 && set[std::size_t(g.column[std::size_t(e)])])
          succ.push_back(g.column[std::size_t(e)]);
    }
    succ_start[std::size_t(s) + 1] = int(succ.size());
  }
  // Tarjan's strongly connected components, without recursion; a block is
  // complete after every block it reaches.
  std::vector<int> index(std::size_t(n), -1), low(std::size_t(n), 0), local(std::size_t(n), -1);
  std::vector<char> on_stack(std::size_t(n), 0);
  std::vector<int> stack;
  std::vector<std::pair<int, int>> calls;
  int counter = 0;
  // the work arrays of the blocks, most of one state
  std::vector<double> a, lu, bx, bz, yx, yz, residual, diagonal;
  sparse_factorst::rowst rows;
  std::vector<long double> ox, oz;
  std::vector<int> pivot, block;
  for(int root = 0; root < n; root++)
  {
    if(!set[std::size_t(root)] || index[std::size_t(root)] >= 0)
      continue;
    calls.emplace_back(root, succ_start[std::size_t(root)]);
    index[std::size_t(root)] = low[std::size_t(root)] = counter++;
    stack.push_back(root);
    on_stack[std::size_t(root)] = 1;
    while(!calls.empty())
    {
      auto &[v, next] = calls.back();
      if(next < succ_start[std::size_t(v) + 1])
      {
        const int w = succ[std::size_t(next++)];
        if(index[std::size_t(w)] < 0)
        {
          index[std::size_t(w)] = low[std::size_t(w)] = counter++;
          stack.push_back(w);
          on_stack[std::size_t(w)] = 1;
          calls.emplace_back(w, succ_start[std::size_t(w)]);
        }
        else if(on_stack[std::size_t(w)])
          low[std::size_t(v)] = std::min(low[std::size_t(v)], index[std::size_t(w)]);
        continue;
      }
      const int done = v;
      calls.pop_back();
      if(!calls.empty())
        low[std::size_t(calls.back().first)] =
          std::min(low[std::size_t(calls.back().first)], low[std::size_t(done)]);
      if(low[std::size_t(done)] != index[std::size_t(done)])
        continue;
      // the block of `done`: its states are on the stack above it
      block.clear();
      for(;;)
      {
        const int w = stack.back();
        stack.pop_back();
        on_stack[std::size_t(w)] = 0;
        local[std::size_t(w)] = int(block.size());
        block.push_back(w);
        if(w == done)
          break;
      }
      const int k = int(block.size());
      const bool dense = k <= max_block;
      if(dense)
        a.assign(std::size_t(k) * std::size_t(k), 0);
      else
      {
        rows.assign(std::size_t(k), {});
        diagonal.assign(std::size_t(k), 1);
      }
      bx.assign(std::size_t(k), 0);
      bz.assign(std::size_t(k), 0);
      ox.assign(std::size_t(k), 0);
      oz.assign(std::size_t(k), 0);
      double nonzeros = 0;
      for(int i = 0; i < k; i++)
      {
        const int s = block[std::size_t(i)];
        if(dense)
          a[std::size_t(i * k + i)] = 1;
        const int b = combination(s);
        for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
        {
          const double p = g.value[std::size_t(e)];
          const int t = g.column[std::size_t(e)];
          if(p == 0)
            continue;
          if(set[std::size_t(t)] && local[std::size_t(t)] >= 0)
          {
            const int j = local[std::size_t(t)];
            if(dense)
              a[std::size_t(i * k + j)] -= p;
            else if(j == i)
              diagonal[std::size_t(i)] -= p;
            else
            {
              // a successor listed twice gives two entries, which the
              // elimination and the residuals add up
              rows[std::size_t(i)].emplace_back(j, -p);
              nonzeros++;
            }
          }
          else
          {
            ox[std::size_t(i)] += (long double)p * x[std::size_t(t)];
            if(z != nullptr)
              oz[std::size_t(i)] += (long double)p * (*z)[std::size_t(t)];
          }
        }
        bx[std::size_t(i)] = double(constant[std::size_t(s)] + ox[std::size_t(i)]);
      }
      bool ok;
      if(dense)
      {
        // the matrix set up and copied, the columns scanned and the
        // solutions (each refined twice)
        work += 8.0 * k * k;
        lu = a;
        ok = factorise(lu, pivot, k, work) && solve_refined(a, lu, pivot, k, bx, yx, residual);
        if(ok && z != nullptr)
        {
          for(int i = 0; i < k; i++)
            bz[std::size_t(i)] = double(yx[std::size_t(i)] + oz[std::size_t(i)]);
          ok = solve_refined(a, lu, pivot, k, bz, yz, residual);
        }
      }
      else
      {
        sparse_factorst factors;
        ok = factors.factorise(rows, diagonal, work);
        if(ok)
        {
          work += 6.0 * (nonzeros + k) * (z != nullptr ? 2 : 1);
          ok = solve_refined_sparse(rows, diagonal, factors, bx, yx, residual);
        }
        if(ok && z != nullptr)
        {
          for(int i = 0; i < k; i++)
            bz[std::size_t(i)] = double(yx[std::size_t(i)] + oz[std::size_t(i)]);
          ok = solve_refined_sparse(rows, diagonal, factors, bz, yz, residual);
        }
      }
      if(!ok)
        return false;
      for(int i = 0; i < k; i++)
      {
        const int s = block[std::size_t(i)];
        x[std::size_t(s)] = yx[std::size_t(i)];
        if(z != nullptr)
          (*z)[std::size_t(s)] = yz[std::size_t(i)];
        // solved: other blocks see it from outside
        local[std::size_t(s)] = -1;
      }
    }
  }
  return true;
}

template<class testt>
bool exact_gamet::settle(std::vector<double> &v, const std::vector<char> &where, double bound,
                         testt holds) const
{
  std::vector<int> work;
  std::vector<char> queued(std::size_t(n), 0);
  for(int s = n - 1; s >= 0; s--)
    if(where[std::size_t(s)])
    {
      work.push_back(s);
      queued[std::size_t(s)] = 1;
    }
  bool clean = true;
  while(!work.empty())
  {
    const int s = work.back();
    work.pop_back();
    queued[std::size_t(s)] = 0;
    if(v[std::size_t(s)] == bound || holds(s, v))
      continue;
    clean = false;
    v[std::size_t(s)] = bound;
    for(int i = pred_start[std::size_t(s)]; i < pred_start[std::size_t(s) + 1]; i++)
    {
      const int p = preds[std::size_t(i)];
      if(where[std::size_t(p)] && !queued[std::size_t(p)])
      {
        queued[std::size_t(p)] = 1;
        work.push_back(p);
      }
    }
  }
  return clean;
}

std::vector<char> exact_gamet::unique_fixpoint(const std::vector<double> &lower)
{
  // The largest set of computed states with an open combination whose
  // successors all lie in it: the end components of the minimisers and
  // what stays in them.  For costs only those of states without reward
  // count: a run that stays in one of reward collects it for ever, so
  // no strategy that keeps a run there with positive probability is
  // optimal (see below).
  const bool costs = reward != nullptr;
  std::vector<char> stays(computed);
  if(costs)
    for(int s = 0; s < n; s++)
      stays[std::size_t(s)] = computed[std::size_t(s)] && (*reward)[std::size_t(s)] == 0;
  // A state leaves when none of its open combinations keeps to the set;
  // when one leaves, its predecessors are looked at again.
  std::vector<int> work;
  std::vector<char> queued(stays);
  for(int s = n - 1; s >= 0; s--)
    if(stays[std::size_t(s)])
      work.push_back(s);
  while(!work.empty())
  {
    const int s = work.back();
    work.pop_back();
    queued[std::size_t(s)] = 0;
    bool kept = false;
    for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1] && !kept; a++)
      for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1] && !kept; b++)
      {
        if(!open(s, a, b))
          continue;
        bool inside = true;
        for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1] && inside; e++)
          inside = g.value[std::size_t(e)] == 0 || stays[std::size_t(g.column[std::size_t(e)])];
        kept = inside;
      }
    if(kept)
      continue;
    stays[std::size_t(s)] = 0;
    for(int i = pred_start[std::size_t(s)]; i < pred_start[std::size_t(s) + 1]; i++)
    {
      const int p = preds[std::size_t(i)];
      if(stays[std::size_t(p)] && !queued[std::size_t(p)])
      {
        queued[std::size_t(p)] = 1;
        work.push_back(p);
      }
    }
  }
  // Probabilities: the states that cannot reach it by open combinations.
  // Costs: the states outside it, where a lower bound already infinite
  // has that value and counts as fixed.
  std::vector<char> near = stays;
  if(!costs)
  {
    std::vector<std::pair<int, int>> edges;
    for(int s = 0; s < n; s++)
      if(computed[std::size_t(s)])
        for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
          for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1]; b++)
            if(open(s, a, b))
              for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
                if(g.value[std::size_t(e)] > 0)
                  edges.emplace_back(s, g.column[std::size_t(e)]);
    std::vector<int> open_start, open_preds;
    predecessors(n, edges, open_start, open_preds);
    near = reaching(stays, computed, open_start, open_preds);
  }
  std::vector<char> set(std::size_t(n), 0), timed(std::size_t(n), 0);
  bool any = false;
  for(int s = 0; s < n; s++)
  {
    set[std::size_t(s)] =
      computed[std::size_t(s)] && !near[std::size_t(s)] && !(costs && lower[std::size_t(s)] == inf);
    timed[std::size_t(s)] = set[std::size_t(s)] && !(costs && (*reward)[std::size_t(s)] > 0);
    any = any || set[std::size_t(s)];
  }
  if(!any)
    return set;
  // The certificate of the spectral radius: w twice the expected time
  // within the set under a strategy pair, first the current one, then the
  // one that lengthens it most.
  //
  // For costs the time is counted at the states without reward only,
  // until a state of reward or one outside the set: with mu the value, a
  // minimiser's choice pi optimal for mu (mu >= c + P_pi mu), c_min the
  // least positive reward, T the largest time and b = c_min / (2 T), the
  // vector mu + b w has P_pi (mu + b w) <= mu + b w - min(b, c_min / 2)
  // on the set (the time falls by one at states without reward, the
  // value by the reward at the others), which bounds P_pi's spectral
  // radius there below 1 as the expected times do for probabilities.  A
  // lower end l <= G'(l) on the set (and <= mu elsewhere) then has
  // (l - mu)+ <= P_pi (l - mu)+, which is 0.  States of infinite value
  // have no successors of finite value under an optimal choice and need
  // no bound.
  std::vector<char> certified(std::size_t(n), 0);
  const std::vector<double> zero(std::size_t(n), 0);
  std::vector<double> best(std::size_t(n), inf), y;
  const std::vector<int> keep1(choice1), keep2(choice2);
  for(int round = 0; round < max_rounds; round++)
  {
    std::vector<double> ones(std::size_t(n), 1);
    if(!solve(timed, ones, zero, y, nullptr))
      break;
    // 0 at the fixed states (those of infinite lower cost too) and at
    // those of reward, plus infinity where an end component of
    // probabilities is reached (no successors of the set)
    std::vector<double> w(std::size_t(n), 0);
    for(int s = 0; s < n; s++)
      if(timed[std::size_t(s)])
        w[std::size_t(s)] = std::min(best[std::size_t(s)], 2 * y[std::size_t(s)]);
      else if(near[std::size_t(s)] && !costs)
        w[std::size_t(s)] = inf;
    const bool clean = settle(w, timed, inf,
                              [&](int s, const std::vector<double> &v)
                              { return time_step(s, v) <= v[std::size_t(s)]; });
    best = w;
    if(clean)
      break;
    // the combinations of the longest expected time under y
    bool changed = false;
    for(int s = 0; s < n; s++)
    {
      if(!timed[std::size_t(s)])
        continue;
      // the current combination unless another is clearly longer
      const int a0 = choice1[std::size_t(s)], b0 = choice2[std::size_t(a0)];
      double longest = sum(b0, y, roundingt::nearest);
      int a1 = a0, b1 = b0;
      for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
        for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1]; b++)
        {
          if(!open(s, a, b))
            continue;
          const double t = sum(b, y, roundingt::nearest);
          if(t > longest * (1 + 1e-9))
          {
            longest = t;
            a1 = a;
            b1 = b;
          }
        }
      changed = changed || a1 != a0 || b1 != b0;
      choice1[std::size_t(s)] = a1;
      choice2[std::size_t(a1)] = b1;
    }
    if(!changed)
      break;
  }
  choice1 = keep1;
  choice2 = keep2;
  for(int s = 0; s < n; s++)
    certified[std::size_t(s)] =
      set[std::size_t(s)] && (!timed[std::size_t(s)] || best[std::size_t(s)] < inf);
  return certified;
}

std::vector<int> exact_gamet::without_chance()
{
  // the least set of states that reach yes with positive probability
  // whatever the other player does: a maximiser needs one choice that
  // reaches the set or yes, a minimiser all of its choices do
  std::vector<char> chance(std::size_t(n), 0);
  const auto hits = [&](int b)
  {
    for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
    {
      const int t = g.column[std::size_t(e)];
      if(g.value[std::size_t(e)] > 0 &&
         (chance[std::size_t(t)] || (!computed[std::size_t(t)] && base[std::size_t(t)] == 1)))
        return true;
    }
    return false;
  };
  const auto reaches = [&](int s)
  {
    bool any1 = false, all1 = true;
    for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
    {
      const int first = g.p1_p2[std::size_t(a)], last = g.p1_p2[std::size_t(a) + 1];
      if(first == last)
        continue;
      bool any2 = false, all2 = true;
      for(int b = first; b < last; b++)
      {
        const bool hit = hits(b);
        any2 = any2 || hit;
        all2 = all2 && hit;
      }
      const bool inner = min2 ? all2 : any2;
      any1 = any1 || inner;
      all1 = all1 && inner;
    }
    return min1 ? all1 : any1;
  };
  std::vector<int> work;
  for(int s = 0; s < n; s++)
    if(computed[std::size_t(s)])
      work.push_back(s);
  while(!work.empty())
  {
    const int s = work.back();
    work.pop_back();
    if(chance[std::size_t(s)] || !reaches(s))
      continue;
    chance[std::size_t(s)] = 1;
    for(int i = pred_start[std::size_t(s)]; i < pred_start[std::size_t(s) + 1]; i++)
      if(computed[std::size_t(preds[std::size_t(i)])] &&
         !chance[std::size_t(preds[std::size_t(i)])])
        work.push_back(preds[std::size_t(i)]);
  }
  std::vector<int> nowhere;
  for(int s = 0; s < n; s++)
    if(computed[std::size_t(s)] && !chance[std::size_t(s)])
    {
      computed[std::size_t(s)] = 0;
      base[std::size_t(s)] = 0;
      nowhere.push_back(s);
    }
  return nowhere;
}

bool exact_gamet::tighten(std::vector<double> &lower, std::vector<double> &upper)
{
  if(int(lower.size()) != n || int(upper.size()) != n || !well_formed())
    return false;
  std::vector<std::pair<int, int>> edges;
  for(int s = 0; s < n; s++)
    if(computed[std::size_t(s)])
      for(int a = g.state_p1[std::size_t(s)]; a < g.state_p1[std::size_t(s) + 1]; a++)
        for(int b = g.p1_p2[std::size_t(a)]; b < g.p1_p2[std::size_t(a) + 1]; b++)
          for(int e = g.p2_entry[std::size_t(b)]; e < g.p2_entry[std::size_t(b) + 1]; e++)
            if(g.value[std::size_t(e)] > 0)
              edges.emplace_back(s, g.column[std::size_t(e)]);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  predecessors(n, edges, pred_start, preds);
  // Probabilities: the states from which the players, by their roles, keep
  // the play from yes for ever have value 0 exactly (the driver's maybe
  // holds them, and their sinks would be end components); they are fixed.
  std::vector<int> nowhere;
  if(reward == nullptr)
    nowhere = without_chance();

  // The first strategies: a maximiser's optimal for the lower values, a
  // minimiser's for the upper ones (a choice of finite upper cost reaches
  // the goal, one of low lower cost may not), its ties broken for the
  // lower values.
  std::vector<double> low(base), high(base), below(base.size());
  for(int s = 0; s < n; s++)
  {
    if(computed[std::size_t(s)])
    {
      low[std::size_t(s)] = lower[std::size_t(s)];
      high[std::size_t(s)] = upper[std::size_t(s)];
    }
    below[std::size_t(s)] = -low[std::size_t(s)];
  }
  choose(low, high, below);

  std::vector<double> new_lower(lower), new_upper(upper);
  // the upper ends certified here, state by state
  std::vector<double> own(std::size_t(n), top);
  // the states of a lower candidate, and the choices they are for
  std::vector<char> unique;
  bool unique_known = false;
  std::vector<int> unique_choice1, unique_choice2;
  std::vector<double> constant(std::size_t(n), 0);
  if(reward != nullptr)
    for(int s = 0; s < n; s++)
      if(computed[std::size_t(s)])
        constant[std::size_t(s)] = (*reward)[std::size_t(s)];
  for(int round = 0; round < max_rounds; round++)
  {
    // the passes over the game of a round (strategies, checks, chains)
    work += 32.0 * (g.num_entries() + n);
    const std::vector<char> set = solved_states();
    // outside the solved states: the fixed values, and for computed states
    // 0 (probabilities) or plus infinity (costs)
    std::vector<double> outside(base);
    for(int s = 0; s < n; s++)
      if(computed[std::size_t(s)])
        outside[std::size_t(s)] = reward != nullptr ? inf : 0;
    std::vector<double> x, z;
    if(!solve(set, constant, outside, x, &z))
      break;
    if(!unique_known ||
       (!(min1 && min2) && (choice1 != unique_choice1 || choice2 != unique_choice2)))
    {
      unique = unique_fixpoint(lower);
      unique_known = true;
      unique_choice1 = choice1;
      unique_choice2 = choice2;
    }
    const bool any_unique = std::find(unique.begin(), unique.end(), 1) != unique.end();
    bool upper_clean = false, lower_clean = !any_unique;
    // The solution with values near a short binary fraction made it (the
    // elimination leaves 1/2 a few units of the last place off), then the
    // solution itself, then moved by m = 4^k units of the last place.
    const std::vector<double> snapped = short_fractions(x, set);
    for(int k = -1; k <= 13 && !(upper_clean && lower_clean); k++)
    {
      const double m = k <= 0 ? 0 : std::ldexp(1.0, 2 * k - 52);
      const std::vector<double> &xk = k < 0 ? snapped : x;
      if(!upper_clean)
      {
        std::vector<double> u(x);
        for(int s = 0; s < n; s++)
          if(set[std::size_t(s)])
            u[std::size_t(s)] = std::min(top, xk[std::size_t(s)] + m * z[std::size_t(s)]);
        upper_clean = settle(u, computed, top,
                             [&](int s, const std::vector<double> &c)
                             { return step(s, c, roundingt::up) <= c[std::size_t(s)]; });
        for(int s = 0; s < n; s++)
          if(computed[std::size_t(s)])
          {
            new_upper[std::size_t(s)] = std::min(new_upper[std::size_t(s)], u[std::size_t(s)]);
            own[std::size_t(s)] = std::min(own[std::size_t(s)], u[std::size_t(s)]);
          }
      }
      if(!lower_clean)
      {
        std::vector<double> l(base);
        for(int s = 0; s < n; s++)
        {
          if(!computed[std::size_t(s)])
            continue;
          l[std::size_t(s)] = lower[std::size_t(s)];
          if(unique[std::size_t(s)] && set[std::size_t(s)])
            l[std::size_t(s)] = std::clamp(xk[std::size_t(s)] - m * z[std::size_t(s)], 0.0, top);
          else if(unique[std::size_t(s)])
            // Where the chain's cost is infinite, any finite candidate is
            // sound if it passes; a large one lets its predecessors pass.
            // It is not reported: it proves no more than itself.
            l[std::size_t(s)] = reward == nullptr ? 0 : far;
        }
        lower_clean = settle(l, unique, 0,
                             [&](int s, const std::vector<double> &c)
                             { return step(s, c, roundingt::down, true) >= c[std::size_t(s)]; });
        for(int s = 0; s < n; s++)
          if(unique[std::size_t(s)] && set[std::size_t(s)])
            new_lower[std::size_t(s)] = std::max(new_lower[std::size_t(s)], l[std::size_t(s)]);
      }
    }
    // On while the strategies improve, from the chain's values within the
    // intervals given: even a clean candidate may be a fixed point above
    // the least one (a minimiser in an end component).
    for(int s = 0; s < n; s++)
      if(computed[std::size_t(s)])
        x[std::size_t(s)] =
          std::min(std::max(x[std::size_t(s)], lower[std::size_t(s)]), upper[std::size_t(s)]);
    if(!choose(x, x, z))
      break;
  }
  // The upper ends given stay where one step rounded upward, without a
  // margin, confirms them (a state whose successors are confirmed).  The
  // engines' test allows a margin, for end components, and so accepts the
  // end of a slow chain a little below its value; where the given end is
  // not confirmed and one is certified here, that one replaces it.
  std::vector<double> given(base);
  for(int s = 0; s < n; s++)
    if(computed[std::size_t(s)])
      given[std::size_t(s)] = upper[std::size_t(s)];
  settle(given, computed, top,
         [&](int s, const std::vector<double> &c)
         { return step(s, c, roundingt::up) <= c[std::size_t(s)]; });
  for(int s = 0; s < n; s++)
    if(computed[std::size_t(s)] && given[std::size_t(s)] == top && upper[std::size_t(s)] < top &&
       own[std::size_t(s)] < top)
      new_upper[std::size_t(s)] = own[std::size_t(s)];
  bool moved = false;
  for(int s : nowhere)
  {
    moved = moved || lower[std::size_t(s)] != 0 || upper[std::size_t(s)] != 0;
    lower[std::size_t(s)] = upper[std::size_t(s)] = 0;
  }
  for(int s = 0; s < n; s++)
    if(computed[std::size_t(s)])
    {
      moved = moved || new_lower[std::size_t(s)] > lower[std::size_t(s)] ||
        new_upper[std::size_t(s)] != upper[std::size_t(s)];
      lower[std::size_t(s)] = new_lower[std::size_t(s)];
      upper[std::size_t(s)] = new_upper[std::size_t(s)];
    }
  return moved;
}
} // namespace

bool sparse_until_tighten(const sparse_gamet &g, const std::vector<char> &yes,
                          const std::vector<char> &maybe, bool min1, bool min2,
                          std::vector<double> &lower, std::vector<double> &upper, double *work)
{
  exact_gamet game(g, nullptr, min1, min2);
  if(int(yes.size()) != g.num_states || int(maybe.size()) != g.num_states)
    return false;
  for(int s = 0; s < g.num_states; s++)
  {
    game.computed[std::size_t(s)] = maybe[std::size_t(s)] && !yes[std::size_t(s)];
    game.base[std::size_t(s)] = yes[std::size_t(s)] ? 1 : 0;
  }
  const bool moved = game.tighten(lower, upper);
  if(work != nullptr)
    *work += game.work;
  return moved;
}

bool sparse_reward_tighten(const sparse_gamet &g, const std::vector<double> &state_reward,
                           const std::vector<char> &inf_states, const std::vector<char> &maybe,
                           bool min1, bool min2, std::vector<double> &lower,
                           std::vector<double> &upper, double *work)
{
  exact_gamet game(g, &state_reward, min1, min2);
  if(int(state_reward.size()) != g.num_states || int(inf_states.size()) != g.num_states ||
     int(maybe.size()) != g.num_states)
    return false;
  for(int s = 0; s < g.num_states; s++)
  {
    game.computed[std::size_t(s)] = maybe[std::size_t(s)] && !inf_states[std::size_t(s)];
    game.base[std::size_t(s)] = inf_states[std::size_t(s)] ? inf : 0;
  }
  const bool moved = game.tighten(lower, upper);
  if(work != nullptr)
    *work += game.work;
  return moved;
}
