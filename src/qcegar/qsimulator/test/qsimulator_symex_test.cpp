// The symbolic simulator: the equation of a path with its constraints, the
// lines of a probe, the galloping search with scripted answers, the
// narrowing at the failing step with the real decision procedure, the
// full-trace mode and the messages of a simulation.
#include <functional>
#include <iterator>
#include <sstream>

#include <testing/capture.h>
#include <testing/thrown.h>

#include <qcegar/qsimulator/qsimulator_symex.h>

#include "abstract_fixture.h"

using namespace abstract_test;

namespace
{

typedef velmira::qsimulator_symext simulatort;

// probes answered by a script from the position of the probe's last
// equation step, each probe recorded
class scripted_simulatort: public simulatort
{
public:
  using simulatort::simulatort;

  std::function<decision_proceduret::resultt(unsigned)> answer;
  std::vector<unsigned> probed;

protected:
  decision_proceduret::resultt probe(prefixt &prefix, ssa_stept last,
                                     std::unique_ptr<simulator_sat_dect> &dect) override
  {
    dect = std::make_unique<simulator_sat_dect>();
    const unsigned position = unsigned(std::distance(prefix.equation.SSA_steps.begin(), last));
    probed.push_back(position);
    return answer(position);
  }
};

class SimulatorTest: public AbstractTest
{
protected:
  concrete_counterexamplet concrete_cex;
  qfail_infot fail_info;

  // the simulator of the driver, at iteration 1
  simulatort &simulator()
  {
    velmira::velmirat &d = driver();
    d.iteration = 1;
    sim = std::make_unique<simulatort>(args(), d);
    sim->set_verbosity(10);
    return *sim;
  }

  // simulates the path quietly; true when spurious
  bool simulate(simulatort &s, qabstract_counterexamplet &cex)
  {
    capture_stdiot quiet;
    return s.do_simulation(model, cex, concrete_cex, fail_info);
  }

  // the equation of the path, built as a simulation builds it
  std::unique_ptr<simulatort::prefixt> equation_of(simulatort &s, qabstract_counterexamplet &cex)
  {
    auto prefix = std::make_unique<simulatort::prefixt>(ns);
    goto_symex_statet state;
    state.use_value_set = false;
    s.build_equation_prefix(model, cex, *prefix, state, true);
    return prefix;
  }

  std::vector<std::string> lines(const std::string &text)
  {
    std::vector<std::string> result;
    std::string::size_type start = 0, end;
    while((end = text.find('\n', start)) != std::string::npos)
    {
      result.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return result;
  }

  std::unique_ptr<simulatort> sim;
};

TEST_F(SimulatorTest, EquationOfOneStepCarriesTheInitialConstraints)
{
  add(SKIP);
  finish();
  make_local(gt(x, num(0)), {0});
  simulatort &s = simulator();
  qabstract_counterexamplet cex = path({0}, {{true}});
  auto prefix = equation_of(s, cex);

  ASSERT_EQ(prefix->equation.SSA_steps.size(), 1u);
  const auto &step = prefix->equation.SSA_steps.front();
  EXPECT_TRUE(step.is_location());
  EXPECT_EQ(c_text(step.guard_expr), "x#0 > 0");
  ASSERT_EQ(prefix->concretisation.size(), 1u);
  const auto &concretisation = prefix->concretisation.begin()->second;
  ASSERT_EQ(concretisation.count(0), 1u);
  EXPECT_TRUE(concretisation.at(0).first);
  EXPECT_EQ(prefix->get_abstract_step(prefix->equation.SSA_steps.begin()), cex.steps.begin());

  // its probe: the constraint, then the location
  capture_stdiot io;
  simulator_sat_dect dect;
  s.convert(*prefix, dect, prefix->equation, prefix->equation.SSA_steps.begin());
  EXPECT_EQ(lines(io.out.str()),
            (std::vector<std::string>{"[1] simulation [a] : x#0 > 0 [pred=0, pc=0]",
                                      "[1] simulation     : LOCATION [pc=0]"}));
  EXPECT_EQ(dect.dec_solve(), decision_proceduret::D_SATISFIABLE);
}

TEST_F(SimulatorTest, ConstraintsRecordedOnceAndNotWhenTrue)
{
  // 0: skip; 1: x = 5; 2: skip; 3: end, with x > 0 and y > 0 local
  // everywhere and true
  add(SKIP);
  assign(x, num(5));
  add(SKIP);
  finish();
  make_local(gt(x, num(0)), {0, 1, 2, 3});
  make_local(gt(y, num(0)), {0, 1, 2, 3});
  simulatort &s = simulator();
  qabstract_counterexamplet cex =
    path({0, 1, 2, 3}, {{true, false}, {true, false}, {true, true}, {true, false}});
  auto prefix = equation_of(s, cex);

  auto constraints = [&](unsigned k)
  {
    std::vector<std::string> texts;
    for(const auto &[nr, entry] : prefix->concretisation.at(std::next(cex.steps.begin(), k)))
      texts.push_back(std::to_string(nr) + (entry.first ? " " : " !") + c_text(entry.second));
    return texts;
  };
  // the same literal again at step 1 is dropped; x > 0 after x = 5 is
  // true; y > 0 at step 2 is new, !(y > 0) again at step 3 is not
  EXPECT_EQ(constraints(0), (std::vector<std::string>{"0 x#0 > 0", "1 !!(y#0 > 0)"}));
  EXPECT_TRUE(constraints(1).empty());
  EXPECT_EQ(constraints(2), std::vector<std::string>{"1 y#0 > 0"});
  EXPECT_TRUE(constraints(3).empty());

  // one equation step per abstract step: two locations, the assignment,
  // the last location; the guard of each holds its constraints
  ASSERT_EQ(prefix->equation.SSA_steps.size(), 4u);
  auto e = prefix->equation.SSA_steps.begin();
  EXPECT_FALSE(e->guard_expr.is_true());
  EXPECT_TRUE((++e)->is_assignment());
  EXPECT_TRUE(e->guard_expr.is_true());
  EXPECT_EQ(c_text((++e)->guard_expr), "y#0 > 0");
  EXPECT_TRUE((++e)->guard_expr.is_true());
}

TEST_F(SimulatorTest, InstructionWithTwoEquationSteps)
{
  // (c ? x : y) = 1 assigns both under their conditions (the points-to
  // analysis knows no such left-hand side)
  exprt choice("if", int_type());
  choice.copy_to_operands(c, x, y);
  assign(choice, num(1));
  add(ASSERT, gt(x, num(0)));
  finish(false);
  make_local(gt(x, num(0)), {1});
  simulatort &s = simulator();

  // x > 0 false after the assignment: feasible only when c is false
  qabstract_counterexamplet cex = path({0, 1}, {{false}, {false}});
  auto prefix = equation_of(s, cex);
  ASSERT_EQ(prefix->equation.SSA_steps.size(), 3u);
  for(auto e = prefix->equation.SSA_steps.begin(); e != prefix->equation.SSA_steps.end(); ++e)
    EXPECT_EQ(prefix->get_abstract_step(e)->pc->location_number, e->is_location() ? 1u : 0u);

  EXPECT_FALSE(simulate(s, cex));
  EXPECT_EQ(messages(6).back(), "Simulation successful");
}

// 0: i = 0; 1: if(i > 5) goto 3; 2: x = n; 3: skip; 4: end
class SpuriousTest: public SimulatorTest
{
protected:
  void SetUp() override
  {
    SimulatorTest::SetUp();
    assign(i, num(0));
    jump(gt(i, num(5)), 3);
    assign(x, n);
    add(SKIP);
    finish();
  }
};

TEST_F(SpuriousTest, FailingBranchAloneExplains)
{
  // the jump at 1 after i = 0
  simulatort &s = simulator();
  qabstract_counterexamplet cex = path({0, 1, 3, 4});
  ASSERT_TRUE(simulate(s, cex));
  EXPECT_EQ(fail_info.steps.size(), 2u);
  EXPECT_EQ(fail_info.steps.back().pc, at(1));
  EXPECT_EQ(fail_info.trace.size(), 4u);
  EXPECT_EQ(c_text(fail_info.guard), "i > 5");
  EXPECT_TRUE(fail_info.constraint.is_true());
}

TEST_F(SpuriousTest, FailingStateNarrowedToOnePredicate)
{
  // at 3, after x = n: y > 0 (predicate 0) is possible, x > n (predicate
  // 1) is not
  const unsigned y_pos = make_local(gt(y, num(0)), {3});
  const unsigned x_gt_n = make_local(gt(x, n), {3});
  ASSERT_EQ(y_pos, 0u);
  simulatort &s = simulator();
  qabstract_counterexamplet cex = path({0, 1, 2, 3, 4}, {{}, {}, {}, {true, true}, {}});
  for(auto &step : cex.steps)
    step.predicate_values.resize(2, false);
  std::next(cex.steps.begin(), 3)->predicate_values = {true, true};

  ASSERT_TRUE(simulate(s, cex));
  EXPECT_EQ(fail_info.steps.size(), 4u);
  EXPECT_TRUE(fail_info.guard.is_true());
  EXPECT_EQ(fail_info.constraint, model.predicates[x_gt_n]);

  // both together only when neither alone fails: y > 0 and y < 0 at 3
  qabstract_modelt other;
  model.predicates = other.predicates;
  for(auto &instruction : model.goto_program.instructions)
    instruction.code.transition_relation.local_predicates.clear();
  make_local(gt(y, num(0)), {3});
  make_local(gt(num(0), y), {3});
  qabstract_counterexamplet both = path({0, 1, 2, 3, 4});
  for(auto &step : both.steps)
    step.predicate_values = {true, true};
  ASSERT_TRUE(simulate(s, both));
  EXPECT_EQ(c_text(fail_info.constraint), "y > 0 && 0 > y");
}

TEST_F(SpuriousTest, PrefixSlicing)
{
  // at 3, after x = n: x > n
  make_local(gt(x, n), {3});
  simulatort &s = simulator();
  qabstract_counterexamplet cex =
    path({0, 1, 2, 3, 4}, {{false}, {false}, {false}, {true}, {false}});
  auto prefix = equation_of(s, cex);
  symex_target_equationt &equation = prefix->equation;
  ASSERT_EQ(equation.SSA_steps.size(), 5u);
  auto ignored = [&]
  {
    std::vector<bool> result;
    for(const auto &e : equation.SSA_steps)
      result.push_back(e.ignore);
    return result;
  };

  // up to the constraint at 3: i = 0 and the assumption true from the
  // branch at 1 play no part, x = n does, the location never; steps after
  // the last keep their marks
  const auto at_3 = std::next(equation.SSA_steps.begin(), 3);
  s.prefix_slicer(*prefix, equation, at_3);
  EXPECT_EQ(ignored(), (std::vector<bool>{true, true, false, true, false}));

  std::ostringstream out;
  s.output(out, *prefix, equation, at_3);
  EXPECT_EQ(lines(out.str()),
            (std::vector<std::string>{"[1] simulation    -: i#1 == 0 [pc=0]",
                                      "[1] simulation    -: TRUE [pc=1]",
                                      "[1] simulation     : x#1 == n#0 [pc=2]",
                                      "[1] simulation [g]-: !(n#0 >= x#1) [pred=0, pc=3]"}));

  // the last step is never taken in for being an assignment
  const auto at_2 = std::next(equation.SSA_steps.begin(), 2);
  s.prefix_slicer(*prefix, equation, at_2);
  EXPECT_TRUE(at_2->ignore);
}

TEST_F(SpuriousTest, FullTraceMode)
{
  simulatort &s = simulator();
  s.shortest_prefix = false;

  qabstract_counterexamplet genuine = path({0, 1, 2, 3, 4});
  EXPECT_FALSE(simulate(s, genuine));
  EXPECT_FALSE(concrete_cex.goto_trace.steps.empty());

  qabstract_counterexamplet spurious = path({0, 1, 3, 4});
  EXPECT_TRUE(simulate(s, spurious));
  EXPECT_EQ(messages(6).back(), "Spurious counterexample.");
  EXPECT_EQ(fail_info.steps.size(), 2u);
  EXPECT_TRUE(concrete_cex.goto_trace.steps.empty());
}

// 0..9: assume(x > k); 10: end
class SearchTest: public SimulatorTest
{
protected:
  void SetUp() override
  {
    SimulatorTest::SetUp();
    for(int k = 0; k < 10; k++)
      add(ASSUME, gt(x, num(k)));
    finish();
    cex = path({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  }

  scripted_simulatort &scripted(std::function<decision_proceduret::resultt(unsigned)> answer)
  {
    velmira::velmirat &d = driver();
    simulator = std::make_unique<scripted_simulatort>(args(), d);
    simulator->answer = std::move(answer);
    return *simulator;
  }

  std::vector<std::string> sizes() const
  {
    std::vector<std::string> result;
    for(const std::string &m : messages(6))
      if(m.rfind("Simulating prefix of size ", 0) == 0)
        result.push_back(m.substr(26));
    return result;
  }

  qabstract_counterexamplet cex;
  std::unique_ptr<scripted_simulatort> simulator;
};

TEST_F(SearchTest, GallopsThenNarrows)
{
  // every prefix of 8 candidates or more infeasible
  scripted_simulatort &s = scripted(
    [](unsigned k)
    { return k >= 7 ? decision_proceduret::D_UNSATISFIABLE : decision_proceduret::D_SATISFIABLE; });
  ASSERT_TRUE(simulate(s, cex));
  EXPECT_EQ(sizes(), (std::vector<std::string>{"1", "2", "4", "8", "5", "7"}));
  EXPECT_EQ(messages(6).at(1), "Unprocessed prefix of size 11");
  EXPECT_EQ(messages(6).at(2), "Processed prefix of size 10");
  EXPECT_EQ(fail_info.steps.size(), 8u);
  EXPECT_EQ(c_text(fail_info.guard), "x > 7");
  // the assumption's condition explains the failure without the state
  EXPECT_TRUE(fail_info.constraint.is_true());
  // the narrowing probed candidate 7 once more
  EXPECT_EQ(s.probed, (std::vector<unsigned>{0, 1, 3, 7, 4, 6, 7}));
}

TEST_F(SearchTest, FeasibleEmptyAndBroken)
{
  scripted_simulatort &feasible =
    scripted([](unsigned) { return decision_proceduret::D_SATISFIABLE; });
  EXPECT_FALSE(simulate(feasible, cex));
  EXPECT_EQ(sizes(), (std::vector<std::string>{"1", "2", "4", "8", "10"}));
  EXPECT_EQ(messages(6).back(), "Simulation successful");

  scripted_simulatort &broken = scripted([](unsigned) { return decision_proceduret::D_ERROR; });
  EXPECT_EQ(thrown([&] { simulate(broken, cex); }), "unexpected result from dec_solve()");

  // the first candidate already infeasible
  handler.messages.clear();
  scripted_simulatort &first =
    scripted([](unsigned) { return decision_proceduret::D_UNSATISFIABLE; });
  EXPECT_TRUE(simulate(first, cex));
  EXPECT_EQ(sizes(), std::vector<std::string>{"1"});
  EXPECT_EQ(fail_info.steps.size(), 1u);
}

TEST_F(SimulatorTest, PathWithoutCandidatesIsGenuine)
{
  assign(x, plus(y, num(1)));
  add(SKIP);
  finish();
  scripted_simulatort s(args(), driver());
  s.answer = [](unsigned) { return decision_proceduret::D_UNSATISFIABLE; };
  qabstract_counterexamplet cex = path({0, 1, 2});
  EXPECT_FALSE(simulate(s, cex));
  EXPECT_TRUE(s.probed.empty());
  for(const std::string &m : messages(6))
    EXPECT_EQ(m.find("Processed prefix of size "), std::string::npos);
  EXPECT_EQ(messages(6).back(), "Simulation successful");
}

TEST_F(SimulatorTest, SimulationPrintsThePathAndSlicesItOnRequest)
{
  // 0: y = 1; 1: x = 2; 2: assert(x > 0); 3: end
  assign(y, num(1));
  assign(x, num(2));
  add(ASSERT, gt(x, num(0)));
  finish();
  simulatort &s = simulator();
  qabstract_counterexamplet cex = path({0, 1, 2});

  capture_stdiot io;
  EXPECT_FALSE(s.do_simulation(model, cex, concrete_cex, fail_info));
  const std::string stars(35, '*');
  EXPECT_EQ(io.out.str().rfind(stars + "\nBLOCK        guard=1 [pc=0]\n", 0), 0u);
  EXPECT_EQ(messages(6).front(), "Simulating abstract counterexample on concrete program");
  for(const qabstract_stept &step : cex.steps)
    EXPECT_TRUE(step.relevant);

  s.path_slicing = true;
  handler.messages.clear();
  EXPECT_FALSE(s.do_simulation(model, cex, concrete_cex, fail_info));
  EXPECT_EQ(messages(6).at(1), "Path slicing");
  std::vector<bool> relevant;
  for(const qabstract_stept &step : cex.steps)
    relevant.push_back(step.relevant);
  EXPECT_EQ(relevant, (std::vector<bool>{false, true, true}));
}

} // namespace
