/*
 * Runs the refinement loop by handing each step to one of four components that the caller must
 * have set before go. The predicates and the abstractor's abstract model carry state between the
 * steps: the abstraction is built from the predicates, checked, and simulated when a
 * counterexample appears, and a spurious trace sends the predicates to the refiner before the next
 * round. Each step adds its time to a counter of its own, and verdicts and traces are printed in
 * the form ui selects.
 */
#include "cegar_loop.h"

#include <cassert>
#include <iostream>
#include <sstream>

#include <cegar/abstractor/initial_abstraction.h>
#include <cegar/modelchecker/modelchecker_boolean_program.h>
#include <cegar/simulator/show_counterexample.h>
#include <goto-symex/xml_goto_trace.h>
#include <util/i2string.h>
#include <util/xml.h>

namespace
{
// adds the milliseconds since start to the accumulator
class step_timet
{
public:
  explicit step_timet(fine_timet &_total): total(_total), start(current_time()) { }
  // Adding in the destructor counts the step's time on each way out, including an exception from a
  // component.
  ~step_timet() { total += current_time() - start; }

private:
  fine_timet &total;
  const fine_timet start;
};

void status(const char *text)
{
  xmlt xml("zandric-status");
  xml.data = text;
  xml.output(std::cout, 0);
  std::cout << std::endl;
}
} // namespace

int cegar_loopt::go()
{
  print(6, "*** Starting CEGAR Loop ***");
  const fine_timet start = current_time();
  iterations = 0;
  abstractor_time = modelchecker_time = simulator_time = refiner_time = 0;

  std::cout << "build" << std::endl;

  {
    initial_abstractiont initial(*message_handler);
    initial.set_verbosity(verbosity);
    // The abstract program needs its control flow before the first abstraction; this step is
    // outside the loop, so later rounds change only what is built on it.
    initial.build_control_flow(concrete_model.goto_functions,
                               abstractor->abstract_model.goto_functions);

    const namespacet ns(context);
    if(initial_predicates.empty())
      initial.init_preds(ns, predicates, concrete_model);
    else
      initial.init_preds(ns, predicates, initial_predicates);
  }

  int result;
  while(true)
  {
    iterations++;
    print(6, "*** CEGAR Loop Iteration " + i2string(iterations));

    do_abstraction();

    abstract_counterexamplet abstract_counterexample;
    if(do_modelchecking(abstract_counterexample))
    {
      report_success();
      result = 0;
      break;
    }

    // Fresh in each iteration: the simulator gets it to fill and the refiner reads it in the same
    // round.
    fail_infot fail_info;
    if(!do_simulation(abstract_counterexample, concrete_counterexample, fail_info))
    {
      show_counterexample(concrete_counterexample);
      report_failure();
      result = 10;
      break;
    }

    print(6, "Trace is spurious");

    // Tested after simulation, so a genuine counterexample in the last permitted iteration is
    // still reported. With a limit of 1, one spurious trace ends the run without any refinement.
    if(iterations == max_iterations)
    {
      print(1, "Too many iterations, giving up.");
      print(1, "Consider increasing the number of iterations.");
      result = 11;
      break;
    }

    do_refinement(abstract_counterexample, fail_info);
  }

  total_time = current_time() - start;
  show_statistics();
  return result;
}

void cegar_loopt::do_abstraction()
{
  step_timet time(abstractor_time);
  abstractor->build_abstraction(predicates);
}

bool cegar_loopt::do_modelchecking(abstract_counterexamplet &abstract_counterexample)
{
  // Saving comes before the timer starts, so its cost appears in the total time but not in the
  // model checker's.
  if(save_bps)
  {
    const namespacet ns(context);
    const loop_componentt::argst args(*message_handler, ns, concrete_model);
    modelchecker_boolean_programt saver(args, modelchecker_boolean_programt::FENZO);
    saver.save(abstractor->abstract_model, iterations);
  }

  step_timet time(modelchecker_time);
  return modelchecker->check(abstractor->abstract_model, abstract_counterexample);
}

bool cegar_loopt::do_simulation(abstract_counterexamplet &abstract_counterexample,
                                concrete_counterexamplet &counterexample, fail_infot &fail_info)
{
  step_timet time(simulator_time);
  return simulator->is_spurious(predicates, abstractor->abstract_model, abstract_counterexample,
                                counterexample, fail_info);
}

// The counterexample is not used here; the refiner works from fail_info and the abstract model.
void cegar_loopt::do_refinement(const abstract_counterexamplet &, fail_infot &fail_info)
{
  step_timet time(refiner_time);
  refiner->refine(predicates, abstractor->abstract_model, fail_info);
}

void cegar_loopt::report_success()
{
  print(4, "VERIFICATION SUCCESSFUL");
  if(ui == 2)
    status("SUCCESS");
}

void cegar_loopt::report_failure()
{
  print(4, "VERIFICATION FAILED");
  if(ui == 2)
    status("FAILURE");
}

void cegar_loopt::show_counterexample(const concrete_counterexamplet &counterexample)
{
  switch(ui)
  {
  case 0:
    // The leading :: on the next call selects the free function, which this method's name would
    // otherwise hide.
    print(4, "Counterexample:");
    ::show_counterexample(std::cout, context, counterexample);
    break;
  case 1: show_counterexample_gui(std::cout, context, counterexample); break;
  case 2:
  {
    // The second context lets names created during simulation be resolved while the trace is
    // converted.
    const namespacet ns(context, shadow_context);
    xmlt xml;
    convert(ns, counterexample.goto_trace, xml);
    xml.output(std::cout, 0);
    std::cout << std::endl;
    break;
  }
  default: assert(false);
  }
}

void cegar_loopt::show_statistics()
{
  {
    std::ostringstream str;
    // Dividing by 1000.0 turns milliseconds into seconds with a fraction, so 1500 prints as 1.5.
    str << "Time: " << total_time / 1000.0 << " total, " << abstractor_time / 1000.0
        << " abstractor, " << modelchecker_time / 1000.0 << " model checker, "
        << simulator_time / 1000.0 << " simulator, " << refiner_time / 1000.0 << " refiner";
    print(6, str.str());
  }
  print(6, "Iterations: " + i2string(iterations));
  print(6, "Predicates: " + i2string(unsigned(predicates.size())));
}
