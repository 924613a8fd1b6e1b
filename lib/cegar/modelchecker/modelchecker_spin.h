// The back end for SPIN: it writes the abstract model as a Promela model of
// one process (the variables, the control locations and the assertions;
// transitions are not written) and runs SPIN on it. SPIN's reply is not
// read, so every check ends with "not yet implemented".
#ifndef CEGAR_MODELCHECKER_MODELCHECKER_SPIN_H
#define CEGAR_MODELCHECKER_MODELCHECKER_SPIN_H

#include <iosfwd>
#include <string>
#include <vector>

#include "modelchecker.h"

class modelchecker_spint: public modelcheckert
{
public:
  explicit modelchecker_spint(const argst &args): modelcheckert(args) { }
  ~modelchecker_spint() override { }

  // writes the model and runs SPIN, then throws "not yet implemented"
  bool check(abstract_modelt &abstract_model, abstract_counterexamplet &counterexample) override;
  std::string description() const override { return "SPIN"; }
  // writes "tembix." + n + ".promela" in the working directory
  void save(abstract_modelt &abstract_model, unsigned n) override;

  // names, choices, events and the inlined program, then the model into
  // file_name (truncated)
  void build(abstract_modelt &abstract_model, const std::string &file_name);

  void build_promela_file(abstract_modelt &abstract_model, std::ostream &out);
  void build_promela_file_global_variables(abstract_modelt &abstract_model, std::ostream &out);
  // one labelled statement per program counter; throws "Spin cannot do
  // assume" at an ASSUME and "Spin cannot do " + the kind at an instruction
  // of threads, atomic sections or synchronisation
  void build_promela_file_control(abstract_modelt &abstract_model, std::ostream &out);
  // writes nothing
  void build_promela_file_trans(abstract_modelt &abstract_model,
                                const abstract_transition_relationt &transition_relation,
                                std::ostream &out);

  void instantiate_expression(exprt &expr) const;

  // both throw "not yet implemented"
  bool read_result(std::istream &out, std::istream &err, abstract_modelt &abstract_model,
                   abstract_counterexamplet &counterexample);
  void read_counterexample(const std::vector<std::string> &lines,
                           std::vector<std::string>::const_iterator it,
                           abstract_modelt &abstract_model,
                           abstract_counterexamplet &counterexample);

  inlinedt inlined;
};

#endif
