// The frame of the model-checker back ends of the CEGAR mode, which write
// the abstract model for an outside checker and read its trace back: the
// interface the loop calls, and what every back end needs before it writes
// a model: a readable, unique name for each boolean variable, names for the
// nondeterministic choices of guards and constraints, the synchronisation
// events, and a flat view of "main", indexed by program counter, in which
// called functions are inlined at their call sites.
#ifndef CEGAR_MODELCHECKER_MODELCHECKER_H
#define CEGAR_MODELCHECKER_MODELCHECKER_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include <cegar/abstractor/abstract_model.h>
#include <velmira/loop_component.h>

#include "abstract_counterexample.h"

class modelcheckert: public loop_componentt
{
public:
  explicit modelcheckert(const argst &args): loop_componentt(args) { }
  ~modelcheckert() override { }

  // true when the property holds on the abstraction; false when the
  // counterexample was filled
  virtual bool check(abstract_modelt &abstract_model, abstract_counterexamplet &counterexample) = 0;

  // throws "loop detection not supported by " and the description, unless
  // a back end can detect loops
  virtual void enable_loop_detection();

  // names the checker
  virtual std::string description() const = 0;

  // writes the model to a file for inspection
  virtual void save(abstract_modelt &abstract_model, unsigned iteration) = 0;

  // "main" with every call of a function with body replaced by that body,
  // the callee's instructions directly after the call
  class inlinedt
  {
  public:
    class instructiont
    {
    public:
      // the instruction at this program counter
      abstract_programt::targett abstract_it;
      // the goto targets as program counters, in order; for a RETURN the
      // program counter of the last instruction of its function
      std::vector<unsigned> targets;
    };

    // the index is the program counter
    std::vector<instructiont> instructions;

    // the view of "main", from scratch
    void build(abstract_modelt &abstract_model);

    // appends the view of function f (nothing when the model has no f).
    // Throws "expected symbol as function argument" for a call of anything
    // but a symbol, "failed to find target" for a jump out of its body and
    // "recursive call of function `f' cannot be inlined" for a call of a
    // function whose inlining is in progress.
    void build(abstract_modelt &abstract_model, const irep_idt &f);

    bool has_assertion() const;

  protected:
    // the functions whose inlining is in progress
    std::set<irep_idt> being_inlined;
  };

  // each from scratch, for the current model
  void get_variable_names(const abstract_modelt &abstract_model);
  void get_nondet_symbols(const abstract_modelt &abstract_model);
  void get_events(const abstract_modelt &abstract_model);

  // adds the choices of one expression, numbered in the order found
  // (operands before the expression around them)
  void get_nondet_symbols(const exprt &expr);

  // true for a non-empty text of letters, digits and "_"
  static bool is_variable_name(const std::string &s);

  // the name of the boolean variable of predicate i: "b" and i, then "_"
  // and a readable form of the predicate where one can be made
  std::vector<std::string> variable_names;
  // the events of all SYNC instructions
  std::set<irep_idt> events;
  // the choice's expression -> "nondet" and its number
  std::map<exprt, std::string> nondet_symbols;
};

#endif
