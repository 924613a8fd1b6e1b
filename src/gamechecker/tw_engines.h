// The symbolic engines that solve stochastic two-player games: reachable
// states, the states that reach a target with probability 1, value iteration
// for reachability probabilities and for expected costs with their
// near-optimal strategies, and the shortest path to a target state.
//
// Arguments are MTBDDs over the variables of one game: row variables (the
// current state), column variables (the successor; rvars[i] and cvars[i] are
// partners), player-1 choice variables ndvars1 and player-2 choice variables
// ndvars2, each array with its count.  `trans` ranges over rows, both
// players' choices and columns; `mask` over rows and both players' choices,
// 1 where the combination is not available in the state; sets are 0/1
// MTBDDs.
//
// No engine consumes an argument: every input keeps its references, and
// every result comes back with one reference that the caller owns.  min1
// (min2) is true when player 1 (player 2) minimises.  The iterative engines
// return their number of iterations, 0 when no result was found within
// max_iters iterations (then no result is left).  term_crit 1 tests
// convergence absolutely, 2 relative to the new value; any other value
// never converges.
//
// The value iterations give each game a certified interval: `sol` is the
// iterate from below, at or below the game's value, and `upper` a vector
// that one step of the same operator, its arithmetic rounded upward, maps
// to at most itself at every state, so at or above the value; the two are
// less than `width` apart at every state.  The iteration from below runs
// until one step changes it by less than epsilon (by term_crit), and on with
// a tighter tolerance until such an upper end is found; the iterations
// counted are those from below.
//
// The value iterations take two optimisations (mtbdd_optimisationst, the
// driver's --no-opt-perm and --no-opt-mult switch them off); either way
// the results are the same.
#ifndef VELMIRA_GAMECHECKER_TW_ENGINES_H
#define VELMIRA_GAMECHECKER_TW_ENGINES_H

#include <cstddef>
#include <vector>

#include <cudd.h>
#include <dd/odd.h>

// The optimisations of the MTBDD engines: substitute columns for rows
// through a permutation built once per call instead of a variable swap each
// time (permutation), and matrix-vector products that stop at the last
// column variable (fast_multiply).
struct mtbdd_optimisationst
{
  bool permutation = true;
  bool fast_multiply = true;
};

class qabstract_modelt;
class qabstract_counterexamplet;

// The states reachable from `init` in `trans_rel` (rows, columns), by
// breadth-first image steps; `reach` receives them over rows.  Returns the
// number of steps, the last one adding nothing, also stored in `iters`.
int TW_Reachability(DdManager *ddman, DdNode *trans_rel, DdNode **rvars, int num_rvars,
                    DdNode **cvars, int num_cvars, DdNode *init, DdNode *&reach, int &iters);

// The states from which `b2` is reached with probability 1 through states of
// `b1`, for the given roles of the players; `trans01` is the 0/1 transition
// relation.  `sol` receives the set over rows; returns the total number of
// inner fixed-point steps.
int TW_Prob1(DdManager *ddman, DdNode *trans01, DdNode *mask, DdNode **rvars, int num_rvars,
             DdNode **cvars, int num_cvars, DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2,
             int num_ndvars2, DdNode *b1, DdNode *b2, bool min1, bool min2, DdNode *&sol,
             const mtbdd_optimisationst &optimisations = {});

// The optimal probability of reaching `yes` (fixed at 1) from every state of
// `maybe`, by Jacobi value iteration; states outside both keep 0.
int TW_NondetUntil(DdManager *ddman, DdNode *trans, DdNode *mask, DdNode **rvars, int num_rvars,
                   DdNode **cvars, int num_cvars, DdNode **ndvars1, int num_ndvars1,
                   DdNode **ndvars2, int num_ndvars2, DdNode *yes, DdNode *maybe, bool min1,
                   bool min2, DdNode *&sol, DdNode *&upper, int max_iters, int term_crit,
                   double epsilon, double width, const mtbdd_optimisationst &optimisations = {});

// The choice combinations (rows, player-1 and player-2 choices) whose
// one-step value under `sol` is within `epsilon` (absolute for term_crit 1,
// relative to the combination's value for 2) of the state's optimum, at the
// states of the root of `odd` and available there.
void TW_NondetUntilStrat(DdManager *ddman, DdNode *trans, ODDNode *odd, DdNode *mask,
                         DdNode **rvars, int num_rvars, DdNode **cvars, int num_cvars,
                         DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2, int num_ndvars2,
                         DdNode *sol, bool min1, bool min2, DdNode *&strat, int term_crit,
                         double epsilon, const mtbdd_optimisationst &optimisations = {});

// The optimal expected cost, collected by `state_rewards` at every step,
// until leaving `maybe` and `inf`: states of `inf` cost plus infinity, the
// others outside `maybe` (the goal) 0.  Prints the reward values with their
// numbers of states, of state_rewards and of its restriction to maybe.
int TW_NondetReachReward(DdManager *ddman, DdNode *trans, DdNode *state_rewards, DdNode *mask,
                         DdNode **rvars, int num_rvars, DdNode **cvars, int num_cvars,
                         DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2, int num_ndvars2,
                         DdNode *inf, DdNode *maybe, bool min1, bool min2, DdNode *&sol,
                         DdNode *&upper, int max_iters, int term_crit, double epsilon, double width,
                         const mtbdd_optimisationst &optimisations = {});

// What TW_NondetReachReward prints: the values of state_rewards, then of
// its restriction to maybe, each with its number of states.
void TW_PrintRewards(DdManager *ddman, DdNode *state_rewards, DdNode *maybe, int num_rvars);

// The near-optimal combinations of a cost solution, as TW_NondetUntilStrat.
// At the states of infinite value, the combinations by which the players
// keep the cost infinite: those that keep the play for ever among such
// states (the largest set where the players' roles allow it) or lead closer
// to that set with positive probability; at an infinite state outside all
// of that, every combination of infinite one-step value.
void TW_NondetReachRewardStrat(DdManager *ddman, DdNode *trans, DdNode *state_rewards, ODDNode *odd,
                               DdNode *mask, DdNode **rvars, int num_rvars, DdNode **cvars,
                               int num_cvars, DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2,
                               int num_ndvars2, DdNode *sol, bool min1, bool min2, DdNode *&strat,
                               int term_crit, double epsilon,
                               const mtbdd_optimisationst &optimisations = {});

// A shortest path in `trans_rel` from `init` to `target`, the smallest state
// (variable values read as one word, program counter first) chosen at every
// step, appended to `counterexample` as one step per state; `chosen`
// receives the path's last state over rows.  The first num_pc_bits state
// variables hold the location number of an instruction of `model`'s
// program.  A target state must be reachable within max_steps steps.
//
// `layers`, when given, keeps the breadth-first layers from `init` between
// the calls of one game: a call over the same relation and initial states
// walks forward only beyond the layers an earlier call computed (the paths
// are the same as without it).
class TW_PathLayers;
void TW_PathFinder(DdManager *ddman, DdNode *trans_rel, DdNode **rvars, int num_rvars,
                   DdNode **cvars, int num_cvars, DdNode *init, DdNode *target, int max_steps,
                   int num_pc_bits, qabstract_modelt &model,
                   qabstract_counterexamplet &counterexample, DdNode *&chosen,
                   TW_PathLayers *layers = nullptr);

// The states first reached after 0, 1, 2, ... steps of `trans_rel` from
// `init` (over columns), computed as far as asked; holds a reference on
// each diagram it keeps.
class TW_PathLayers
{
public:
  TW_PathLayers(DdManager *ddman, DdNode *trans_rel, DdNode *init, DdNode **rvars, DdNode **cvars,
                int num_vars);
  ~TW_PathLayers();
  TW_PathLayers(const TW_PathLayers &) = delete;
  TW_PathLayers &operator=(const TW_PathLayers &) = delete;

  // whether the layers are those of this relation and these initial states
  bool of(DdNode *trans_rel, DdNode *init) const
  {
    return trans_rel == relation && init == initial;
  }
  // layer k (not referenced for the caller), or null when the states end
  // before it
  DdNode *layer(std::size_t k);

private:
  DdManager *ddman;
  DdNode *relation, *initial;
  DdNode **rvars, **cvars;
  int num_vars;
  std::vector<DdNode *> layers;
  // the states of all layers
  DdNode *seen;
  bool complete = false;
};

#endif
