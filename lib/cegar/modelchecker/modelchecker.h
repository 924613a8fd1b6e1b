// The frame of the model-checker back ends of the CEGAR mode, which write
// the abstract model for an outside checker and read its trace back: the
// interface the loop calls, and what every back end needs before it writes
// a model: a readable, unique name for each boolean variable, names for the
// nondeterministic choices of guards and constraints, the synchronisation
// events, and a flat view of "main", indexed by program counter, in which
// called functions are inlined at their call sites.
#ifndef CEGAR_MODELCHECKER_MODELCHECKER_H
#define CEGAR_MODELCHECKER_MODELCHECKER_H

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <cegar/abstractor/abstract_model.h>
#include <cegar/base/loop_component.h>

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

  // The lines of a reply file: a line ends at a line end, which is not
  // part of it; carriage returns are dropped, and a last line without a
  // line end is not taken.
  static void read_lines(std::istream &in, std::vector<std::string> &lines);

  // the decimal number at the start of text; 0 when text does not begin
  // with a digit
  static unsigned long leading_number(const std::string &text);

  // One line per variable of the class var_class (every variable for 0):
  // head + name + tail, then, for a variable with a description,
  // comment_start and the description one blank after the longest name of
  // the lines written; one more line end after them.
  void declare_variables(const abstract_modelt &abstract_model, int var_class,
                         const std::string &head, const std::string &tail,
                         const std::string &comment_start, std::ostream &out) const;

protected:
  // Rewrites the leaves of an abstract expression for a model file, operands
  // first: "predicate_symbol" i becomes the "symbol" named after variable i,
  // and with rename_next "predicate_next_symbol" i the "next_symbol" of it;
  // a "nondet_symbol" becomes with choice_as_nondet a "nondet_bool", else
  // the "symbol" of its choice variable (throws "failed to find
  // nondet_symbol" for a choice the frame did not collect).
  void rename_leaves(exprt &expr, bool rename_next, bool choice_as_nondet) const;

  // Runs command + " " + model + " >" + out + " 2>" + err through the
  // shell in the working directory and waits for it. The exit status is not examined except for
  // 127, the shell's answer for a command it cannot find, which throws
  // "model checker not found: " + command.
  void run(const std::string &command, const std::string &model, const std::string &out,
           const std::string &err);
};

#endif
