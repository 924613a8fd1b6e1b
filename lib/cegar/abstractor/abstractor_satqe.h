// The abstraction of one assignment-like instruction that is exact where
// the syntactic one is not: when some predicate's new value is unknown,
// the image of the instruction over its predicates, enumerated by
// all-solutions SAT, becomes one more constraint of its relation.
#ifndef CEGAR_ABSTRACTOR_ABSTRACTOR_SATQE_H
#define CEGAR_ABSTRACTOR_ABSTRACTOR_SATQE_H

#include <list>
#include <vector>

#include <goto-symex/symex_target_equation.h>

#include "abstractor.h"

class abstractor_satqet: public abstractort
{
public:
  explicit abstractor_satqet(const argst &args): abstractort(args) { }
  ~abstractor_satqet() override { }

  void pred_abstract_block(goto_programt::const_targett c_pc, const predicatest &predicates,
                           abstract_transition_relationt &relation) override;
};

// Appends to relation.constraints the disjunction of the cubes over the
// current values of from_predicates (the copies curr) and the next values
// of to_predicates (the copies next) that the instruction's equation
// allows (the constant true when it allows none). The constraint list is
// not used.
// Throws "unexpected result from satqe.solve()" when the enumeration has
// no verdict.
void predicate_image_satqe(message_handlert *message_handler, const std::vector<exprt> &curr,
                           const std::vector<exprt> &next, const std::list<exprt> &constraints,
                           symex_target_equationt &equation, const namespacet &ns,
                           abstract_transition_relationt &relation);

#endif
