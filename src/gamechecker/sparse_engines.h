// The engines of tw_engines.h over the explicit form of a small game
// (sparse_game.h): the probability-1 states, and the value iterations of
// reachability probabilities and of expected costs with their certified
// intervals.  Without their narrowing they compute what the MTBDD engines
// compute, step for step (Jacobi order, the same convergence tests,
// candidates and iteration counts, through the one algorithm of
// tw_certified.h), over arrays indexed by the states' numbers in the
// game's offset-labelled diagram; a step over a few hundred states costs
// microseconds where an MTBDD step costs most of a millisecond.  With it
// (the verifier's default) the iteration from below ends as soon as the
// chain of the players' choices, solved and improved, gives a certified
// interval narrower than the width: once the choices stop changing, that
// is mostly a few steps where the iteration would take thousands.
//
// Values follow the decision-diagram package's leaf rule (Cudd_LeafSame,
// Cudd_LeafSum), whose epsilon (`leaf_epsilon`, 1e-15 in the verifier) the
// caller passes: a sum of values of at least it that cancel to less than it
// is 0, a value that a step moves by less than it (by less than it times the
// value below it) stays as it was, and values that close are one value to
// the convergence and comparison tests; tiny products keep their values.
// Steps rounded upward are exact upper bounds of their arithmetic.
//
// Sets are arrays of 0/1 per state.  A choice of player 1 exists where it
// has a player-2 choice; every player-2 choice listed is available.
#ifndef VELMIRA_GAMECHECKER_SPARSE_ENGINES_H
#define VELMIRA_GAMECHECKER_SPARSE_ENGINES_H

#include "sparse_game.h"

#include <functional>
#include <optional>
#include <vector>

namespace velmira
{
class game;
}

// The explicit form of the game's transitions `g.trans` over its reachable
// states.  A state's player-2 choices are its distinct distributions under
// one player-1 choice, and its player-1 choices the distinct sets of them:
// the encodings of the choice bits that give a state the same moves are
// one choice, which changes no value (the strategies and outputs come from
// the MTBDDs).  None when that form has more than `limit` transitions, or
// when listing it would look at more than 16 times as many entries of the
// game's distinct matrices (one per choice encoding that leads to a
// distinct part of `trans`), or when the choice bits do not lie above the
// state bits.
std::optional<sparse_gamet> sparse_game_of(const velmira::game &g, double limit);

// TW_Prob1: the states from which `b2` is reached with probability 1
// through states of `b1`, into `sol`; returns the same number of inner
// fixed-point steps.  `all_encodings` says whether every encoding of the
// row variables is a state of the game (the first outer round of TW_Prob1
// starts from all encodings, reached or not).
int sparse_prob1(const sparse_gamet &g, const std::vector<char> &b1, const std::vector<char> &b2,
                 bool min1, bool min2, bool all_encodings, std::vector<char> &sol);

// The operations of the certified iteration over arrays, shared by the
// two objectives; `computed` marks the states whose value is iterated.
class sparse_operatort
{
public:
  using vectort = std::vector<double>;

  sparse_operatort(const sparse_gamet &g, bool min1, bool min2, double penalty, double leaf_epsilon,
                   std::vector<char> computed);

  bool converged(const vectort &next, const vectort &previous, int term_crit,
                 double tolerance) const;
  bool same(const vectort &a, const vectort &b) const;
  bool at_most(const vectort &image, const vectort &candidate) const;
  bool at_least(const vectort &image, const vectort &candidate) const;
  bool narrow(const vectort &upper, const vectort &lower, double width) const;
  void next_round() const { }
  // `narrowing` applied to `lower` and the trivial upper end `ceiling`,
  // when it is set and leaves them less than `width` apart
  std::optional<vectort> rescue(vectort &lower, double width) const;
  // After a step from below to `lower`: the rescue, once the players'
  // choices that the steps from below find optimal have stopped changing
  // (the narrowing solves the chain of those choices and improves them).
  // After an attempt that fails, the next waits until the steps have
  // doubled and the steps since have done as much work as the attempt (a
  // step's work counted as four times the game's entries and states).
  std::optional<vectort> shortcut(vectort &lower, double width) const;

  // Narrows a certified interval (lower, upper) in place; returns whether
  // it moved.  Empty: no narrowing.
  std::function<bool(vectort &lower, vectort &upper)> narrowing;
  // whether the interval of the last iteration came from the narrowing
  // (rescue or shortcut), and the narrowing's work so far (multiply-adds,
  // which the narrowing adds up)
  mutable bool narrowed = false;
  mutable double work = 0;

protected:
  const sparse_gamet &g;
  bool min1, min2;
  // what a minimising player 1 sees at a state without choices
  double penalty;
  double epsilon;
  std::vector<char> computed;
  // the largest value of each state (1 or plus infinity where iterated),
  // an upper end that needs no certificate
  vectort ceiling;

  // The optimum at state s of the players over the values value(b) of
  // its player-2 choices b; with `record` the combination that attains it
  // goes to choice[s]: the one there before while it still does (up to a
  // tie of 1e-12, relative), else the first.
  template<bool record, class F> double optimum(int s, F value) const;
  // per state the combination of the steps from below, whether a step
  // changed one, the steps so far and the first step of the next attempt
  // of the shortcut
  mutable std::vector<int> choice;
  mutable bool choices_changed = false;
  mutable int steps = 0, next_attempt = 1;
  // the shortcut's state back as before the first step (a start)
  void restart() const;
  // One step from below, at(s) the new value of state s.  Where v is the
  // step's last result, only the states with a successor that moved in
  // that step are evaluated again: the others would give their values
  // again, choices included (a value that the leaf rule kept stays kept).
  template<class F> vectort from_below(const vectort &v, F at) const;
  // the last step's result and the states it moved, whether they hold, and
  // the predecessors of every state over all choices (made when first
  // needed)
  mutable vectort last_step;
  mutable std::vector<int> last_moved, pred_start, preds, touched;
  mutable std::vector<char> dirty;
  mutable bool last_known = false;
  // The one-step value of player-2 choice b under v: exact (with the leaf
  // rule) or rounded upward.
  double combination(int b, const vectort &v) const;
  double combination_up(int b, const vectort &v) const;
  // the leaf rule: `value` within epsilon of `previous` stays `previous`
  double settled(double value, double previous) const;
  // v + (relative * v + absolute) at the computed states, at most `cap`
  vectort raised_at(const vectort &v, double relative, double absolute, double cap) const;
};

// The operator of TW_NondetUntil's game: the states of `maybe` iterated,
// those of `yes` fixed at 1.
class sparse_until_operatort: public sparse_operatort
{
public:
  sparse_until_operatort(const sparse_gamet &g, const std::vector<char> &yes,
                         const std::vector<char> &maybe, bool min1, bool min2, double leaf_epsilon);
  vectort start() const;
  vectort step(const vectort &v) const;
  vectort step_up(const vectort &v) const;
  vectort raised(const vectort &v, double relative, double absolute) const;

private:
  const std::vector<char> &yes, &maybe;
  // one step, with the leaf rule or rounded upward
  template<bool up> vectort next(const vectort &v) const;
};

// The operator of TW_NondetReachReward's game: the states of `maybe`
// iterated, each collecting state_reward[s] per step, those of `inf` fixed
// at plus infinity, the others (the goal) 0.
class sparse_reward_operatort: public sparse_operatort
{
public:
  sparse_reward_operatort(const sparse_gamet &g, const std::vector<double> &state_reward,
                          const std::vector<char> &inf, const std::vector<char> &maybe, bool min1,
                          bool min2, double leaf_epsilon);
  vectort start() const;
  vectort step(const vectort &v) const;
  vectort step_up(const vectort &v) const;
  vectort raised(const vectort &v, double relative, double absolute) const;

private:
  const std::vector<double> &state_reward;
  const std::vector<char> &inf, &maybe;
  template<bool up> vectort next(const vectort &v) const;
};

// TW_NondetUntil and TW_NondetReachReward: the number of iterations, the
// iterate from below in `lower` and the certified upper end in `upper`,
// or 0 and both empty when max_iters iterations pass without a certified
// interval.  With `narrowing` the interval is narrowed by the solution of
// fixed strategies (sparse_exact.h): after a step from below that left
// the players' choices as they were (sparse_operatort::shortcut), where a
// candidate from above
// is refused, that solution over the iterate from below and the trivial
// upper end is tried as the interval (a slow chain that value iteration
// cannot close within the limit), and otherwise the iteration's interval
// is narrowed by it.
int sparse_nondet_until(const sparse_gamet &g, const std::vector<char> &yes,
                        const std::vector<char> &maybe, bool min1, bool min2,
                        std::vector<double> &lower, std::vector<double> &upper, int max_iters,
                        int term_crit, double epsilon, double width, double leaf_epsilon,
                        bool narrowing);
int sparse_nondet_reach_reward(const sparse_gamet &g, const std::vector<double> &state_reward,
                               const std::vector<char> &inf, const std::vector<char> &maybe,
                               bool min1, bool min2, std::vector<double> &lower,
                               std::vector<double> &upper, int max_iters, int term_crit,
                               double epsilon, double width, double leaf_epsilon, bool narrowing);

#endif
