// The conversion of the abstract model of one iteration into a game over
// MTBDDs. The game checker makes one converter per pass and calls
// build_game once.
//
// The game's program counter runs over the abstract instructions'
// locations 0 .. last_pc (last_pc, the END_FUNCTION, is the end location)
// and then one failure location per assertion, last_pc + 1 + k for the
// k-th assertion converted. Every instruction becomes one command: an
// MTBDD over rows, player-1 bits, player-2 bits and columns whose value is
// the probability of the move under the two choices. The end location and
// the failure locations loop on themselves.
//
// Between iterations the command of every instruction whose transition
// object did not change is kept in its relation (the cache, off with
// --no-opt2), and instructions found unreachable are skipped from then on
// (their reach expression is false; off with --no-opt4).
#ifndef VELMIRA_GAMECHECKER_MODEL2MTBDD_H
#define VELMIRA_GAMECHECKER_MODEL2MTBDD_H

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <cudd.h>
#include <gamechecker/variables/game_variables.h>
#include <qcegar/qabstractor/qabstract_model.h>
#include <util/exprmap.h>
#include <velmira/base/loop_component.h>

#include "game.h"

namespace velmira
{

class gamecheckert;

// The number of player-1 choices of an instruction whose relation is held
// in the vectors (at least 1), and the largest number of alternatives of
// one non-deterministic choice (0 unless NONDET_ASSIGN).
unsigned count_p1_nondet(const qabstract_programt::instructiont &instruction);
unsigned count_p2_nondet(const qabstract_programt::instructiont &instruction);

// a number as the game's messages print it: the default floating-point
// form of a stream (six significant digits)
std::string stringify(double x);

class model2mtbdd: public qloop_componentt
{
public:
  typedef qabstract_programt::targett targett;
  typedef qabstract_transition_relationt::local_predicatest localst;

  model2mtbdd(const argst &args, velmirat &driver, gamecheckert *gamechecker, DdManager *ddman);

  model2mtbdd(const model2mtbdd &) = delete;
  model2mtbdd &operator=(const model2mtbdd &) = delete;

  // The game of the model, owned by the caller. `out` is handed to every
  // builder and never written to. Throws std::runtime_error for a relation
  // without type or method ("transition type not set", "abstraction method
  // not set", ...).
  game *build_game(qabstract_modelt &model, std::ostream &out);

  // Counts the locations, assertions and cost statements of the model,
  // raising last_pc (set to 1 by the caller) to the largest location,
  // adding to num_asserts and appending to the sequences; allocates and
  // names the variables of the game and returns them.
  game_variablest initialise_game(qabstract_modelt &model, unsigned &last_pc, unsigned &num_asserts,
                                  std::vector<unsigned> &cost_pcs, std::vector<unsigned> &end_pcs,
                                  std::ostream &out);

  // One readable name per predicate: "b<i>", with "_" and the predicate's
  // text (operators as words) where that text is a plain name.
  void get_variable_names(qabstract_modelt &model);
  const std::map<DdNode *, std::string> &get_mtbdd_names() const { return mtbdd_names; }
  // not empty, and letters, digits and "_" only
  static bool is_variable_name(const std::string &s);

  // Building blocks; every result holds one reference for the caller.

  // the conjunction of the cube's predicate row bits (negated where false)
  DdNode *build_basic_guard(qabstract_modelt &model, targett it, const exprmapt &cube,
                            std::ostream &out, bool flag = false);
  // the same at this location
  DdNode *build_guard(qabstract_modelt &model, targett it, const exprmapt &cube, std::ostream &out,
                      bool flag);
  // the expression over the predicate row bits, at this location
  DdNode *build_guard(qabstract_modelt &model, targett it, exprt &expr, std::ostream &out);
  // the successor bits the update sets; `touched` (num_predicates entries)
  // marks them when given
  DdNode *build_basic_update(qabstract_modelt &model, targett it, const localst &next_locals,
                             const exprmapt &cube, const exprmapt &update, bool *touched,
                             std::ostream &out);
  // the update with its frame: a predicate tracked here but not in
  // next_locals becomes false, every other predicate it leaves alone
  // keeps its value
  DdNode *build_update(qabstract_modelt &model, targett it, const localst &next_locals,
                       const exprmapt &cube, const exprmapt &update, std::ostream &out);
  // dd * not b_k' for each k untracked in next_locals, then * not b_k for
  // each k untracked in here_locals
  void set_non_locals_to_false(DdNode *&dd, const localst &here_locals, const localst &next_locals);
  // dd (kept by the caller) from pc to next_pc, with the frame of
  // set_non_locals_to_false
  void build_update_from_symbolic(DdNode *dd, unsigned pc, const localst &here_locals,
                                  unsigned next_pc, const localst &next_locals, DdNode *&result);
  // pc -> pc keeping every predicate, under choices 0 and 0
  void build_selfloop(qabstract_modelt &model, unsigned pc, std::ostream &out, DdNode *&result);

  // Commands. Each player-1 choice built adds 1 to `choice`.
  void build_normal_command(qabstract_modelt &model, targett it, const exprmapt &cube,
                            const exprmapt &update, std::ostream &out, DdNode *&result,
                            unsigned &choice);
  void build_prob_command(qabstract_modelt &model, targett it, const exprmapt &cube,
                          const std::vector<exprmapt> &to_maps, std::ostream &out, DdNode *&result,
                          unsigned &choice);
  void build_nondet_command(qabstract_modelt &model, targett it, const exprmapt &cube,
                            const std::vector<exprmapt> &to_maps, std::ostream &out,
                            DdNode *&result, unsigned &choice);
  // The choices of guard i take the player-1 codes from p1_codes' first[i]
  // on: guards that share no state share codes.
  void build_assignment(qabstract_modelt &model, targett it, std::ostream &out, DdNode *&result);
  void build_goto(qabstract_modelt &model, targett it, std::ostream &out, DdNode *&result);
  void build_assert(qabstract_modelt &model, targett it, unsigned fail_pc, std::ostream &out,
                    DdNode *&result);
  void build_assume(qabstract_modelt &model, targett it, unsigned end_pc, std::ostream &out,
                    DdNode *&result);
  void build_skip(qabstract_modelt &model, targett it, std::ostream &out, DdNode *&result);
  // the commands of probabilistic and non-deterministic choices without
  // locations and frames, and the assignment made of them
  void build_basic_explicit_prob_command(qabstract_modelt &model, targett it, const exprmapt &cube,
                                         const std::vector<exprmapt> &to_maps, std::ostream &out,
                                         DdNode *&result, unsigned &choice);
  void build_basic_explicit_nondet_command(qabstract_modelt &model, targett it,
                                           const exprmapt &cube,
                                           const std::vector<exprmapt> &to_maps, std::ostream &out,
                                           DdNode *&result, unsigned &choice);
  void build_basic_assignment(qabstract_modelt &model, targett it, std::ostream &out,
                              DdNode *&result);

  // The command of a symbolic transition: its MTBDD moved onto the game's
  // variables (the transition keeps the moved MTBDD and the game's set),
  // from here to the next location.
  DdNode *build_symbolic_command(targett it);
  // The cached command of an earlier game moved onto this game's
  // variables.
  DdNode *build_cached_command(targett it);

  gamecheckert *gamechecker;
  DdManager *ddman;
  unsigned num_predicates;
  game_variablest vars;
  std::map<DdNode *, std::string> mtbdd_names;
  std::vector<std::string> variable_names;

protected:
  // 0/1 MTBDDs of a number over the location row or column bits, over the
  // player-1 or player-2 bits (the constant 1 over no bits)
  DdNode *pc_is(unsigned pc);
  DdNode *next_pc_is(unsigned pc);
  DdNode *choice1_is(unsigned choice);
  DdNode *choice2_is(unsigned choice);
  // the row or column bit of predicate k, and its negation
  DdNode *row_bit(unsigned k, bool value);
  DdNode *column_bit(unsigned k, bool value);
  // the expression over the predicate row bits
  DdNode *predicate_expr(const exprt &expr);
  // the instruction after it
  targett next_instruction(qabstract_modelt &model, targett it);
  // the two parts of a goto, assertion or assumption: the moves of every
  // update of every cube under the condition expression (nothing where it
  // is false), numbered on from `choice`, added to result
  void build_branch(qabstract_modelt &model, targett it, const exprt &condition,
                    const std::vector<exprmapt> &guards,
                    const qabstract_transition_relationt::updatest &updates, unsigned next_pc,
                    const localst &next_locals, std::ostream &out, DdNode *&result,
                    unsigned &choice);
  // the commands of every player-1 choice of a probabilistic or
  // non-deterministic assignment, summed; with `basic` without locations
  // and frames
  void build_quant_commands(qabstract_modelt &model, targett it, std::ostream &out, DdNode *&result,
                            bool basic);
  // dd * not bit j of the set, for each of the first `count` bits
  DdNode *fix_leading_bits(DdNode *dd, DdNode **bits, int count);
};

}

#endif
