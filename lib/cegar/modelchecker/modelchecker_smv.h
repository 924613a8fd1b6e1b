// The back end for SMV checkers (CMU SMV, NuSMV, QUILP and Cadence SMV):
// it writes the abstract model, "main" with every call inlined, as one SMV
// model with a program counter, runs the checker and reads its verdict and
// trace. Each state of the trace becomes one abstract step: the running
// thread, the instruction at its program counter, the predicates and, at
// a branch, whether its guard holds.
#ifndef CEGAR_MODELCHECKER_MODELCHECKER_SMV_H
#define CEGAR_MODELCHECKER_MODELCHECKER_SMV_H

#include <iosfwd>
#include <list>
#include <string>
#include <vector>

#include "modelchecker.h"

class modelchecker_smvt: public modelcheckert
{
public:
  typedef enum
  {
    CMU_SMV = 0,
    NUSMV = 1,
    QUILP = 2,
    CADENCE_SMV = 3
  } checkert;

  modelchecker_smvt(const argst &args, checkert _checker):
      modelcheckert(args), checker(_checker), threads_flag(false)
  {
  }
  ~modelchecker_smvt() override { }

  // One thread of the abstract program, by the program counter at which
  // it starts: thread 0 at 0, thread k at the k-th START_THREAD.
  class threadt
  {
  public:
    explicit threadt(unsigned _initial_pc): initial_pc(_initial_pc) { }
    unsigned initial_pc;
  };
  typedef std::list<threadt> threadst;

  // What the trace said so far about one thread.
  class smv_ce_thread_infot
  {
  public:
    // one per program counter, last value read for "guard" + PC
    std::vector<bool> guard_values;
    const threadt *thread = nullptr;
    unsigned PC = 0;
    bool runs = false;

    void build(const inlinedt &inlined, const threadt &_thread);
  };
  typedef std::vector<smv_ce_thread_infot> thread_infost;

  bool check(abstract_modelt &abstract_model, abstract_counterexamplet &counterexample) override;
  std::string description() const override;
  // writes "tembix." + n + ".smv" in the working directory; runs nothing
  void save(abstract_modelt &abstract_model, unsigned n) override;

  // the names, choices, inlined program and thread list for the model
  void prepare(abstract_modelt &abstract_model, threadst &threads);

  // the whole model file for a thread list
  void build_smv_file(abstract_modelt &abstract_model, const threadst &threads, std::ostream &out);
  // the body of module main (one thread) or module thread
  void build_smv_file(abstract_modelt &abstract_model, std::ostream &out);
  void build_smv_file_global_variables(abstract_modelt &abstract_model, std::ostream &out);
  void build_smv_file_local_variables(abstract_modelt &abstract_model, std::ostream &out);
  void build_smv_file_guards(abstract_modelt &abstract_model, std::ostream &out);
  void build_smv_file_control(abstract_modelt &abstract_model, std::ostream &out);
  void build_smv_file_model(abstract_modelt &abstract_model, std::ostream &out);
  void build_smv_file_sync(abstract_modelt &abstract_model, std::ostream &out);
  void build_smv_file_spec(abstract_modelt &abstract_model, std::ostream &out);

  // the target program counters of the instruction at pc: one number, or a
  // set "{ a, b }"; throws "no targets for branch" when there is none
  void build_targets(unsigned pc, std::ostream &out) const;
  void build_threads(threadst &threads) const;

  // the SMV text of an abstract expression
  std::string instantiate(const exprt &expr) const;
  void instantiate_expression(exprt &expr) const;
  // the condition of a branch whose constraint is the choice schoose:
  // taken when its first operand holds, not taken when only its second
  // does, chosen freely otherwise
  exprt convert_schoose_expression(const exprt &schoose, const exprt &guard) const;

  // The readers of the reply (any standard-error line is "SMV error").
  bool read_result(std::istream &out, std::istream &err, std::istream &result_file,
                   abstract_modelt &abstract_model, const threadst &threads,
                   abstract_counterexamplet &counterexample);
  bool read_result_cadence_smv(std::istream &result_file, abstract_modelt &abstract_model,
                               const threadst &threads, abstract_counterexamplet &counterexample);
  void read_counterexample(const std::vector<std::string> &lines,
                           std::vector<std::string>::const_iterator it,
                           abstract_modelt &abstract_model, const threadst &threads,
                           abstract_counterexamplet &counterexample);
  void read_counterexample_cadence_smv(const std::vector<std::string> &lines,
                                       std::vector<std::string>::const_iterator it,
                                       abstract_modelt &abstract_model, const threadst &threads,
                                       abstract_counterexamplet &counterexample);
  // the state read so far as a step of the running thread, unless that
  // thread has terminated
  void read_counterexample_store(abstract_modelt &abstract_model,
                                 abstract_counterexamplet &counterexample,
                                 thread_infost &thread_infos, abstract_stept &step);

  const checkert checker;
  // the model being written has more than one thread
  bool threads_flag;
  inlinedt inlined;

protected:
  // one "name = value" line of a trace into the thread infos and the step;
  // true when it named the PC, the runs flag or a predicate
  bool read_variable(const std::string &line, bool cadence, thread_infost &thread_infos,
                     abstract_stept &step) const;
  // the command of the kind
  std::string command() const;
};

#endif
