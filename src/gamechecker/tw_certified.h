// Value iteration from below with its certificate from above, over any form
// of the vectors of a game: MTBDDs (tw_support.cpp) or arrays over the
// states of a sparse game (sparse_engines.cpp).  Both run this one
// algorithm, so they make the same steps, try the same candidates and
// count the same iterations.
//
// `Ops` supplies the vector type `vectort` (a value type: copies share or
// copy, moves hand over) and, nothing consumed:
//   step(v), step_up(v)      one step of the game's operator, the second
//                            with its arithmetic rounded upward
//   raised(v, rel, abs)      v + (rel * v + abs) at the computed states
//   converged(next, previous, term_crit, tolerance)
//   same(a, b)               the two are one vector (the leaf rule)
//   at_most(image, candidate)  image <= candidate up to the margin of the
//                            leaf rule at the computed states
//   at_least(image, candidate), narrow(upper, lower, width)
//   next_round()             the end of one step
//   rescue(lower, width)     where the certificate failed: a certified
//                            upper end less than `width` above `lower`
//                            found another way (`lower` may rise), or
//                            none
//   shortcut(lower, width)   after each step from below: such an upper
//                            end that ends the iteration there, or none
#ifndef VELMIRA_GAMECHECKER_TW_CERTIFIED_H
#define VELMIRA_GAMECHECKER_TW_CERTIFIED_H

#include <algorithm>
#include <optional>
#include <utility>

namespace tw_support
{
// The certificate of the iterate from below `lower`, or none: the iterate
// itself or raised relative to its values (rounding in loop-free games),
// when one step rounded upward maps it to at most itself; otherwise the
// iterate raised by a quarter of the width and stepped rounded upward (a
// verification phase) until a step maps it to at most itself, at most
// `budget` steps, each counted in `iters`, while it stays within the width
// of the lower end.
template<class Ops>
std::optional<typename Ops::vectort> certificate(const Ops &ops, const typename Ops::vectort &lower,
                                                 double width, int budget, int &iters)
{
  using vectort = typename Ops::vectort;
  for(double relative : {0.0, 1e-9})
  {
    vectort candidate = relative == 0 ? lower : ops.raised(lower, relative, 0);
    bool accepted;
    {
      const vectort image = ops.step_up(candidate);
      accepted = ops.at_most(image, candidate);
    }
    ops.next_round();
    if(accepted)
      return candidate;
  }
  vectort candidate = ops.raised(lower, 0, width / 4);
  for(int k = 0; k < budget; k++)
  {
    iters++;
    vectort image = ops.step_up(candidate);
    ops.next_round();
    if(ops.at_most(image, candidate))
      return candidate;
    const bool give_up = !ops.narrow(image, lower, width) ||
      (!ops.same(image, candidate) && ops.at_least(image, candidate));
    candidate = std::move(image);
    if(give_up)
      break;
  }
  return std::nullopt;
}

// Steps from below from `lower`, which they replace, until one changes
// nothing, at most `extra`, each counted in `iters`; returns whether one
// changed nothing.
template<class Ops>
bool steps_from_below(const Ops &ops, typename Ops::vectort &lower, int extra, int &iters)
{
  using vectort = typename Ops::vectort;
  bool stationary = false;
  for(int k = 0; k < extra && !stationary; k++)
  {
    iters++;
    vectort next = ops.step(lower);
    ops.next_round();
    stationary = ops.same(next, lower);
    lower = std::move(next);
  }
  return stationary;
}

// A few more steps from below (as many as were made, at most 1000, within
// the limit) from `lower`, which `upper` certifies: where the iteration
// converges fast it reaches the fixed point of the double arithmetic, and
// where one step rounded upward maps that to at most itself, it is both
// ends (a geometric cost of 2 is then [2,2]).  The steps replace `lower`;
// `upper` stays otherwise.
template<class Ops>
void polish(const Ops &ops, typename Ops::vectort &lower, typename Ops::vectort &upper,
            int max_iters, int &iters)
{
  using vectort = typename Ops::vectort;
  if(!steps_from_below(ops, lower, std::min({iters, 1000, max_iters - iters}), iters))
    return;
  const vectort image = ops.step_up(lower);
  ops.next_round();
  if(ops.at_most(image, lower))
    upper = lower;
}

// Value iteration from `start` from below, with its certificate from
// above.  The iterate from below is the lower end; the upper end is a
// vector that one step rounded upward maps to at most itself at every
// state, so it lies at or above the least fixed point, the game's value.
// The candidates are the iterate itself (exact for loop-free games), then
// the iterate raised slightly, by less than `width`; when none is accepted,
// the iteration goes on with a tolerance a hundred times tighter.  Returns
// the number of steps from below, or 0 when max_iters steps pass without a
// certified interval (then `lower` and `upper` stay empty).
template<class Ops>
int certified_iteration(const Ops &ops, typename Ops::vectort start, int max_iters, int term_crit,
                        double epsilon, double width, std::optional<typename Ops::vectort> &lower,
                        std::optional<typename Ops::vectort> &upper)
{
  using vectort = typename Ops::vectort;
  lower.reset();
  upper.reset();
  vectort current = std::move(start);
  double tolerance = epsilon;
  int iters = 0;
  for(;;)
  {
    // from below until one step changes the vector by less than the
    // tolerance
    bool moved = false, converged = false;
    int round = 0;
    while(!converged)
    {
      if(iters >= max_iters)
        return 0;
      iters++;
      round++;
      vectort next = ops.step(current);
      converged = ops.converged(next, current, term_crit, tolerance);
      moved = moved || !ops.same(next, current);
      ops.next_round();
      current = std::move(next);
      if(std::optional<vectort> early = ops.shortcut(current, width))
      {
        // Its lower end holds with the steps' arithmetic rounded downward,
        // which can leave it below the limit of the steps from below (0.3 *
        // 0.5 + 0.7 * 0.5 is 0.5 to nearest): the steps from there, at most
        // 1000, end where the iteration from below would have ended.  Its
        // upper end stays: the steps' lower ends below the value of a slow
        // chain stop within its margin (see below).
        steps_from_below(ops, current, std::min(1000, max_iters - iters), iters);
        lower = std::move(current);
        upper = std::move(early);
        return iters;
      }
    }
    // The verification may take as many steps as this round took, at least
    // as many as were made so far up to 1000 (an iterate that stopped
    // moving needs them to spread its slack along chains), within the
    // limit.
    const int budget =
      std::max(0, std::min({std::max({round, std::min(iters, 1000), 16}), max_iters - iters}));
    std::optional<vectort> certified = certificate(ops, current, width, budget, iters);
    const bool rescued = !certified && (certified = ops.rescue(current, width));
    if(certified)
    {
      // Not a rescued interval: its lower end can lie so close to the value
      // that the leaf rule stops the steps from it, and one step from there
      // moves it by less than at_most's margin, which would take that lower
      // end for the upper one too (a loop left with 1e-4 a step).
      if(!rescued && !ops.same(*certified, current))
        polish(ops, current, *certified, max_iters, iters);
      lower = std::move(current);
      upper = std::move(certified);
      return iters;
    }
    // An iterate that no longer moves will never be certified.
    if(!moved || iters >= max_iters)
      return 0;
    tolerance /= 100;
  }
}
} // namespace tw_support

#endif
