// The refiners of the CEGAR mode remove a spurious abstract counterexample
// from the abstract model, by new predicates at the instructions of its
// path or by constraints on its transitions.
#ifndef CEGAR_REFINER_REFINER_H
#define CEGAR_REFINER_REFINER_H

#include <cegar/abstractor/abstract_model.h>
#include <cegar/simulator/fail_info.h>
#include <cegar/abstractor/predicates/predicates.h>
#include <cegar/base/loop_component.h>

class refinert: public loop_componentt
{
public:
  explicit refinert(const argst &args): loop_componentt(args) { }
  ~refinert() override { }

  // Changes the abstract model so that the failing prefix of fail_info
  // cannot be taken again: false when the model changed, true when it did
  // not.
  virtual bool refine(predicatest &predicates, abstract_modelt &abstract_model,
                      const fail_infot &fail_info) = 0;

  // which predicate set of an instruction receives predicates: those read
  // in the state before it, or those defined in the state after it
  typedef enum
  {
    FROM,
    TO
  } wheret;

  // Adds the predicates of expr (numbered in the predicate set, new ones
  // appended) to the set of the instruction at pc that where names, in
  // the order of expressions. When that set grew, sets changed and marks
  // the instruction for re-abstraction; otherwise leaves changed alone.
  void add_predicates(abstract_programt::targett pc, predicatest &predicates, const exprt &expr,
                      bool &changed, wheret where);
};

#endif
