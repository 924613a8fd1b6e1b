// What the engines of two-player games share: substituting column variables
// for row variables, the matrix-vector product, the optimum of one-step
// values under the players' roles and the near-optimal choices.  Internal to
// the game checker; every function follows the DD_ library's discipline
// (arguments named "consumed" lose one reference, results come referenced).
#ifndef VELMIRA_GAMECHECKER_TW_SUPPORT_H
#define VELMIRA_GAMECHECKER_TW_SUPPORT_H

#include <cudd.h>
#include <dd/odd.h>
#include <mtbdd/mtbdd.h>

#include "tw_engines.h"

#include <functional>
#include <memory>
#include <vector>

namespace tw_support
{
// The variable arrays of one call of an engine.
struct game_arrayst
{
  DdNode **rvars;
  int num_rvars;
  DdNode **cvars;
  int num_cvars;
  DdNode **ndvars1;
  int num_ndvars1;
  DdNode **ndvars2;
  int num_ndvars2;
  mtbdd_optimisationst optimisations;
};

// Puts column variables in place of row variables in diagrams over rows:
// with the permutation optimisation one permutation array built here,
// otherwise a variable swap each time.
class to_columnst
{
public:
  to_columnst(DdManager *ddman, const game_arrayst &vars);
  to_columnst(const to_columnst &) = delete;
  to_columnst &operator=(const to_columnst &) = delete;
  ~to_columnst();

  // Consumes f.
  DdNode *operator()(DdNode *f) const;

private:
  DdManager *ddman;
  const game_arrayst &vars;
  std::unique_ptr<permutert> permuter;
};

// One-step values and their optimum for one role of each player.
// Unavailable choices get `penalty` (1 for probabilities, plus infinity for
// costs) where a minimiser would see them; a maximiser sees them as at most
// the value of an empty matrix row.
class one_stept
{
public:
  one_stept(DdManager *ddman, const game_arrayst &vars, DdNode *mask, bool min1, bool min2,
            double penalty);
  one_stept(const one_stept &) = delete;
  one_stept &operator=(const one_stept &) = delete;
  ~one_stept();

  // matrix · v' over rows and both players' choices; nothing consumed.
  DdNode *values(DdNode *matrix, DdNode *v) const;
  // The same with every product and sum rounded upward, never below the
  // exact values; nothing consumed.
  DdNode *values_up(DdNode *matrix, DdNode *v) const;
  // The optimum over both players' choices of `tmp` (consumed), over rows.
  DdNode *optimum(DdNode *tmp) const;
  // The convergence test of two iterates, `next` first (nothing consumed).
  bool converged(DdNode *next, DdNode *previous, int term_crit, double epsilon) const;
  // 1 where `tmp` is within epsilon of `opt`, absolutely (term_crit 1) or
  // relative to tmp (2); consumes both.
  DdNode *near_optimal(DdNode *tmp, DdNode *opt, int term_crit, double epsilon) const;
  // `strat` (consumed) at the states of the root of `odd` and at available
  // combinations only.
  DdNode *available(DdNode *strat, ODDNode *odd) const;
  // Ends one round of an iteration: the intermediate results of the round
  // before are released, those of this round are kept until the next ends.
  // Successive rounds share most of their diagrams; kept alive, those are
  // neither freed nor brought back from the dead in the next round.
  void next_round() const;

private:
  // `dd` with a reference held until the round after the current one ends.
  DdNode *hold(DdNode *dd) const;
  mutable std::vector<DdNode *> held, held_before;

  DdManager *ddman;
  const game_arrayst &vars;
  DdNode *mask;
  bool min1, min2;
  to_columnst to_columns;
  // The last column variable: the product stops scaling below it.
  int limit;
  // penalty where mask holds, 0 elsewhere (rows, both choices)
  DdNode *combination_penalty;
  // 1 where the player-1 choice does not exist (all its player-2 choices
  // unavailable), and penalty there, 0 elsewhere (rows, player-1 choices)
  DdNode *missing_choice;
  DdNode *choice_penalty;
};

// The operator of one game for the certified iteration: a step from a
// vector, the same step with its arithmetic rounded upward, and a vector
// raised by an amount at the states whose value is computed (the other
// states keep their fixed values).  Nothing is consumed; results come
// referenced.
struct game_operatort
{
  std::function<DdNode *(DdNode *)> step, step_up;
  std::function<DdNode *(DdNode *, double relative, double absolute)> raised;
  // the computed states (rows): the test from above allows them the
  // rounding of a step
  DdNode *computed = nullptr;
};

// The operator of the reachability game of TW_NondetUntil: the rows of
// `maybe` iterated, the states of `yes` fixed at 1, probabilities at most
// 1.  Nothing consumed; the arguments must outlive it.
class until_operatort
{
public:
  until_operatort(DdManager *ddman, const game_arrayst &vars, DdNode *trans, DdNode *mask,
                  DdNode *yes, DdNode *maybe, bool min1, bool min2);
  until_operatort(const until_operatort &) = delete;
  until_operatort &operator=(const until_operatort &) = delete;
  ~until_operatort();

  const one_stept one_step;
  game_operatort op;

private:
  DdManager *ddman;
  DdNode *yes;
  // trans restricted to the rows of maybe; maybe outside yes
  DdNode *a, *computed;
  DdNode *with_yes(DdNode *values) const;
};

// The operator of the cost game of TW_NondetReachReward: the rows of
// `maybe` iterated, collecting their rewards, the states of `inf` fixed
// at plus infinity, the others 0.  Nothing consumed; the arguments must
// outlive it.
class reward_operatort
{
public:
  reward_operatort(DdManager *ddman, const game_arrayst &vars, DdNode *trans, DdNode *state_rewards,
                   DdNode *mask, DdNode *inf, DdNode *maybe, bool min1, bool min2);
  reward_operatort(const reward_operatort &) = delete;
  reward_operatort &operator=(const reward_operatort &) = delete;
  ~reward_operatort();

  const one_stept one_step;
  game_operatort op;
  // the iteration's start: plus infinity at inf, 0 elsewhere (referenced)
  DdNode *start() const;

private:
  DdManager *ddman;
  DdNode *inf;
  // trans and state_rewards restricted to the rows of maybe
  DdNode *a, *r;
  DdNode *next(DdNode *values, int plus) const;
};

// The quantifiers of the players over a fact about combinations (rows, both
// players' choices; consumed): a player that maximises the value needs one
// of its available choices to have it, one that minimises all of them;
// player 2 inside.  `missing` is 1 where the player-1 choice does not exist.
DdNode *for_both_players(DdManager *ddman, const game_arrayst &v, DdNode *fact, DdNode *mask,
                         DdNode *missing, bool min1, bool min2);

// The largest subset of `within` (rows) in which the players, by those
// roles, keep the play for ever: every successor of the combination in the
// set.  `stays` receives the available combinations whose successors all
// lie in the set (rows, both choices).  Both results referenced, nothing
// consumed.
DdNode *staying_set(DdManager *ddman, const game_arrayst &v, DdNode *trans, DdNode *mask,
                    DdNode *within, bool min1, bool min2, DdNode *&stays);

// v + (relative × v + absolute) where the 0/1 diagram `where` holds, v
// elsewhere (nothing consumed).
DdNode *raised_at(DdManager *ddman, DdNode *v, DdNode *where, double relative, double absolute);

// Value iteration from `start` (consumed) from below, with its certificate
// from above.  The iterate from below is the lower end; the upper end is a
// vector that one step rounded upward maps to at most itself at every
// state, so it lies at or above the least fixed point, the game's value.
// The candidates are the iterate itself (exact for loop-free games), then
// the iterate raised slightly, by less than `width`; when none is accepted,
// the iteration goes on with a tolerance a hundred times tighter.  Returns
// the number of steps from below, or 0 when max_iters steps pass without a
// certified interval (then no vector is left).
int certified_iteration(DdManager *ddman, const one_stept &one_step, const game_operatort &op,
                        DdNode *start, int max_iters, int term_crit, double epsilon, double width,
                        DdNode *&lower, DdNode *&upper);
} // namespace tw_support

#endif
