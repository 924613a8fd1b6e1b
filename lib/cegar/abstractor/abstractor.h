// The abstractor of the CEGAR mode: owner of the abstract model, which it
// brings up to date with the predicates once per iteration. It rebuilds
// the boolean variables, abstracts the guards of branches, assumptions and
// assertions, and has its variant compute the transition relation of each
// assignment. When the predicates are those of the previous pass, only the
// instructions marked for re-abstraction are computed again.
#ifndef CEGAR_ABSTRACTOR_ABSTRACTOR_H
#define CEGAR_ABSTRACTOR_ABSTRACTOR_H

#include <vector>

#include <cegar/abstractor/predicates/predicates.h>
#include <cegar/base/loop_component.h>

#include "abstract_model.h"

class abstractort: public loop_componentt
{
public:
  explicit abstractort(const argst &args);
  ~abstractort() override { }

  // The transition relation of one assignment-like concrete instruction
  // over the predicates.
  virtual void pred_abstract_block(goto_programt::const_targett c_pc, const predicatest &predicates,
                                   abstract_transition_relationt &relation) = 0;

  // One abstraction pass over every function of the concrete model and the
  // program beside them.
  void build_abstraction(const predicatest &predicates);

  // The pass over one program, walking both instruction lists in step
  // until the shorter one ends. Throws "unexpected instruction" for an
  // instruction without a valid type.
  void build_abstraction(const predicatest &predicates, const goto_programt &concrete,
                         abstract_programt &abstract);

  // One variable per predicate, with its C text on one line.
  void abstract_variables(const predicatest &predicates,
                          std::vector<abstract_modelt::variablet> &variables);

  // 1, a global variable, for every predicate
  static int get_var_class(const exprt &predicate);

  // For the variants: a constant stays itself, an expression equal to
  // predicate j becomes "predicate_symbol" j, anything else nil. The
  // number is not used.
  static exprt get_value(unsigned nr, const predicatest &predicates, const exprt &value);

  abstract_modelt abstract_model;

protected:
  // the predicates of the previous pass
  predicatest last_predicates;
  // whether the predicates of this pass differ from those
  bool predicates_changed;
};

#endif
