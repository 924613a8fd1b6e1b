// The counterexample-guided abstraction refinement loop of the CEGAR mode:
// predicate abstraction, model checking of the abstract program by an
// outside checker, symbolic simulation of the abstract counterexample on
// the concrete program and refinement, until the abstraction is proved
// safe, a real counterexample is found or the iteration limit is reached.
// The driver builds the four components with the select_ factories, fills
// the members, calls go once and afterwards takes the predicates and the
// abstractor's abstract model as seeds.
#ifndef CEGAR_CEGAR_LOOP_H
#define CEGAR_CEGAR_LOOP_H

#include <vector>

#include <cegar/abstractor/abstractor.h>
#include <cegar/modelchecker/modelchecker.h>
#include <cegar/simulator/simulator.h>
#include <cegar/abstractor/predicates/predicates.h>
#include <util/context.h>
#include <util/message.h>
#include <util/time_stopping.h>
#include <cegar/base/concrete_model.h>

#include "select_refiner.h"

class cegar_loopt: public messaget
{
public:
  // The references stay with the caller, as do the four components, which
  // the caller sets before go and deletes.
  cegar_loopt(message_handlert &_message_handler, concrete_modelt &_concrete_model,
              const std::vector<exprt> &_initial_predicates, const contextt &_context,
              contextt &_shadow_context):
      messaget(_message_handler),
      concrete_model(_concrete_model), initial_predicates(_initial_predicates), context(_context),
      shadow_context(_shadow_context)
  {
  }

  ~cegar_loopt() override { }

  // 0: the abstraction was proved safe; 10: the simulator confirmed a
  // counterexample (printed by show_counterexample); 11: max_iterations
  // iterations ended with a spurious trace. The components' exceptions
  // pass through.
  int go();

  virtual void report_success();
  virtual void report_failure();

  void do_abstraction();
  // true when the property holds on the abstraction
  bool do_modelchecking(abstract_counterexamplet &abstract_counterexample);
  // true when the abstract counterexample is spurious
  bool do_simulation(abstract_counterexamplet &abstract_counterexample,
                     concrete_counterexamplet &concrete_counterexample, fail_infot &fail_info);
  void do_refinement(const abstract_counterexamplet &abstract_counterexample,
                     fail_infot &fail_info);

  // prints a confirmed counterexample in the form ui selects
  void show_counterexample(const concrete_counterexamplet &counterexample);
  // the times, the iterations and the number of predicates (level 6)
  void show_statistics();

  // the trace of the last simulation, when it was genuine
  concrete_counterexamplet concrete_counterexample;
  concrete_modelt &concrete_model;
  // the user's predicates; empty: those of the assertions
  const std::vector<exprt> &initial_predicates;
  const contextt &context;
  // symbols made during simulation, for the XML trace
  contextt &shadow_context;

  abstractort *abstractor = nullptr;
  refinert *refiner = nullptr;
  modelcheckert *modelchecker = nullptr;
  simulatort *simulator = nullptr;

  // 0 plain text, 1 the line records of a graphical front end, 2 XML
  int ui = 0;
  bool show_last_trace = false;
  unsigned max_iterations = 100;
  unsigned iterations = 0;
  // every iteration also saves the abstraction as "tembix." + n + ".bp"
  bool save_bps = false;

  // extended by the refiner; numbers only grow
  predicatest predicates;

  // milliseconds: the whole of go and each of the four steps
  fine_timet total_time = 0, abstractor_time = 0, modelchecker_time = 0, simulator_time = 0,
             refiner_time = 0;
};

#endif
