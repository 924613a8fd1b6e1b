// The symbolic predicate image of a probabilistic or non-deterministic
// assignment: its SSA equation converted through the MTBDD back end into
// one MTBDD over the predicates before (variable 49149 + 2i, "b" i
// "[from]") and after (49150 + 2i, "b" i "[to]") the assignment, the
// program bits the predicates do not fix (player 1's variables) and the
// choice bits (player 2's).
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_MTBDD_IMAGER_H
#define VELMIRA_QCEGAR_QABSTRACTOR_MTBDD_IMAGER_H

#include <map>
#include <string>
#include <vector>

#include <cudd.h>
#include <gamechecker/variables/game_variables.h>
#include <goto-symex/symex_target_equation.h>
#include <velmira/base/loop_component.h>

namespace velmira
{

// the MTBDD variable of predicate i before and after the instruction
inline int current_predicate_index(unsigned i)
{
  return int(49149 + 2 * i);
}
inline int next_predicate_index(unsigned i)
{
  return int(49150 + 2 * i);
}

class mtbdd_imagert: public qloop_componentt
{
public:
  typedef std::map<unsigned int, bool> selectiont;
  typedef std::map<DdNode *, std::string> namingt;

  mtbdd_imagert(const argst &args, velmirat &driver): qloop_componentt(args, driver) { }

  // Converting the equation and the predicates into more than `nodes` new
  // live nodes (0: no limit) ends the image computation with
  // mtbdd_budget_exceededt, and nothing of it is left.
  void set_node_budget(long nodes) { node_budget = nodes; }

  // The 0/1 image into result (referenced) and its variables into vars:
  // every predicate's two variables, player 1 the program bits left in it
  // (compressed with optimise), player 2 the choice bits.
  virtual void
  compute_nondet_predicate_image(symex_target_equationt &equation, const std::vector<exprt> &from,
                                 const std::vector<exprt> &to, const selectiont &from_sel,
                                 const selectiont &to_sel, const exprt &reach, DdNode *&result,
                                 game_variablest &vars, namingt &naming, bool optimise);

  // The image as relation (over vars_for_refinement, the choice bits
  // player 2's) and prob, its probabilities with the choice summed out:
  // one choice bit weighs bias for 1 and 1 - bias for 0, more bits weigh
  // every valuation alike. prob stands at choice bits 0, so that player 2
  // has one choice. True, with nothing returned, when the choice has no
  // bit in the image.
  virtual bool compute_prob_predicate_image(
    symex_target_equationt &equation, const std::vector<exprt> &from, const std::vector<exprt> &to,
    const selectiont &from_sel, const selectiont &to_sel, const exprt &reach, double bias,
    DdNode *&prob, DdNode *&relation, game_variablest &vars, game_variablest &vars_for_refinement,
    namingt &naming, bool optimise);

protected:
  // Replaces the conjuncts `parts` (one reference each) that read only
  // program bits (none of `choice`) and predicates before the assignment
  // by their conjunction with the bits that no other conjunct reads
  // abstracted, first in `parts`; true when there were such bits.
  bool guard_before(std::vector<DdNode *> &parts, const mtbdd_var_sett &choice);

  // What the player-1 choices of the image offer player 2: the image with
  // player 2's variables abstracted, from its conjuncts `parts` (the image
  // is their conjunction with the back end's fresh variables abstracted).
  DdNode *offers(const std::vector<DdNode *> &parts, const game_variablest &vars);

  DdManager *manager() const;

  long node_budget = 0;
};

// True when a case split of a dereference in the slice of the equation
// (its assignments not flagged) or in the expressions `needed` compares a
// pointer whose value the slice takes from another case split: a pointer
// read through a pointer read through a pointer. The diagrams of such a
// split relate every pointer word it compares to every other, bit by bit,
// and outgrow the decision-diagram memory.
bool splits_over_split_pointers(const symex_target_equationt &equation,
                                const std::vector<exprt> &needed);

// Keeps (clears the ignore flag of) the assumptions of the equation that
// read only symbols that the expressions `needed` or the assignments the
// slice keeps read, and nothing a non-deterministic or probabilistic choice
// decides; flags every other assumption.
void keep_facts_over_slice(symex_target_equationt &equation, const std::vector<exprt> &needed);

// The MTBDD (referenced) of a reach expression over the current-state
// predicate variables; std::runtime_error "unexpected expression" for a
// node other than "and", "or", "not", "predicate_symbol" and the Boolean
// constants.
DdNode *convert_curr_reach(DdManager *manager, const exprt &expr);

} // namespace velmira

#endif
