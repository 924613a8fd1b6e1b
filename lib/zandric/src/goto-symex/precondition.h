/*******************************************************************\
 Weakest preconditions over an SSA equation: a predicate over program
 names is moved backwards over the steps, last step first, by
 substituting each assignment. A dereference that may read the
 assigned variable is resolved with the value sets first.

 Where the value sets show that a heap write cannot reach a cell that a
 dereference reads, the write is left out; the facts that this relies on
 (the two pointers name different objects, over the state before the
 steps) can be collected, so that a decision procedure that reads the
 preconditions of several predicates together knows them too.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_PRECONDITION_H
#define ZANDRIC_GOTO_SYMEX_PRECONDITION_H

#include <list>
#include <set>
#include <utility>
#include <vector>

#include <pointer-analysis/value_sets.h>

#include "goto_symex_state.h"
#include "symex_target_equation.h"

class preconditiont
{
public:
  preconditiont(const namespacet &_ns, value_setst &_value_sets,
                goto_programt::const_targett _target,
                const symex_target_equationt::SSA_stept &_SSA_step, const goto_symex_statet &_state,
                std::vector<exprt> *_facts = nullptr);

  void compute(exprt &dest);

protected:
  const namespacet &ns;
  value_setst &value_sets;
  goto_programt::const_targett target;
  const symex_target_equationt::SSA_stept &SSA_step;
  const goto_symex_statet &state;
  // where the facts that the value sets give are collected (or null)
  std::vector<exprt> *facts;

  // the program name of the step's left-hand side
  irep_idt lhs_identifier;

  // The parts of an expression still to compute, the next one last, so
  // that deep expressions stay off the call stack. A part with an
  // original is a part of the case split that the dereference original
  // (kept in originals) was resolved into.
  struct workt
  {
    std::vector<std::pair<exprt *, const exprt *>> parts;
    std::list<exprt> originals;
  };

  void compute_rec(exprt &dest);
  void compute_node(exprt &dest, workt &work);
  void push_operands(exprt &dest, const exprt *original, workt &work);
  void compute_address_of(exprt &dest, workt &work);
  // the objects that a read through the pointer after the step may read,
  // where one of them may be a heap cell (none otherwise)
  std::set<exprt> heap_roots(const exprt &pointer);
  // the pointer and value of the step's write into the heap, when the
  // step is one that may reach an object of read_roots; where the value
  // sets show that it cannot, the fact that read (the reading pointer over
  // the state before the step) names another object than the write's
  // pointer is collected
  bool heap_write(const std::set<exprt> &read_roots, const exprt &read, exprt &pointer,
                  exprt &value);
  // dest, a dereference that may read the heap, over a write into the
  // heap: the written value
  // where dest reads the cell written, the bytes written where a write of
  // another type overlaps dest, dest itself elsewhere
  void compute_heap_write(exprt &dest, const std::set<exprt> &read_roots);
  // dest, members and indexes over a dereference, of the written type:
  // the written value where the write's pointer is dest's address
  void compute_heap_cell(exprt &dest);
  // dest, the case split that original, a dereference, was resolved into:
  // original itself where it stays (the heap's alternative) has only its
  // pointer substituted
  void compute_resolved(exprt &dest, const exprt &original, workt &work);
};

// dest becomes its weakest precondition over all steps of the equation
// built for the instruction target
void precondition(const namespacet &ns, value_setst &value_sets,
                  goto_programt::const_targett target, const symex_target_equationt &equation,
                  const goto_symex_statet &state, exprt &dest);
// the same, and the facts over the state before the steps that leaving
// writes out relied on are appended to facts
void precondition(const namespacet &ns, value_setst &value_sets,
                  goto_programt::const_targett target, const symex_target_equationt &equation,
                  const goto_symex_statet &state, exprt &dest, std::vector<exprt> &facts);

#endif
