// The abstract model of the CEGAR mode: a boolean program that mirrors the
// inlined concrete program instruction by instruction, with the same
// control flow, and carries at each instruction a transition relation over
// numbered predicates.
//
// In the expressions of the model the current value of predicate i is a
// "predicate_symbol" of type bool whose "identifier" is i in decimal, its
// next value a "predicate_next_symbol" of the same form.
#ifndef CEGAR_ABSTRACTOR_ABSTRACT_MODEL_H
#define CEGAR_ABSTRACTOR_ABSTRACT_MODEL_H

#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <goto-programs/goto_program.h>
#include <goto-programs/goto_program_template.h>
#include <util/expr.h>

// What one abstract instruction does to the predicates.
class abstract_transition_relationt
{
public:
  typedef std::set<unsigned> predicate_sett;
  // the predicates the instruction reads
  predicate_sett from_predicates;
  // the predicates it may write
  predicate_sett to_predicates;
  // changed predicate -> its new value (nil: an arbitrary new value)
  typedef std::map<unsigned, exprt> valuest;
  valuest values;
  // boolean expressions over "predicate_symbol" and "predicate_next_symbol"
  // leaves; a goto's list holds a single "bp_schoose"
  typedef std::list<exprt> constraintst;
  constraintst constraints;
};

class abstract_codet
{
public:
  abstract_codet(): re_abstract(false) { }

  abstract_transition_relationt transition_relation;
  // the concrete instruction this one abstracts
  goto_programt::const_targett concrete_pc;
  // the transition relation must be computed again at the next
  // abstraction; set where instructions are created or refined, cleared by
  // the abstractor
  bool re_abstract;
};

class abstract_programt: public goto_program_templatet<abstract_codet, exprt>
{
public:
  // Guards print as C, transition relations in boolean-program syntax.
  // Throws "unknown statement" for an instruction type outside the known
  // ones.
  std::ostream &output_instruction(const namespacet &ns, const irep_idt &identifier,
                                   std::ostream &out, const_targett it) const override;
};

typedef goto_functions_templatet<abstract_programt> abstract_functionst;

// The leaf of predicate nr: its current value ("predicate_symbol") or, with
// next, its value after the instruction ("predicate_next_symbol").
exprt predicate_leaf(unsigned nr, bool next = false);

// Abstract instructions are ordered by their address: the key order of
// lookup maps, followed by no output.
inline bool operator<(const abstract_programt::const_targett &a,
                      const abstract_programt::const_targett &b)
{
  return &*a < &*b;
}

class abstract_modelt
{
public:
  // the boolean variable of one predicate
  struct variablet
  {
    variablet(): var_class(0) { }

    // the predicate as C text on one line
    std::string description;
    // 1 a global variable of the boolean program, 2 a local one
    int var_class;
    // nothing fills or reads it
    std::set<irep_idt> identifiers;
  };

  // the abstraction of the program the concrete model holds beside its
  // functions
  abstract_programt goto_program;
  // one entry per function of the concrete model, under its identifier
  abstract_functionst goto_functions;
  // element i belongs to predicate i
  std::vector<variablet> variables;
};

#endif
