// The refiner of the probabilistic loop. After each game solution it picks
// a refinable abstract state (one where the lower and the upper bound
// differ), simulates the shortest abstract path to it on the concrete
// program and adds predicates: from the failing step when the path is
// spurious, otherwise from the instruction at the state, where the optimal
// player-1 strategies of the two bounds choose differently (a conditional's
// condition, or the weakest precondition of the predicate on whose new
// value they disagree at an assignment).
//
// Player-1 choices of an explicitly abstracted instruction are numbered
// from 0 in the order of its updates, group by group (for a conditional
// first those of the condition-true case, then those of the false case);
// the game numbers its player-1 choices the same way.
#ifndef VELMIRA_QCEGAR_QREFINER_STRATEGY_REFINER_H
#define VELMIRA_QCEGAR_QREFINER_STRATEGY_REFINER_H

#include <set>
#include <utility>
#include <vector>

#include <util/exprmap.h>
#include <util/qtimer.h>

#include "qrefiner.h"

namespace velmira
{

class strategy_refinert: public qrefinert
{
public:
  // the expressions from which one pass discovers its new predicates
  typedef std::set<exprt> candidatest;

  // -r gives the number of passes per refinement (1 by default)
  strategy_refinert(const argst &_args, velmirat &_driver, qsimulatort &_simulator);
  ~strategy_refinert() override;

  // the closing lines: the time spent choosing states (at verbosity 8 and
  // above), the simulation time and the count of spurious paths
  void print_statistics(std::ostream &out) override;

  // Up to refinements_per_abstraction passes, each on a newly chosen
  // refinable state; returns early when none is left. A spurious path
  // counts as a pass of its own (with --mix the strategy-based refinement
  // follows in the same pass and counts again). A spurious path that adds
  // no predicate while the refinement has added none does not count and is followed by the
  // strategy-based refinement in the same pass, and, when that adds none either, by the failure's
  // predicates carried back over every path to the failing location. A pass that adds nothing
  // (while none added any) does not count: the next refinable state is tried (no_progress_detail
  // names the first one tried).
  void do_refinement(qabstract_modelt &model, qresultst &results) override;

  // At a goto, assume or assert: its condition when the two strategies
  // disagree on whether it holds, otherwise the predicate (with --cube the
  // cube) on which their choices differ.
  virtual void refine_conditional(qabstract_modelt &model, locationt &instruction,
                                  qresultst &results, candidatest &candidates);
  // At a deterministic assignment: the weakest precondition of the
  // predicate (or cube) on whose new value the choices differ, and while
  // no predicate was added since the last clean-up, the preconditions of
  // the bounds conditions of the array accesses on its left-hand side.
  virtual void refine_normal_explicit_assign(qabstract_modelt &model, locationt &instruction,
                                             qresultst &results, candidatest &candidates);
  virtual void refine_prob_assign(qabstract_modelt &model, locationt &instruction,
                                  qresultst &results, candidatest &candidates);
  // At a probabilistic or non-deterministic assignment: the weakest
  // precondition of the disagreeing predicate (or cube) through the
  // assignment of the one value for which the choices differ.
  virtual void refine_explicit_bool_quant(qabstract_modelt &model, locationt &instruction,
                                          qresultst &results, candidatest &candidates);
  virtual void refine_nondet_assign(qabstract_modelt &model, locationt &instruction,
                                    qresultst &results, candidatest &candidates);
  // The same over the MTBDD of a symbolically abstracted assignment: the
  // first player-2 value for which the two strategies' successors differ,
  // and the cube of the predicates on which they differ there.
  virtual void refine_quant_symbolic_assign(qabstract_modelt &model, locationt &instruction,
                                            qresultst &results, candidatest &candidates);

  // The condition under which an array access ("index") stays within its
  // array: index >= 0 unless the index cannot be negative, and index below
  // the size unless the array is unbounded; true when nothing is to be
  // checked (no access, "bounds_check" false, a pointer operand). Throws
  // on an incomplete array or an operand that is no array.
  void bounds_check(const exprt &access, exprt &out);

  qtimert simulation_timer;
  qtimert path_generation_timer;
  unsigned refinements_per_abstraction;
  unsigned simulations;
  unsigned spurious_traces;

  // The stall watcher. A refinement whose bounds at the initial states
  // (the least lower and the largest upper bound and their largest
  // difference) are those of the refinement before counts as unchanged;
  // after the limit stall_rounds of unchanged refinements in a row the default choice
  // stalls: each of its refinements adds predicates that never separate
  // the states that matter (one more value above a loop's range, say).
  // From then on, until the bounds move, every refinement escalates: it
  // adds the conditions of the branches on the abstract path to each
  // chosen state (see path_facts), the first unchanged one at the
  // nearest state, the second at the coarsest, and each further one at
  // the coarsest and then at twice as many states in turn as the one
  // before (up to the limit stalled_states).
  // Bounds that move, but whose largest difference a refinement takes
  // down by less than a quarter (crawl_factor), crawl: each refinement
  // adds one more value of a walk's range where the strategies part (the
  // lower bound of a walk on 0..32 going 1/2, 2/3, 3/4, ...), and such a
  // refinement counts as unchanged too, until the escalation begins: one
  // that moves the bounds at all ends it, as before.
  // A refinement of k states after which the game has growth_factor^k
  // times as many reachable states as before is not unchanged, whatever
  // its bounds: it separated states the program reaches.
  static constexpr double growth_factor = 1.5;
  static constexpr double crawl_factor = 0.75;
  // set by the refinement at a probabilistic or non-deterministic
  // assignment when it split more than two values on which the choices
  // disagree the same way: the path's conditions then come too, as they
  // bound the other variables of the precondition and with them the
  // values that matter
  bool split_values = false;
  // The candidates of a probabilistic or non-deterministic assignment that
  // read a cell out of every object's bounds (see reads_out_of_bounds): the
  // value that tells the strategies apart names a cell no execution reads
  // (a wide index that a later range test sends away), and each refinement
  // would add the cell of another value. They are set aside while another
  // refinable state gives something; a refinement that finds nothing else
  // takes them.
  candidatest out_of_bounds;
  // the candidate of a choice, into candidates or out_of_bounds
  void insert_choice_candidate(goto_programt::const_targett concrete, const exprt &candidate,
                               candidatest &candidates);
  struct escalationt
  {
    bool active = false;
    // the first state is the coarsest one, not the nearest
    bool coarsest_first = false;
    // the number of states to refine
    unsigned states = 1;
  };
  escalationt watch_stall(qresultst &results);

protected:
  struct stall_recordt
  {
    bool seen = false;
    double lower = 0, upper = 0, difference = 0;
    // the reachable states of the game (0: not known), and the number of
    // states the refinement after it set out to refine
    double states = 0;
    unsigned refined = 1;
    // a path of the refinement after it was spurious
    bool spurious = false;
    unsigned unchanged = 0;
  };
  stall_recordt stall;

  // Adds to candidates what the abstract path established up to its step
  // last and still holds there: the conditions of the branches and
  // assumptions it passes and the predicates tracked at its steps where
  // nothing after them assigns their variables, and the values that its
  // instructions give its variables (the program facts' step along the
  // path), each sharing a symbol with the predicates tracked at the step's
  // location or with those of found. What a stalled refinement misses is most often such a
  // fact (the range a loop keeps its variable in, the bounds a branch put
  // on a variable, the value a loop's bound got before the loop, the
  // count of a loop), as predicates spread only backwards from where they
  // are found.
  void path_facts(const qabstract_modelt &model, const qabstract_counterexamplet &counterexample,
                  stept last, const candidatest &found, candidatest &candidates) const;

  // the passes of do_refinement, before the gaps of the predicates that
  // spurious paths' failures added (their numbers go to failures) are closed
  void refinement_passes(qabstract_modelt &model, qresultst &results, std::set<unsigned> &failures);

  // A spurious path that fails at a branch or an assumption lacked its
  // condition there. The program tests the same condition elsewhere (the
  // copies of an unrolled loop test active[i] in every round), and a path
  // that reaches one of those tests without it fails there in turn, one
  // refinement each. The atoms of the condition whose gaps are closed (see
  // fills_gaps) become tracked at every reached branch and assumption
  // whose condition has them, and, recorded with the failure, along the
  // paths between on which nothing changes them. A test whose condition
  // the two strategies disagree on lacked it the same way, and shares it
  // alike.
  void share_failing_condition(qabstract_modelt &model, locationt failing, const exprt &guard);

  // the chosen state as the cube of the predicates tracked at its
  // location, and the location
  std::string describe_chosen_state(const qabstract_modelt &model, locationt instruction,
                                    qresultst &results);

  // the expressions of the predicates of the candidates, each simplified
  // and canonicalised, spread as -P says
  void propagate(qabstract_modelt &model, locationt instruction,
                 qabstract_counterexamplet &counterexample, stept step,
                 const candidatest &candidates);

  // The two strategies' choices at the chosen state, false (after
  // "failed to extract adversary" on standard output) when either has
  // none.
  bool adversaries(qresultst &results, int &lower, int &upper) const;
};

// Choice n of the player-1 choices, counted over the groups in order;
// n must be below their number.
exprmapt find_p1_choice(const std::vector<std::vector<exprmapt>> &choices, unsigned n);
// the same with a copy of the guard cube of the choice's group
std::pair<exprmapt, exprmapt>
find_p1_choice_and_guard(const std::vector<std::vector<exprmapt>> &choices,
                         const std::vector<exprmapt> &guards, unsigned n);
std::pair<std::vector<exprmapt>, exprmapt>
find_p1_choice_and_guard(const std::vector<std::vector<std::vector<exprmapt>>> &choices,
                         const std::vector<exprmapt> &guards, unsigned n);

// Inserts into result a small set of predicate numbers at which every map
// of others differs from valuation (greedily: the predicate that tells the
// most maps still apart first). Every map of others must assign each
// predicate of valuation and differ from it somewhere.
void minimalise_predicates(const exprmapt &valuation, const std::set<exprmapt> &others,
                           std::set<unsigned> &result);

}

#endif
