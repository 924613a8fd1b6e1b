// The back end for boolean-program checkers: it writes the abstract model
// as a boolean program, runs `fenzo` or `drel` on it and reads the verdict
// and the trace from the checker's standard output. Every "TRACE" line of
// the reply is one state; its label "L" + n names the n-th instruction
// written. The CEGAR loop also saves its abstractions through it.
#ifndef CEGAR_MODELCHECKER_MODELCHECKER_BOOLEAN_PROGRAM_H
#define CEGAR_MODELCHECKER_MODELCHECKER_BOOLEAN_PROGRAM_H

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "modelchecker.h"

class modelchecker_boolean_programt: public modelcheckert
{
public:
  typedef enum
  {
    FENZO = 0,
    MOPED = 1,
    BEBOP = 2,
    DREL = 3
  } checkert;

  modelchecker_boolean_programt(const argst &args, checkert _checker):
      modelcheckert(args), checker(_checker), loop_detection(false)
  {
  }
  ~modelchecker_boolean_programt() override { }

  // Errors are thrown; see the readers for what a reply must hold.
  bool check(abstract_modelt &abstract_model, abstract_counterexamplet &counterexample) override;
  // only `fenzo` reports loops
  void enable_loop_detection() override;
  std::string description() const override;
  // writes "tembix." + n + ".bp" in the working directory
  void save(abstract_modelt &abstract_model, unsigned n) override;

  // the variable names, then the program into file_name (truncated)
  virtual void build(abstract_modelt &abstract_model, const std::string &file_name);

  void build_boolean_program_file(abstract_modelt &abstract_model, std::ostream &out);
  void build_boolean_program_file_global_variables(abstract_modelt &abstract_model,
                                                   std::ostream &out);
  // clears PC_map, then every function with body in map order
  void build_boolean_program_file_functions(abstract_modelt &abstract_model, std::ostream &out);
  void build_boolean_program_file_function(abstract_modelt &abstract_model,
                                           abstract_functionst::function_mapt::iterator f,
                                           std::ostream &out);

  // predicate symbols become the variables, next-state ones their primed
  // forms, unknown conditions the nondeterministic boolean
  void instantiate_expression(exprt &expr) const;
  // a ":" becomes "$", any other character but letters, digits and "_"
  // becomes "_"
  static std::string convert_function_name(const std::string &name);

  // True for "VERIFICATION SUCCESSFUL", false for "VERIFICATION FAILED"
  // (the trace then read from the whole reply), whichever line comes first;
  // throws "unexpected result from Fenzo" when there is neither or when a
  // failure comes without a state.
  bool read_result_fenzo(std::istream &out, std::istream &err, abstract_modelt &abstract_model,
                         abstract_counterexamplet &counterexample);
  void read_counterexample_fenzo(const std::vector<std::string> &lines,
                                 abstract_modelt &abstract_model,
                                 abstract_counterexamplet &counterexample);
  // the name=value pairs of one trace line
  static void read_counterexample_fenzo(const std::string &line,
                                        std::vector<std::pair<std::string, std::string>> &pairs);

  const checkert checker;
  // adds " --loop-detection" to the `fenzo` command
  bool loop_detection;
  // the instructions in the order written; index n is the label "L" + n
  std::vector<abstract_programt::targett> PC_map;

protected:
  // the text of an abstract expression in the program
  std::string instantiate(const exprt &expr) const;
  // the statement of one instruction (without label)
  std::string statement(abstract_modelt &abstract_model, abstract_programt::const_targett it) const;
  // "l" + target number for each target, joined by ", "
  static std::string targets(abstract_programt::const_targett it);
};

#endif
