// The stochastic two-player game of one abstraction, held as MTBDDs over the
// variables of one game_variablest.  Player 1 resolves the nondeterminism of
// the abstraction, player 2 that of the program; probabilistic branching is
// the value of `trans`.
//
// States are read over the row variables, program-counter bits first, then
// one bit per predicate, the first variable most significant.
#ifndef VELMIRA_GAMECHECKER_GAME_H
#define VELMIRA_GAMECHECKER_GAME_H

#include <cudd.h>
#include <dd/odd.h>
#include <gamechecker/variables/game_variables.h>

#include <cstdint>

namespace velmira
{
// Every MTBDD field holds one reference while it is set (non-null); the game
// owns them, its variables and its offset-labelled diagram.
class game
{
public:
  DdManager *ddman;
  game_variablest vars;
  // rows, player-1 bits, player-2 bits, columns: the probability of moving
  // from the row state to the column state under the two choices.
  DdNode *trans;
  // 1 where trans is positive.
  DdNode *trans01;
  // rows, columns: 1 where some pair of choices moves between the states.
  DdNode *trans_rel;
  DdNode *init;
  // the states reachable from init in trans_rel
  DdNode *reach;
  // rows, player-1 bits, player-2 bits: 1 at a reachable state and a
  // combination of choices that has no successor there.
  DdNode *mask;
  // rows: the cost collected in each state
  DdNode *state_rewards;
  // the number of reachable states
  std::int64_t num_states;
  // numbers the reachable states consecutively (built over rvars from reach)
  ODDNode *odd;
  // image steps of the reachability computation
  int reach_iters;
  // reachable states at failed assertions
  DdNode *target;
  // reachable states at failed assertions or at the end of the program
  DdNode *end;

  // What becomes of a reachable state without any successor: one that
  // an image which over-approximates gave, although no concrete state
  // has its valuation (the image after it, more precise, has no move for
  // it). deadlock_error: the run fails; deadlock_self_loop: it stays
  // where it is; a program counter: it moves there, keeping its
  // predicate values. The driver picks what its opponent likes least.
  static constexpr std::int64_t deadlock_error = -2;
  static constexpr std::int64_t deadlock_self_loop = -1;
  std::int64_t deadlock_move = deadlock_error;
  // the reachable states without a successor that lost the choices into
  // them or were given a move (at most once)
  std::int64_t num_deadlocks = 0;
  bool deadlocks_moved = false;

  // No MTBDDs and no diagram yet; empty variables on the manager.
  explicit game(DdManager *ddman);
  game(const game &) = delete;
  game &operator=(const game &) = delete;
  ~game();

  // Computes reach from init and trans, restricts the game to it and derives
  // trans01, trans_rel, num_states, odd and mask; state_rewards, when set,
  // becomes 0 outside reach.  Needs vars, trans and init.  Returns the number
  // of image steps (also in reach_iters).  Reachable states without any
  // successor are given the move of deadlock_move, or, by default, are a
  // fatal error: they are listed on standard output after
  // "\nError: Deadlock states detected:" and the integer 0 is thrown (the run
  // ends with status 1).
  int do_reachability();

  // `transitions` (shaped like trans) restricted to the states reachable
  // from init along it, which `reachable` receives (referenced, any earlier
  // value overwritten, not released).  The caller's reference on
  // `transitions` is replaced by one on the result.
  void restrict_to_reach(DdNode *&transitions, DdNode *&reachable);

  // the moves that deadlock_move gives states (consumed): under the first
  // choice of both players, with probability 1
  DdNode *deadlock_moves(DdNode *states);

  // Printing to standard output.  A number is read from bits with the first
  // variable of the array most significant.

  // "(" pc ":" predicate bits ")" and a line break: the first
  // num_vars - num_preds bits form pc, the last num_preds are written as
  // digits.
  static void print_state_sym(const bool *bits, int num_vars, int num_preds);
  // state "(" state / 2^num_preds ":" the low num_preds bits ")", no line
  // break.
  static void print_state(std::int64_t state, int num_preds);
  // One print_state_sym line per assignment of `vars` on which dd is not 0,
  // in ascending order, found by walking the diagram.
  static void print_state_list_sym(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                                   int num_preds);
  static void print_state_list(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                               int num_preds);
  // As the list, each state followed by the line ": " value.
  static void print_vector_sym(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                               int num_preds);
  static void print_vector(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                           int num_preds);
  // Explicit enumerations, one evaluation per assignment (few variables
  // only): print_state and a line break where dd is not 0; print_state,
  // ": " and the value where it is positive.
  static void print_state_list_exp(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                                   int num_preds);
  static void print_vector_exp(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                               int num_preds);
  // "i -> j value" lines (states by print_state) for the positive entries.
  static void print_matrix(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_r, DdNode **cvars,
                           int num_c, int num_preds);
  // "i[j] -> k value" lines, i over vars2 (outermost), j over vars1, k over
  // vars3 (innermost), for the positive entries.
  static void print_3d_matrix(DdManager *ddman, DdNode *dd, DdNode **vars1, int count1,
                              DdNode **vars2, int count2, DdNode **vars3, int count3,
                              int num_preds);
  // trans summed over all choice bits, as a matrix.
  void print_trans() const;
  void print_vars() const;
  // The node address of every MTBDD field, then those of the variables.
  void print_ptrs() const;
};
} // namespace velmira

#endif
