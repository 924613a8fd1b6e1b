// The abstract model that the quantitative abstractor builds and keeps up
// to date, that the game construction turns into a game and that the
// refiners extend: the abstract program, with one abstract instruction per
// instruction of the concrete "main" in the same order, its initial
// states, the predicates and one abstract variable per predicate.
//
// Expressions over the abstract state have constants and predicate
// symbols as leaves: a "predicate_symbol" of type "bool" whose
// "identifier" is the predicate number in decimal stands for the value of
// that predicate in the current abstract state.
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_QABSTRACT_MODEL_H
#define VELMIRA_QCEGAR_QABSTRACTOR_QABSTRACT_MODEL_H

#include <iosfwd>
#include <string>
#include <vector>

#include <goto-programs/goto_program.h>
#include <goto-programs/goto_program_template.h>
#include <cegar/abstractor/predicates/predicates.h>

#include "qabstract_transition_relation.h"

class qabstract_codet
{
public:
  qabstract_codet(): reabstract(false) { }

  // the concrete instruction of "main" this one stands for
  goto_programt::const_targett concrete_pc;
  qabstract_transition_relationt transition_relation;
  // to be (re-)abstracted in the next abstraction: set for every
  // instruction when the program is built and by the refiners, cleared by
  // the abstractor once it has abstracted the instruction
  bool reabstract;
};

class qabstract_programt: public goto_program_templatet<qabstract_codet, exprt>
{
public:
  // abstract instructions print nothing
  std::ostream &output_instruction(const namespacet &, const irep_idt &, std::ostream &out,
                                   const_targett) const override
  {
    return out;
  }
};

// Abstract instructions are ordered by their storage, an order that stays
// fixed while the program lives (instructions are never added or removed
// once it is built).
inline bool operator<(const qabstract_programt::const_targett &a,
                      const qabstract_programt::const_targett &b)
{
  return &*a < &*b;
}

inline bool operator<(const qabstract_programt::targett &a, const qabstract_programt::targett &b)
{
  return &*a < &*b;
}

class qabstract_modelt
{
public:
  struct variablet
  {
    variablet(): var_class(0) { }

    // the predicate as C text on one line
    std::string description;
    // left at 0 by the abstractor
    unsigned var_class;
  };

  // Destroyed in reverse order: variables, predicates, initial state,
  // then the program with its transitions.
  qabstract_programt goto_program;
  exprt initial_state;
  predicatest predicates;
  std::vector<variablet> variables;
};

#endif
