// The syntactic abstraction of one assignment-like instruction: a
// predicate whose weakest precondition through the instruction is the
// predicate itself is unchanged; any other takes a constant, the current
// value of another predicate that equals its precondition, or an unknown
// (nil) value.
#ifndef CEGAR_ABSTRACTOR_ABSTRACTOR_WP_H
#define CEGAR_ABSTRACTOR_ABSTRACTOR_WP_H

#include <vector>

#include <goto-symex/symex_target_equation.h>

#include "abstractor.h"

class abstractor_wpt: public abstractort
{
public:
  explicit abstractor_wpt(const argst &args): abstractort(args) { }
  ~abstractor_wpt() override { }

  void pred_abstract_block(goto_programt::const_targett c_pc, const predicatest &predicates,
                           abstract_transition_relationt &relation) override;
};

// The syntactic step for the instruction at c_pc, shared by the
// abstractors: fills the instruction's equation and the predicates' copies
// before (curr) and after (next) it, and updates values and to_predicates
// of relation. True when some new value is unknown.
bool abstract_values(const namespacet &ns, concrete_modelt &concrete_model,
                     goto_programt::const_targett c_pc, const predicatest &predicates,
                     abstract_transition_relationt &relation, symex_target_equationt &equation,
                     std::vector<exprt> &curr, std::vector<exprt> &next);

#endif
