// Narrowing a small game's certified intervals by solving, exactly enough,
// the linear system of the strategies that its lower values induce, and
// accepting the solution only where a one-step check with directed rounding
// proves it a bound.  Value iteration on a slow chain (a loop left with
// probability 1e-5 per step) needs millions of steps to close its
// interval; the solution of the chain closes it at once.
//
// An upper end is accepted where one step of the game's operator rounded
// upward maps the candidate to at most itself; a lower end where one step
// rounded downward, with the maximisers kept to the strategies' choices,
// maps it to at least itself, and only at states from which the
// minimisers can then reach no end component inside maybe and whose
// operator is shown a contraction (a vector of expected times that one
// step rounded upward shortens by 1): elsewhere the lower values stay.
// For expected costs only end components of states without reward count,
// and only at those states the times (until a state of reward) are
// shortened.  States of maybe
// from which the players, by their roles, keep the play from yes for ever
// get 0 at both ends.  An exact dyadic
// solution (1/2, or a cost of 3) is taken as it is; others get a margin of
// a few units of the last place per expected step.  A chain's strongly
// connected blocks of up to 1000 states are solved by dense LU, larger
// ones by sparse elimination; one whose elimination would exceed a
// million entries or 1e8 multiply-adds is not solved (then nothing
// changes); a state of maybe without a player-1 choice that has a
// player-2 choice leaves the game as it is too.
#ifndef VELMIRA_GAMECHECKER_SPARSE_EXACT_H
#define VELMIRA_GAMECHECKER_SPARSE_EXACT_H

#include "sparse_game.h"

#include <vector>

// Reachability: the value of a state is the optimal probability of reaching
// a state of `yes` (value 1) through states of `maybe`; states in neither
// have value 0.  Player 1 (2) minimises when min1 (min2).  On entry `lower`
// and `upper` hold a certified interval at every state (lower <= value <=
// upper; 1 at `yes`, 0 off yes and maybe); the two are replaced, state by
// state, by narrower certified ends where the solution gives them.  An
// upper end that one step rounded upward without margin does not confirm
// (the value iterations' test allows one) gives way to an end certified
// here, also a higher one.  Returns true when any end moved.  `work`, when
// given, grows by an estimate of the arithmetic done, in multiply-adds.
bool sparse_until_tighten(const sparse_gamet &g, const std::vector<char> &yes,
                          const std::vector<char> &maybe, bool min1, bool min2,
                          std::vector<double> &lower, std::vector<double> &upper,
                          double *work = nullptr);

// Expected cost: state_reward[s] is collected at every step spent in a state
// of `maybe`; states of `inf` have value plus infinity, the others outside
// maybe (the goal) 0.  Otherwise as sparse_until_tighten.
bool sparse_reward_tighten(const sparse_gamet &g, const std::vector<double> &state_reward,
                           const std::vector<char> &inf, const std::vector<char> &maybe, bool min1,
                           bool min2, std::vector<double> &lower, std::vector<double> &upper,
                           double *work = nullptr);

#endif
