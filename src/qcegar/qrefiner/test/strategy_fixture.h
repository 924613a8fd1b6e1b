// Shared set-up of the strategy refiner's tests: a results interface and a
// simulator that play back what a test scripts, and a refiner whose
// propagation operations (and, when asked, refine operations) only record
// what they are given.
#ifndef VELMIRA_QCEGAR_QREFINER_TEST_STRATEGY_FIXTURE_H
#define VELMIRA_QCEGAR_QREFINER_TEST_STRATEGY_FIXTURE_H

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gamechecker/qresults.h>
#include <gamechecker/variables/game_variables.h>
#include <qcegar/qrefiner/strategy_refiner.h>
#include <qcegar/qsimulator/qsimulator.h>
#include <qcegar/qsimulator/test/abstract_fixture.h>

namespace strategy_test
{

using namespace abstract_test;

// The results of a scripted model-checking pass. Every call is logged by
// its name.
class scripted_resultst: public velmira::qresultst
{
public:
  // the results of choose_refinement_state in turn, then -1
  std::vector<int> chosen;
  // the path handed over after each choice
  std::function<qabstract_counterexamplet()> path;
  unsigned instruction = 0;
  int lower = 0, upper = 0;

  // the diagrams of the symbolic queries, each given out with one more
  // reference; the test keeps its own
  game_variablest *variables = nullptr;
  DdManager *ddman = nullptr;
  DdNode *lower_choice = nullptr, *upper_choice = nullptr, *state = nullptr;

  // the bounds at the initial states
  double min_init_lb = 0, max_init_ub = 1;
  // the reachable states of the game (0: not known)
  double reachable_states = 0;

  std::vector<std::string> calls;

  int choose_refinement_state() override
  {
    calls.push_back("choose");
    const std::size_t k = next_choice++;
    return k < chosen.size() ? chosen[k] : -1;
  }

  // logged as "choose nearest", "choose any" or "choose coarsest"
  int choose_refinement_state(choice_methodt method) override
  {
    calls.push_back(method == coarsest ? "choose coarsest"
                      : method == any  ? "choose any"
                                       : "choose nearest");
    const std::size_t k = next_choice++;
    return k < chosen.size() ? chosen[k] : -1;
  }

  unsigned get_instruction() override
  {
    calls.push_back("instruction");
    return instruction;
  }

  int get_adversary(approximationt a) override
  {
    calls.push_back(a == lower_approximation() ? "lower" : "upper");
    return a == lower_approximation() ? lower : upper;
  }

  std::unique_ptr<qabstract_counterexamplet> get_counterexample() override
  {
    calls.push_back("counterexample");
    return std::make_unique<qabstract_counterexamplet>(path());
  }

  game_variablest &get_variables() override
  {
    calls.push_back("variables");
    return *variables;
  }

  void get_adversary(approximationt a, DdNode *&choice) override
  {
    calls.push_back(a == lower_approximation() ? "lower dd" : "upper dd");
    choice = given(a == lower_approximation() ? lower_choice : upper_choice);
  }

  void get_refinable_state(DdNode *&s) override
  {
    calls.push_back("state dd");
    s = given(state);
  }

  // the chosen state's predicate values by predicate number
  std::map<unsigned, bool> values;
  bool get_refinable_state_value(const unsigned &pred) override
  {
    auto value = values.find(pred);
    if(value != values.end())
      return value->second;
    return unused<bool>();
  }

  // not read by the refiner
  float get_bound(approximationt) override { return unused<float>(); }
  double get_max_pc_diff(const instructiont &) override { return unused<double>(); }
  double get_num_pc_states(const instructiont &) override { return unused<double>(); }

  // the bounds the stall watcher reads, not logged
  double get_max_init_diff() override { return max_init_ub - min_init_lb; }
  double get_min_init_lb() override { return min_init_lb; }
  double get_max_init_ub() override { return max_init_ub; }
  double get_num_reachable_states() override { return reachable_states; }
  std::set<unsigned> states() override { return unused<std::set<unsigned>>(); }
  unsigned get_instruction(const unsigned &) override { return unused<unsigned>(); }
  bool get_refinable_state_value(const unsigned &, const unsigned &) override
  {
    return unused<bool>();
  }
  float get_bound(const unsigned &, approximationt) override { return unused<float>(); }
  int get_adversary(const unsigned &, approximationt) override { return unused<int>(); }

private:
  std::size_t next_choice = 0;

  static approximationt lower_approximation() { return velmira::qresultst::lower; }

  DdNode *given(DdNode *n)
  {
    if(n != nullptr)
      Cudd_Ref(n);
    return n;
  }

  template<typename T> T unused()
  {
    ADD_FAILURE() << "a query the refiner does not make";
    return T();
  }
};

// A simulator that finds the paths spurious or genuine as scripted and
// fills the failure record of a spurious one with a copy of failure.
class scripted_simulatort: public velmira::qsimulatort
{
public:
  using qsimulatort::qsimulatort;

  // one answer per call, then genuine
  std::vector<bool> spurious;
  qfail_infot failure;
  unsigned calls = 0;

  bool do_simulation(const qabstract_modelt &, qabstract_counterexamplet &,
                     concrete_counterexamplet &, qfail_infot &fail_info) override
  {
    const bool result = calls < spurious.size() && spurious[calls];
    calls++;
    if(result)
      fail_info = failure;
    return result;
  }
};

// The refiner with its propagation recorded as lines ("trace <step
// position> <predicate>", "none <pc> <predicate>", "global <predicate>",
// "predecessors <pc> <predicate>") instead of done; each recorded
// propagation counts as an addition at its location (an entry of
// refined_locations) unless its line is in tracked, which stands for a
// propagation that finds its predicates everywhere already. With scripted set,
// each refine operation records "<name> <pc>" and inserts the scripted
// candidates instead of its own.
class recording_refinert: public velmira::strategy_refinert
{
public:
  using strategy_refinert::strategy_refinert;

  std::vector<std::string> log;
  bool scripted = false;
  std::vector<exprt> candidates_to_give;
  std::set<std::string> tracked;

  void trace_propagation(qabstract_modelt &, qabstract_counterexamplet &counterexample, stept step,
                         exprt e, bool) override
  {
    record("trace " + std::to_string(std::distance(counterexample.steps.begin(), step)) + " " +
             c_text(e),
           step->pc);
  }
  void no_propagation(qabstract_modelt &, locationt location, const exprt &e) override
  {
    record("none " + std::to_string(location->location_number) + " " + c_text(e), location);
  }
  void global_propagation(qabstract_modelt &model, const exprt &e) override
  {
    record("global " + c_text(e), model.goto_program.instructions.begin());
  }
  void predecessor_propagation(qabstract_modelt &, locationt location, const exprt &e) override
  {
    record("predecessors " + std::to_string(location->location_number) + " " + c_text(e), location);
  }

private:
  void record(const std::string &line, locationt location)
  {
    log.push_back(line);
    if(tracked.count(line) == 0)
    {
      progress = true;
      refined_locations.push_back(location);
    }
  }

public:
#define VELMIRA_SCRIPTED_REFINE(name)                                                              \
  void name(qabstract_modelt &model, locationt &instruction, velmira::qresultst &results,          \
            candidatest &candidates) override                                                      \
  {                                                                                                \
    if(!scripted)                                                                                  \
      return strategy_refinert::name(model, instruction, results, candidates);                     \
    log.push_back(#name " " + std::to_string(instruction->location_number));                       \
    candidates.insert(candidates_to_give.begin(), candidates_to_give.end());                       \
  }
  VELMIRA_SCRIPTED_REFINE(refine_conditional)
  VELMIRA_SCRIPTED_REFINE(refine_normal_explicit_assign)
  VELMIRA_SCRIPTED_REFINE(refine_prob_assign)
  VELMIRA_SCRIPTED_REFINE(refine_nondet_assign)
  VELMIRA_SCRIPTED_REFINE(refine_quant_symbolic_assign)
#undef VELMIRA_SCRIPTED_REFINE
};

class StrategyTest: public AbstractTest
{
protected:
  std::unique_ptr<scripted_simulatort> simulator;
  std::unique_ptr<recording_refinert> refiner;
  scripted_resultst results;

  // a refiner on a driver with the options
  recording_refinert &make(std::vector<std::string> options = {})
  {
    velmira::velmirat &d = driver(std::move(options));
    refiner.reset();
    simulator = std::make_unique<scripted_simulatort>(args(), d);
    refiner = std::make_unique<recording_refinert>(args(), d, *simulator);
    return *refiner;
  }

  // the candidates one refine operation gives at instruction k, as C text
  std::vector<std::string> candidates(
    void (velmira::strategy_refinert::*op)(qabstract_modelt &, locationt &, velmira::qresultst &,
                                           velmira::strategy_refinert::candidatest &),
    unsigned k)
  {
    velmira::strategy_refinert::candidatest found;
    locationt l = at(k);
    (refiner.get()->*op)(model, l, results, found);
    std::vector<std::string> texts;
    for(const exprt &e : found)
      texts.push_back(c_text(e));
    return texts;
  }

  // the text of the std::runtime_error that f throws
  template<typename F> static std::string runtime_error_of(F f)
  {
    try
    {
      f();
    }
    catch(const std::runtime_error &e)
    {
      return e.what();
    }
    return "<nothing thrown>";
  }
};

} // namespace strategy_test

#endif
