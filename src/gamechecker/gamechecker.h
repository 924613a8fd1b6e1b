// The game checker: the model-checking component of the probabilistic
// loop. In every iteration it encodes the abstract model as a stochastic
// two-player game over MTBDDs, solves it for a lower bound (player 1
// minimising) and an upper bound (player 1 maximising) of the probability
// of reaching a failed assertion, or with --cost of the expected cost,
// with player 2 minimising exactly when -b asks for the minimum, and
// derives both optimal player-1 strategies, the difference of the bounds
// and the refinable states: those where the two strategies choose
// differently and the bounds still differ.
//
// The checker owns its game, each stored MTBDD (one reference each) and
// its counterexample; it never owns the abstract model. Everything of a
// pass lives until clean_up, which the driver calls at the end of every
// iteration and once more after the last one. Options are read from the
// driver's command line at each use.
#ifndef VELMIRA_GAMECHECKER_GAMECHECKER_H
#define VELMIRA_GAMECHECKER_GAMECHECKER_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <cudd.h>
#include <util/qtimer.h>
#include <velmira/base/velmira.h>

#include "game.h"
#include "qmodelchecker.h"
#include "sparse_game.h"
#include "tw_engines.h"

namespace velmira
{

class gamecheckert: public qmodelcheckert
{
public:
  typedef velmirat::boundt boundt;
  // per state index of the reachable states (the numbering of the game's
  // offset-labelled diagram and of its .tra files)
  typedef std::map<std::int64_t, qabstract_programt::const_targett> pc_of_statet;
  typedef std::map<std::int64_t, std::map<unsigned, bool>> preds_of_statet;
  typedef std::map<std::int64_t, double> bound_of_statet;

  gamecheckert(const loop_componentt::argst &args, velmirat &driver);
  // Deletes the counterexample. The game and the MTBDDs are released by
  // clean_up only, which the driver calls after the last pass.
  ~gamecheckert() override;

  gamecheckert(const gamecheckert &) = delete;
  gamecheckert &operator=(const gamecheckert &) = delete;

  // the "[end] " lines of the timer totals
  void print_statistics(std::ostream &out) override;

  // the states of the last pass's expected-cost game where the program's
  // player, minimising, could keep a loop that costs nothing forever
  // (their upper bound is infinite)
  std::int64_t zero_cost_traps = 0;

  // builds the game of the model, solves it for both bounds and derives
  // the strategies and the refinable states
  void do_modelchecking(qabstract_modelt &model) override;

  // by -C ("nearest" when it is not set)
  virtual int choose_refinement_state() override;
  virtual int choose_refinement_state(choice_methodt method) override;
  virtual unsigned get_instruction() override;
  virtual bool get_refinable_state_value(const unsigned &pred) override;
  virtual float get_bound(approximationt a) override;
  virtual int get_adversary(approximationt a) override;
  virtual std::unique_ptr<qabstract_counterexamplet> get_counterexample() override;
  virtual double get_max_init_diff() override;
  virtual double get_max_pc_diff(const instructiont &instruction) override;
  virtual double get_num_pc_states(const instructiont &instruction) override;
  virtual double get_num_reachable_states() override;
  virtual double get_min_init_lb() override;
  virtual double get_max_init_ub() override;
  // the largest lower bound and the least upper bound over the initial
  // states (0 and +inf without one)
  virtual double get_max_init_lb();
  virtual double get_min_init_ub();
  // The game of the pass, and the games of the two strategies, as dot
  // text, each listed in its .tra file beside the input as well. True,
  // with nothing written, when the game cannot be listed (too much
  // non-determinism); a .tra file that cannot be written fails the run
  // (velmirat::failed_output) but not the picture.
  virtual bool output_dot(std::ostream &out);
  virtual bool output_lb_dot(std::ostream &out);
  virtual bool output_ub_dot(std::ostream &out);
  virtual game_variablest &get_variables() override;
  virtual void get_adversary(approximationt a, DdNode *&choice) override;
  virtual void get_refinable_state(DdNode *&state) override;
  virtual DdNode *bounds_at(approximationt a, unsigned pc) override;
  // releases the game and the results of the pass; the counterexample, the
  // abstract model and the numbers of the refinable states stay
  virtual void clean_up();
  virtual std::set<unsigned> states() override;
  virtual unsigned get_instruction(const unsigned &state) override;
  virtual bool get_refinable_state_value(const unsigned &state, const unsigned &pred) override;
  virtual float get_bound(const unsigned &state, approximationt a) override;
  // Throws the string "refinable state is unrefinable" when the state has
  // no choice of one strategy only.
  virtual int get_adversary(const unsigned &state, approximationt a) override;

  // the steps of a pass after the game is built, on a given game
  void solve_game(game *g, boundt bound);
  // the optimisations of the MTBDD engines that the options leave on
  mtbdd_optimisationst engine_optimisations() const
  {
    return {!driver.options.no_opt_perm, !driver.options.no_opt_mult};
  }

  // Builds the game of the model (through the converter, whose output is
  // dropped), stores it in game_ptr and returns it; with
  // --count-transitions it also counts its transitions through a .tra
  // file.
  game *build_game(qabstract_modelt &model);

  // lb, ub, ub_upper and the strategies for reachability probabilities.
  // A value iteration that finds no certified interval within max_iters
  // iterations throws std::runtime_error "value iteration did not converge
  // within N iterations".
  void solve_game_probs(game *g, boundt bound);
  // the same for expected costs
  void solve_game_rewards(game *g, boundt bound);
  // the player-1 strategies, the bound difference and the refinable states
  void solve_game_strats(game *g, boundt bound);

  // For every reachable state by its index: the instruction at its
  // location (states of the failure locations, which have no instruction,
  // get no entry) and its predicate values. The bound maps are left alone.
  void get_state_info(pc_of_statet &pc_of_state, preds_of_statet &preds_of_state,
                      bound_of_statet &lb_of_state, bound_of_statet &ub_of_state);

  // The .tra list of the matrix (shaped like trans) into `listing`: 0 on
  // success, 1 (with the level-2 message) when the game has too much
  // non-determinism to be listed.
  int list_tra(DdNode *matrix, std::string &listing);
  // Writes a list to its file; true when that fails (the earlier file
  // kept, the run failed through velmirat::failed_output).
  bool save_tra(const std::string &listing, const std::string &file_name);
  // Writes the matrix as a .tra file: 0 on success, 1 when it cannot be
  // listed, 2 when the file cannot be written. The list is kept in
  // `listing` when asked for and listed.
  int export_tra_file(DdNode *matrix, const char *file_name, std::string *listing = nullptr);

  // The dot picture of the game of the list `game_list`, with the
  // strategy games of lb_list and ub_list (when given) coloured in it,
  // every state labelled with its location, predicate values and bounds.
  // True when a list cannot be read.
  bool output_simple_dot(std::ostream &out, const std::string &game_list,
                         const std::string *lb_list = nullptr,
                         const std::string *ub_list = nullptr);

  // the time of each phase, added up over the passes
  qtimert mtbdd_construction_time;
  qtimert mtbdd_reachability_time;
  qtimert mtbdd_lb_precomputation_time;
  qtimert mtbdd_lb_value_iteration_time;
  qtimert mtbdd_lb_strategy_generation_time;
  qtimert mtbdd_ub_precomputation_time;
  qtimert mtbdd_ub_value_iteration_time;
  qtimert mtbdd_ub_strategy_generation_time;

  // the abstract model of the last pass, not owned
  qabstract_modelt *abtract_model_ptr;
  // the abstract path to the chosen refinable state
  std::unique_ptr<qabstract_counterexamplet> counterexample_ptr;
  DdManager *ddman;
  // convergence test of the engines (2 relative, 1 absolute), their
  // tolerance and iteration limit per call, and the width of the certified
  // interval of each game below which its value iteration ends
  unsigned term_crit;
  double epsilon;
  unsigned max_iters;
  double width;
  // the game of the pass, owned
  game *game_ptr;
  // its explicit form when the sparse engines solve it
  std::optional<sparse_gamet> sparse_game;
  // Bounds per state, over rows: the iterates from below of the lower
  // game (player 1 minimising) and of the upper game, from which the
  // strategies, the bound difference and the refinable states come; and
  // the certified upper end of the upper game's value, the upper bound
  // that the loop's convergence test and the report see.
  DdNode *lb, *ub, *ub_upper;
  // the strategies (rows, player-1 choices), and as they came from the
  // bounds (rows, both players' choices)
  DdNode *lb_strat, *lb_strat_both;
  DdNode *ub_strat, *ub_strat_both;
  // at refinable states and their player-1 choices: 1 lower strategy
  // only, 2 upper only, 3 both
  DdNode *strat_kinds;
  // the refinable states still to choose, and the chosen one (0/1 over
  // rows)
  DdNode *refinable_states, *refinable_state;
  // ub - lb where that exceeds 1e-5, else 0
  DdNode *bounds_diff;
  std::set<unsigned> refinable_state_numbers;
  // per location number the reachable states' expression of the last pass
  // that computed it, with what it was computed from (model2mtbdd)
  std::map<unsigned, std::pair<std::vector<unsigned>, exprt>> reach_expressions;
  // the breadth-first layers of the pass's game from its initial states,
  // which every path to a refinable state of the pass starts from
  std::unique_ptr<TW_PathLayers> path_layers;

protected:
  // The steps of one bound: the opening message, whether player 1
  // minimises, the three timers, the vector and strategy it fills and the
  // prefix of its statistics keys; the lower bound first.
  struct bound_stepst
  {
    std::string opening;
    bool min1;
    qtimert *precomputation, *value_iteration, *strategy_generation;
    // the certified upper end of the game's value, or null where it is
    // not kept
    DdNode **vector, **upper, **strategy;
    std::string prefix;
  };
  // `objective` names what is bounded in the opening messages
  std::vector<bound_stepst> bound_steps(const std::string &objective);
  // Builds the explicit form of the pass's game when the sparse engines
  // solve it (the caller times it) and returns it, or null for the MTBDD
  // engines.
  const sparse_gamet *sparse_game_of_pass(game *g);
  // a set (a 0/1 MTBDD over rows) as one 0/1 per reachable state, and
  // per-state values back as an MTBDD (0 at unreachable states)
  std::vector<char> state_set(game *g, DdNode *set) const;
  DdNode *state_values(game *g, const std::vector<double> &values) const;
  // The same for an upper end: a positive value below the package's
  // epsilon, which the package makes 0, becomes twice the epsilon (an exact
  // value of 1e-16 is no [0,0]); a value above it may still share a leaf
  // up to epsilon below it, as every ADD's does.
  DdNode *upper_state_values(game *g, const std::vector<double> &values) const;
  DdNode *state_values(game *g, const std::vector<char> &set) const;

  // stores the ends of a game's certified interval that the bound keeps
  // (both consumed)
  void keep_bound(const bound_stepst &b, DdNode *lower_end, DdNode *upper_end);
  [[noreturn]] void throw_not_converged() const;
  // the sizes of a bound's vector and strategy at level 8
  void print_bound_statistics(const game_variablest &v, const std::string &prefix, DdNode *vector,
                              DdNode *strategy);

  // With --count-transitions: the game written as a .tra file of the pass,
  // read back and its states, choices and transitions reported.
  void count_transitions(game *g);
  // A strategy's (rows, both players' choices) part of trans restricted to
  // the states the strategy reaches, written to `file` and `listing` as by
  // export_tra_file.
  int export_strategy_game(DdNode *strategy, const std::string &file, std::string &listing);
  // The states that the strategy (rows, both players' choices) reaches
  // from the initial states (referenced).
  DdNode *strategy_reach(game *g, DdNode *strategy) const;
  // the input file name, ".", the iteration number and `suffix`
  std::string pass_file_name(const std::string &suffix) const;

  // the bound at the initial states, with `other` elsewhere (consumed)
  DdNode *at_init(DdNode *bound, DdNode *other);
  // the 0/1 MTBDD of the instruction's location over the location row bits
  DdNode *at_pc(const instructiont &instruction);
  // the same of a location by its number
  DdNode *at_pc(unsigned location_number);
  // The lower and the upper choice among the kinds (an MTBDD over the
  // player-1 choice variables, consumed) of the choices at one state. The
  // choices are searched in the MTBDD, never enumerated: without the
  // player-1 compression a game can have 2^32 choice numbers and more.
  void lower_and_upper_choice(DdNode *kinds, int &lower, int &upper) const;
};

}

#endif
