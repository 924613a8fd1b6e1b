// An abstract counterexample through a C program, inlined into one main
// and given its abstract control flow, and the plain simulator to replay
// it.
#ifndef CEGAR_SIMULATOR_TEST_SIMULATION_H
#define CEGAR_SIMULATOR_TEST_SIMULATION_H

#include <memory>
#include <string>
#include <vector>

#include <cegar/abstractor/initial_abstraction.h>
#include <cegar/simulator/simulator_symex.h>
#include <testing/capture.h>
#include <testing/inlined_program.h>
#include <testing/recording_handler.h>

// Compiles a C program, builds its abstract control flow and replays a chosen abstract path on the
// concrete program. The constructor fills p and model and creates the simulator, walk() writes the
// path to counterexample, and is_spurious() hands it to the simulator, which reports through
// concrete, fail_info and the messages in handler. A test has to check compiled before it calls
// walk(), and walk before is_spurious().
class simulation
{
public:
  explicit simulation(const std::string &text, bool shortest_prefix = false,
                      bool path_slicing = false):
      simulation(marlcc_programt::filest{{"main.c", text}}, shortest_prefix, path_slicing)
  {
  }

  simulation(const marlcc_programt::filest &files, bool shortest_prefix, bool path_slicing)
  {
    compiled = p.compile(files);
    // After a failed compilation args and simulator stay null, so is_spurious() must not be
    // called.
    if(!compiled)
      return;
    initial_abstractiont initial;
    capture_stdout([&]
                   { initial.build_control_flow(p.model.goto_functions, model.goto_functions); });
    args = std::make_unique<loop_componentt::argst>(handler, p.ns, p.model);
    simulator = std::make_unique<simulator_symext>(*args, path_slicing, shortest_prefix);
  }

  abstract_programt &main() { return model.goto_functions.function_map["main"].body; }

  // The path through main from its start to its first assertion, which it
  // violates: a goto with a condition takes the next direction of
  // decisions, one without is taken.
  void walk(std::vector<bool> decisions = {})
  {
    // Steps are appended to counterexample, so a second walk would extend the first path instead
    // of replacing it.
    auto decision = decisions.begin();
    for(abstract_programt::targett it = main().instructions.begin();
        it != main().instructions.end();)
    {
      abstract_stept step(abstract_stept::STATE);
      step.pc = it;
      step.has_pc = true;
      const goto_programt::const_targett c = it->code.concrete_pc;
      if(c->is_assert())
      {
        counterexample.steps.push_back(step);
        return;
      }
      if(c->is_goto())
      {
        // The short circuit keeps an unconditional goto from using up a decision. The caller must
        // supply one decision for each conditional goto that the path meets, counting repeated
        // visits.
        step.guard = c->guard.is_true() || *decision++;
        counterexample.steps.push_back(step);
        it = step.guard ? it->targets.front() : std::next(it);
        continue;
      }
      counterexample.steps.push_back(step);
      it++;
    }
    ADD_FAILURE() << "no assertion on the path";
  }

  bool is_spurious()
  {
    // fail_info is not reset here; a test that runs the simulator twice clears it itself.
    return simulator->is_spurious(predicates, model, counterexample, concrete, fail_info);
  }

  // Recovers the order of the prefix search from the recorded messages: "Simulating prefix of size
  // 4" yields 4.
  std::vector<unsigned> probes() const
  {
    std::vector<unsigned> sizes;
    const std::string prefix = "Simulating prefix of size ";
    for(const recorded_messaget &m : handler.messages)
      if(m.text.rfind(prefix, 0) == 0)
        sizes.push_back(unsigned(std::stoul(m.text.substr(prefix.size()))));
    return sizes;
  }

  inlined_programt p;
  bool compiled;
  abstract_modelt model;
  recording_handlert handler;
  // Members are destroyed in reverse order, so the simulator goes before args, and args before the
  // handler, model and program it was built from.
  std::unique_ptr<loop_componentt::argst> args;
  std::unique_ptr<simulator_symext> simulator;
  predicatest predicates;
  abstract_counterexamplet counterexample;
  concrete_counterexamplet concrete;
  fail_infot fail_info;
};

#endif
