// The quantitative abstractor: the first component of the verification
// loop. It builds the abstract program from the inlined "main" once (one
// abstract instruction per concrete one, in the same order) and, at the
// start of every iteration, abstracts again each instruction flagged for
// re-abstraction whose last reach is not false: conditions and skips over
// the predicates syntactically or by SAT weakening, assignments through
// their equations, and the initial state cluster by cluster. It owns the
// abstract model, which the game construction and the refiners read.
//
// An assignment whose new predicate values all follow syntactically gets
// a trivial transition; otherwise an ordinary one gets the SAT image as
// guards with alternative updates, and a probabilistic or
// non-deterministic one ("prob", "nondet") an explicit transition by SAT
// over its concrete choices or a symbolic one as an MTBDD, in the order
// the driver's engine (-A "sat" or "mtbdd") prefers.
//
// Options, read through the driver's command line: "no-opt-decl" (at
// construction: a declaration becomes the assignment of a
// non-deterministic value), "debug" (the local predicates of every
// location at level 10), "no-opt1" (every instruction in every
// iteration), "no-opt4" (ignore the reach: abstract unreachable
// instructions and do not constrain images by it), "no-opt5" (leave the
// player-1 bits of symbolic transitions uncompressed).
//
// An instruction that cannot be abstracted throws std::runtime_error
// "failed to abstract \"<code>\", <location> [pc=<n>]".
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_QABSTRACTOR_H
#define VELMIRA_QCEGAR_QABSTRACTOR_QABSTRACTOR_H

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include <goto-symex/symex_target_equation.h>
#include <satqe/cube_set.h>
#include <util/exprmap.h>
#include <util/find_symbols.h>
#include <velmira/base/loop_component.h>

#include "qabstract_model.h"
#include "qpredicate_image.h"
#include "transitions.h"

namespace velmira
{

class qabstractort: public qloop_componentt
{
public:
  // predicate number -> flag (tracked, enumerated, relevant, ...)
  typedef std::map<unsigned int, bool> predicate_flagst;
  typedef qabstract_programt::targett targett;
  typedef qabstract_transition_relationt::updatest updatest;
  typedef qabstract_transition_relationt::transition_typet transition_typet;

  qabstractort(const argst &args, velmirat &driver);
  ~qabstractort() override;

  // abstract_variables, then pred_abstract_program
  void do_abstraction();

  // one entry per predicate, its description the predicate as C text on
  // one line
  void abstract_variables(std::vector<qabstract_modelt::variablet> &variables);

  // the flagged instructions, then the initial state
  void pred_abstract_program();

  // the single-instruction entries of pred_abstract_program
  void pred_abstract_skip(targett it);
  void pred_abstract_assert(targett it);
  void pred_abstract_assume(targett it);
  void pred_abstract_goto(targett it);
  // true when the assignment could not be abstracted
  bool pred_abstract_assign(targett it);

  // the three "[end] " lines of the abstractor's counts
  void print_statistics(std::ostream &out) override;

  // Assignments: the predicates an assignment changes and the values that
  // follow syntactically; the rest by an image.

  // from_predicates: tracked before and linked to the assignment or to a
  // to predicate by shared variables; to_predicates: tracked after and
  // not known syntactically. The relation's values receive the known new
  // values (nil for the others).
  void resolve_predicates_assign(targett it, const std::vector<exprt> &wp,
                                 predicate_flagst &from_predicates,
                                 predicate_flagst &to_predicates);
  void resolve_to_predicates(goto_programt::const_targett pc, const std::vector<exprt> &wp,
                             qabstract_transition_relationt &relation,
                             const predicate_flagst &local_from, const predicate_flagst &local_to,
                             predicate_flagst &to_predicates);
  void resolve_from_predicates(goto_programt::const_targett pc,
                               qabstract_transition_relationt &relation,
                               const predicate_flagst &local_from, const predicate_flagst &local_to,
                               const predicate_flagst &to_predicates,
                               predicate_flagst &from_predicates);
  // the constant wp, or the symbol of the first predicate equal to it;
  // nil otherwise
  void find_shortcut(unsigned number, const predicatest &predicates, const exprt &wp, exprt &value);
  // whether the syntactic value may stand for the predicate's new value
  bool check_valid_value(goto_programt::const_targett pc, const exprt &predicate,
                         const exprt &value, const predicate_flagst &local_from);
  // one empty guard with the one update of the known values
  explicit_normal_transitiont *make_explicit_trivial_normal_transitions(const exprmapt &values);

  // The SAT image of an ordinary assignment as guards over the from
  // predicates with their alternative updates. True when no transition
  // could be built (the image is empty even under the reach true).
  bool pred_abstract_assign_explicit_normal(targett &instruction, symex_target_equationt &equation,
                                            const std::vector<exprt> &from,
                                            const std::vector<exprt> &to,
                                            const predicate_flagst &from_predicates,
                                            const predicate_flagst &to_predicates);
  explicit_normal_transitiont *
  make_explicit_normal_transitions(const predicate_flagst &from_predicates,
                                   const predicate_flagst &to_predicates, const exprmapt &values,
                                   const cube_sett &cubes);

  // Probabilistic and non-deterministic assignments, explicitly: the
  // concrete values of the choice enumerated (bool, bit-vectors up to 8
  // bits), one image over all of them. True when declined.
  // With the preconditions wp of the predicates, a non-deterministic
  // choice too wide for that is enumerated by one value of each set of
  // values that the to predicates tell apart (compute_quant_witnesses).
  bool pred_abstract_assign_explicit_quant(targett it, symex_target_equationt &equation,
                                           const std::vector<exprt> &from,
                                           const std::vector<exprt> &to,
                                           const predicate_flagst &from_predicates,
                                           const predicate_flagst &to_predicates,
                                           const std::vector<exprt> *wp = nullptr);
  // The simple form: one player-1 choice whose outcomes are the
  // valuations of the to predicates the choice can produce. Only where
  // they depend on the new left-hand side alone and, for "prob", the
  // left-hand side is Boolean and the one to predicate, so that the
  // outcomes are the concrete choices. True when declined.
  bool pred_abstract_assign_explicit_quant_simple(targett it, symex_target_equationt &equation,
                                                  const std::vector<exprt> &from,
                                                  const std::vector<exprt> &to,
                                                  const predicate_flagst &from_predicates,
                                                  const predicate_flagst &to_predicates);
  // the values the left-hand side can take, in order; true when its type
  // cannot be enumerated
  bool compute_quant_choices(targett it, std::vector<exprt> &choices);
  // One value of a "nondet" choice for each valuation of the conditions
  // over it that the preconditions of the to predicates hold (values with
  // the same valuation give every predicate the same new value at every
  // state); true when some condition also reads the state, or there are
  // more than 8 of them.
  bool compute_quant_witnesses(targett it, const std::vector<exprt> &wp,
                               const predicate_flagst &to_predicates, std::vector<exprt> &choices);
  // the probability of true of a Boolean "prob" with an operand; else 0.5
  void compute_quant_bias(targett it, double &bias);
  explicit_quant_transitiont *
  make_explicit_quant_transitions_sat(transition_typet type,
                                      const predicate_flagst &from_predicates,
                                      const predicate_flagst &to_predicates, const exprmapt &values,
                                      const std::vector<exprt> &choices, const cube_sett &cubes);
  explicit_quant_transitiont *make_explicit_quant_transitions_qbf(
    transition_typet type, const predicate_flagst &from_predicates,
    const predicate_flagst &to_predicates, const exprmapt &values, const cube_sett &cubes);
  void cube_to_explicit_quant_updates(const predicate_flagst &to_predicates,
                                      const cubest::bitvt &mask, const cubest::bitvt &bits,
                                      const exprmapt &values,
                                      std::vector<std::vector<exprmapt>> &choices,
                                      unsigned &position, unsigned &bit);

  // Probabilistic and non-deterministic assignments as MTBDDs. True when
  // declined: a "prob" whose choice has no bit in the image, or, with
  // bounded, an image whose conversion takes more than an eighth of the
  // nodes the decision-diagram memory holds.
  bool pred_abstract_assign_symbolic_quant(targett it, symex_target_equationt &equation,
                                           const std::vector<exprt> &from,
                                           const std::vector<exprt> &to,
                                           const predicate_flagst &from_predicates,
                                           const predicate_flagst &to_predicates,
                                           bool bounded = false);
  // dd (updated in place) times the constraints on the next-state
  // variables of the predicates tracked at the successor that the image
  // leaves out: unchanged ones keep their value, known ones get it
  void do_values(DdNode *&dd, game_variablest &vars, const exprmapt &values,
                 const predicate_flagst &locals_to);
  symbolic_prob_transitiont *make_symbolic_prob_transitions(transition_typet type, DdNode *prob,
                                                            DdNode *relation, game_variablest &vars,
                                                            game_variablest &vars_for_refinement,
                                                            const exprmapt &values,
                                                            const predicate_flagst &locals_to);
  symbolic_normal_and_nondet_transitiont *
  make_symbolic_normal_or_nondet_transitions(transition_typet type, DdNode *dd,
                                             game_variablest &vars, const exprmapt &values,
                                             const predicate_flagst &locals_to);

  // Conditions and transient instructions.

  // The transient transition of an edge taken under cond to a successor
  // tracking next_local: predicates local at both keep their values,
  // newly local ones get every value that agrees with the source's
  // relevant predicates. Appends guards and their update lists; nothing
  // when cond is false and some predicate is newly local.
  void pred_abstract_transient(targett instruction, const predicate_flagst &next_local,
                               const exprt &cond, std::vector<exprmapt> &guards, updatest &updates);

  // pred_abstract_transient, and in dest the abstract condition of cond
  // over the instruction's local predicates (syntactic where it can be,
  // else by weakening). The concrete instruction is not used.
  void pred_abstract_expr(targett instruction, const predicate_flagst &next_local,
                          goto_programt::const_targett concrete_instruction, const exprt &cond,
                          exprt &dest, std::vector<exprmapt> &guards, updatest &updates);

  // Marks relevant every local predicate connected to symbols through
  // shared variables, directly or through other such predicates; symbols
  // grows with theirs.
  void resolve_predicates(find_symbols_sett &symbols, const predicatest &predicates,
                          predicate_flagst &relevant, const predicate_flagst &local);

  // every non-constant symbol of expr is a predicate symbol tracked in
  // local
  bool all_relevant(const exprt &expr, const predicate_flagst &local);

  // The disjunction of the cubes over predicate symbols: position j of a
  // cube is the j-th predicate flagged in enum_predicates. False without
  // cubes.
  void cubes_to_expr(const cube_sett &cubes, const predicate_flagst &enum_predicates, exprt &dest);

  // Read one cube, from mask position `position` and bit `bit` on,
  // advancing both: the guard gives each flagged from predicate whose
  // position is not starred its value; the update gives each predicate
  // with a value in `values` that value, and each with a nil value (a
  // flagged to predicate) its value in the cube, or a "nondet_symbol"
  // where it is starred.
  void cube_to_explicit_guard(const predicate_flagst &from_predicates, const cubest::bitvt &mask,
                              const cubest::bitvt &bits, exprmapt &guard, unsigned &position,
                              unsigned &bit);
  void cube_to_explicit_normal_updates(const predicate_flagst &to_predicates,
                                       const cubest::bitvt &mask, const cubest::bitvt &bits,
                                       const exprmapt &values, exprmapt &updates,
                                       unsigned &position, unsigned &bit);

  // Valuations as expressions over "predicate_symbol" (before) and
  // "predicate_next_symbol" (after).

  // The disjunction of the cubes: the positions are the flagged from
  // predicates, then the flagged to predicates, in increasing number.
  void cubes_to_expr(const cube_sett &cubes, const predicate_flagst &from_predicates,
                     const predicate_flagst &to_predicates, exprt &dest);

  // the conjunction, over the predicates flagged in relevant_to, of
  // next i = its value (the old value of i when values has none; none
  // for a nil value); true when there is none
  void values_to_expr(const exprmapt &values, const predicate_flagst &relevant_from,
                      const predicate_flagst &relevant_to, exprt &dest);

  // the conjunction of both forms
  void precomputation_expr(const exprmapt &values, const cube_sett &cubes,
                           const predicate_flagst &from_predicates,
                           const predicate_flagst &to_predicates,
                           const predicate_flagst &relevant_from,
                           const predicate_flagst &relevant_to, exprt &dest);

  // Statistics, printed by print_statistics.
  unsigned long number_syntax_abstractions;
  unsigned long number_sat_abstractions;
  unsigned long number_sat_normal_abstractions;
  // probabilistic and non-deterministic assignments, all and the simple
  // ones among them
  unsigned long number_sat_quant_abstractions;
  unsigned long number_sat_quant_simple_abstractions;
  unsigned long number_mtbdd_abstractions;
  unsigned long number_mtbdd_quant_abstractions;

  qabstract_modelt abstract_model;

protected:
  // the reach an image or weakening at the instruction is taken under:
  // true with "no-opt4"
  exprt reach_of(const qabstract_transition_relationt &relation) const;

  // the concrete "main"
  goto_programt &concrete_main();

  // The weakening of expression over the flagged predicates under reach
  // (qpredicate_weakenert) at the instruction of the location number
  // (that of the initial state: the number of instructions), on the
  // solver kept for it: the calls at one instruction share most of their
  // predicates and conditions from pass to pass, calls at others little.
  void weaken(unsigned location, const std::vector<exprt> &predicates,
              const predicate_flagst &enum_predicates, const exprt &reach, const exprt &expression,
              cube_sett &cubes);
  std::map<unsigned, std::unique_ptr<qpredicate_weakenert>> weakeners;

  // The image (qpredicate_imagert) at the instruction of the location
  // number on the solver kept for it: from pass to pass it mostly has the
  // same equation. Images that read pointers take a fresh solver, as the
  // weakenings do; those that read arrays keep theirs.
  void image(unsigned location, const std::vector<exprt> &from, const std::vector<exprt> &to,
             const predicate_flagst &from_predicates, const predicate_flagst &to_predicates,
             const exprt &reach, symex_target_equationt &equation, cube_sett &cubes);
  std::map<unsigned, std::unique_ptr<qpredicate_imagert>> imagers;

  // The SAT image into cubes under the relation's reach (true with
  // "no-opt4"); an empty image under a reach that is not true is taken
  // again under true. True when even that is empty.
  bool image_under_reach(unsigned location, const qabstract_transition_relationt &relation,
                         const std::vector<exprt> &from, const std::vector<exprt> &to,
                         const predicate_flagst &from_predicates,
                         const predicate_flagst &to_predicates, symex_target_equationt &equation,
                         cube_sett &cubes);

  // the local predicates of the instruction after it
  const predicate_flagst &next_local(targett it);

  // The two edges of a goto, an assumption or an assertion: the concrete
  // guard towards a successor tracking first_local, its negation towards
  // one tracking second_local.
  void pred_abstract_branches(targett it, const predicate_flagst &first_local,
                              const predicate_flagst &second_local,
                              qabstract_transition_relationt::transition_typet type);

  // the initial state over the predicates tracked at the first
  // instruction, one enumeration per cluster of predicates that share
  // variables
  void compute_initial_state();
};

// The symbols by which an abstraction relates predicates: those of expr
// that find_symbols (all) or find_any_nonconst_symbols (all = false)
// collects, and one that stands for the heap where expr reads through a
// pointer, since cells read through pointers of different names may be
// one cell.
void relating_symbols(const exprt &expr, find_symbols_sett &dest, bool all = false);

// a shares at least one identifier with b
bool shares_symbol(const find_symbols_sett &a, const find_symbols_sett &b);

// The predicates and the condition for the decision procedure, their
// dereferences of heap cells split over abstract objects: cells read
// through equal pointers are one (the procedure itself reads every
// dereference as a value of its own). The condition takes the definitions
// of the pointer values that the splits compare, and the facts.
void split_dereferences(std::vector<exprt> &predicates, exprt &cond,
                        const std::vector<exprt> &facts = {});

} // namespace velmira

// "predicate_symbol" and "predicate_next_symbol" nr, of type bool
exprt predicate_symbol_expr(unsigned nr);
exprt predicate_next_symbol_expr(unsigned nr);

// Appends to out every completion of updates in which each
// "nondet_symbol" value is false or true: the lowest such number varies
// slowest, false before true.
void resolve_nondet(std::map<unsigned int, exprt> &updates,
                    std::vector<std::map<unsigned int, exprt>> &out);

// Replaces in expr every sub-expression that is an element of set by
// constant; replaced parts are not searched again.
void replace_by_constant(exprt &expr, const std::set<exprt> &set, const exprt &constant);

#endif
