// The CEGAR loop on C programs, with the test checkers as the outside model
// checkers and the symbolic simulator: proof in the first iteration, a real
// counterexample, the iteration limit, a missing checker, saved
// abstractions, and the result messages.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <memory>

#include <cegar/cegar_loop.h>
#include <cegar/modelchecker/test/checker_directory.h>
#include <cegar/select_abstractor.h>
#include <cegar/select_modelchecker.h>
#include <cegar/select_refiner.h>
#include <cegar/select_simulator.h>
#include <testing/capture.h>
#include <testing/inlined_program.h>
#include <testing/recording_handler.h>
#include <testing/thrown.h>

#include "command_line_options.h"

namespace
{

// An abstractor that forgets every predicate at every assignment: sound,
// and enough for programs whose assertions follow their branches directly.
class havoc_abstractort: public abstractort
{
public:
  using abstractort::abstractort;

  // The location is ignored: the relation depends on the number of predicates alone, so blocks
  // with the same predicates get the same relation.
  void pred_abstract_block(goto_programt::const_targett, const predicatest &predicates,
                           abstract_transition_relationt &relation) override
  {
    // Both containers are emptied first, since the loop below only adds or overwrites entries and
    // would leave those of a longer predicate list standing.
    relation.values.clear();
    relation.to_predicates.clear();
    for(unsigned i = 0; i < predicates.size(); i++)
    {
      // A nil value means that nothing is known of the predicate after the block. get_nil_irep
      // gives the base type, hence the cast.
      relation.values[i] = static_cast<const exprt &>(get_nil_irep());
      relation.to_predicates.insert(i);
    }
  }
};

class loop: public ::testing::Test
{
public:
  // the loop over the program with the components of the options, but
  // the havocking abstractor and no refiner unless real
  bool build(const std::string &text, std::vector<const char *> options = {}, bool real = false)
  {
    // A program that does not compile leaves the components unbuilt; the tests then stop and print
    // p.program.errors.
    if(!p.compile(text))
      return false;
    args = std::make_unique<loop_componentt::argst>(handler, p.ns, p.model);
    const cegar_optionst components = command_line_options(options);
    // Without real the refiner stays null, so such a test has to end before a refinement: by a
    // proof, a real counterexample or the iteration limit.
    if(real)
    {
      refiner.reset(select_refiner(components, *args));
      abstractor.reset(select_abstractor(components, *args));
    }
    else
      abstractor = std::make_unique<havoc_abstractort>(*args);
    // The factories return plain pointers, which the fixture takes into its unique_ptrs.
    modelchecker.reset(select_modelchecker(components, *args));
    simulator.reset(select_simulator(components, *args, shadow));
    cegar = std::make_unique<cegar_loopt>(handler, p.model, initial_predicates, p.program.context,
                                          shadow);
    // The loop gets plain pointers and the fixture stays the owner, so the components must live as
    // long as cegar is used.
    cegar->abstractor = abstractor.get();
    cegar->modelchecker = modelchecker.get();
    cegar->simulator = simulator.get();
    cegar->refiner = refiner.get();
    return true;
  }

  // go, with what it writes to standard output; an exception passes
  // after the capture ended
  int go(std::string &out)
  {
    int result = -1;
    std::exception_ptr error;
    out = capture_stdout(
      [&]
      {
        try
        {
          result = cegar->go();
        }
        catch(...)
        {
          error = std::current_exception();
        }
      });
    if(error)
      std::rethrow_exception(error);
    return result;
  }

  // The texts of exactly this level, not of the levels up to it, in the order they were recorded.
  // The tests find errors at level 1, results at 4 and progress at 6.
  std::vector<std::string> texts(unsigned level) const
  {
    std::vector<std::string> result;
    for(const recorded_messaget &m : handler.messages)
      if(m.level == level)
        result.push_back(m.text);
    return result;
  }

  // The order of the members matters: they are destroyed from the last to the first, so the loop
  // goes before the components it points to, and these before the arguments, handler and program
  // they were built from.
  inlined_programt p;
  recording_handlert handler;
  contextt shadow;
  std::vector<exprt> initial_predicates;
  std::unique_ptr<loop_componentt::argst> args;
  std::unique_ptr<refinert> refiner;
  std::unique_ptr<abstractort> abstractor;
  std::unique_ptr<modelcheckert> modelchecker;
  std::unique_ptr<simulatort> simulator;
  std::unique_ptr<cegar_loopt> cegar;
};

// The branch and the assertion have the same condition, so the single predicate x > 5 is enough,
// even with x havocked.
const char *const proved = "int nondet_int();\n"
                           "int main() { int x = nondet_int(); if (x > 5) assert(x > 5); }\n";

// Only x = 6 passes the branch and fails the assertion, so the tests can expect exactly that value
// in the counterexample.
const char *const failing = "int nondet_int();\n"
                            "int main() { int x = nondet_int(); if (x > 5) assert(x > 6); }\n";

TEST_F(loop, proved_in_the_first_iteration)
{
  VELMIRA_REQUIRE_MARLCC();
  ASSERT_TRUE(build(proved)) << p.program.errors;
  checker_directoryt dir;
  std::string out;
  // The results of go seen in these tests are 0 for a proof, 10 for a real counterexample and 11
  // for giving up.
  EXPECT_EQ(go(out), 0);
  const std::vector<std::string> progress = texts(6);
  // The starting message and the three closing lines make at least four; with fewer than three,
  // the unsigned size() - 3 below would wrap around.
  ASSERT_GE(progress.size(), 4u);
  EXPECT_EQ(progress.front(), "*** Starting CEGAR Loop ***");
  EXPECT_EQ(handler.count(6, "*** CEGAR Loop Iteration 1"), 1u);
  // Only the prefix is compared, as the time differs from run to run.
  EXPECT_EQ(progress[progress.size() - 3].substr(0, 6), "Time: ");
  EXPECT_EQ(progress[progress.size() - 2], "Iterations: 1");
  EXPECT_EQ(progress.back(), "Predicates: 1");
  EXPECT_EQ(texts(4), std::vector<std::string>{"VERIFICATION SUCCESSFUL"});
  EXPECT_EQ(handler.count(6, "Trace is spurious"), 0u);
  EXPECT_EQ(handler.count(6, "Calculating initial set of predicates"), 1u);
  EXPECT_EQ(cegar->iterations, 1u);
}

TEST_F(loop, quiet_xml_run_saving_abstractions)
{
  VELMIRA_REQUIRE_MARLCC();
  ASSERT_TRUE(build(proved)) << p.program.errors;
  checker_directoryt dir;
  // as the driver sets its -v on the loop and on each component
  for(messaget *m : {(messaget *)cegar.get(), (messaget *)abstractor.get(),
                     (messaget *)modelchecker.get(), (messaget *)simulator.get()})
    m->set_verbosity(1);
  // With this value the verdict goes to standard output as XML, which is why it is looked for in
  // out and not among the messages.
  cegar->ui = 2;
  cegar->save_bps = true;
  std::string out;
  EXPECT_EQ(go(out), 0);
  // "build" whatever the verbosity, and no message at level 1
  EXPECT_EQ(out.substr(0, 6), "build\n");
  EXPECT_NE(out.find("<zandric-status>SUCCESS</zandric-status>\n"), std::string::npos) << out;
  EXPECT_TRUE(handler.messages.empty());
  EXPECT_NE(checker_directoryt::contents("tembix.1.bp").find("assert("), std::string::npos);
}

TEST_F(loop, real_counterexample)
{
  VELMIRA_REQUIRE_MARLCC();
  for(const char *checker : {"cadence-smv", "fenzo"})
  {
    // Both rounds share one handler, so without this the second would also see the messages of the
    // first.
    handler.messages.clear();
    // The checker is chosen when the components are built, so each round needs a new build.
    ASSERT_TRUE(build(failing, {"--modelchecker", checker})) << p.program.errors;
    checker_directoryt dir;
    std::string out;
    EXPECT_EQ(go(out), 10) << checker;
    EXPECT_NE(out.find("::x=6 ("), std::string::npos) << out;
    EXPECT_EQ(texts(4), (std::vector<std::string>{"Counterexample:", "VERIFICATION FAILED"}))
      << checker;
  }
}

TEST_F(loop, iteration_limit)
{
  VELMIRA_REQUIRE_MARLCC();
  // the havocked x makes the abstract path through the even branch to
  // x == 7 possible, which the concrete program rules out
  ASSERT_TRUE(build("int nondet_int();\n"
                    "int main() { int x = nondet_int(); if ((x & 1) == 0) assert(x != 7); }\n"))
    << p.program.errors;
  checker_directoryt dir;
  cegar->max_iterations = 1;
  std::string out;
  EXPECT_EQ(go(out), 11);
  // The trace is simulated and found spurious before the limit ends the run, so the null refiner
  // is not reached.
  EXPECT_EQ(handler.count(6, "Trace is spurious"), 1u);
  EXPECT_EQ(texts(1),
            (std::vector<std::string>{"Too many iterations, giving up.",
                                      "Consider increasing the number of iterations."}));
  EXPECT_EQ(handler.count(6, "Iterations: 1"), 1u);
}

TEST_F(loop, refinement_with_the_components_of_the_factories)
{
  VELMIRA_REQUIRE_MARLCC();
  // The proof needs a link between two predicates: x == 7 excludes (x & 1) == 0, since 7 & 1 is 1.
  // The first abstraction lacks it and refinement has to supply it.
  const char *const even =
    "int nondet_int();\n"
    "int main() { int x = nondet_int(); if ((x & 1) == 0) assert(x != 7); }\n";
  for(const char *checker : {"cadence-smv", "fenzo"})
  {
    handler.messages.clear();
    ASSERT_TRUE(build(even, {"--modelchecker", checker}, true)) << p.program.errors;
    checker_directoryt dir;
    std::string out;
    EXPECT_EQ(go(out), 0) << checker;
    // A lower bound only, because the number of refinements may differ between the checkers.
    EXPECT_GE(handler.count(6, "Trace is spurious"), 1u) << checker;
    EXPECT_EQ(texts(4), std::vector<std::string>{"VERIFICATION SUCCESSFUL"}) << checker;

    handler.messages.clear();
    // The failing program again, now with the real abstractor and refiner, which must not lose the
    // counterexample x = 6.
    ASSERT_TRUE(build(failing, {"--modelchecker", checker}, true));
    EXPECT_EQ(go(out), 10) << checker;
    EXPECT_NE(out.find("::x=6 ("), std::string::npos) << out;
  }
}

TEST_F(loop, missing_checker)
{
  VELMIRA_REQUIRE_MARLCC();
  ASSERT_TRUE(build(failing)) << p.program.errors;
  checker_directoryt dir;
  // PATH changes only after build, so the error has to come from go, when the checker is to be
  // run. With no option given, that checker is smv.
  setenv("PATH", "/nonexistent", 1);
  std::string out;
  EXPECT_EQ(thrown([&] { go(out); }), "model checker not found: smv -force -sift");
}

TEST_F(loop, given_predicates)
{
  VELMIRA_REQUIRE_MARLCC();
  ASSERT_TRUE(build(proved)) << p.program.errors;
  checker_directoryt dir;
  // The list is filled after build, so the test relies on the loop seeing this member itself and
  // not an earlier copy. The guard taken is the asserted x > 5.
  initial_predicates = {
    p.find([](const goto_programt::instructiont &i) { return i.is_assert(); })->guard};
  std::string out;
  EXPECT_EQ(go(out), 0);
  EXPECT_EQ(handler.count(6, "Using provided set of initial predicates"), 1u);
  // The given predicate suffices for the proof, and none is added to it.
  EXPECT_EQ(cegar->predicates.size(), 1u);
}

TEST_F(loop, loop_detection_finds_the_count_of_a_real_counterexample)
{
  VELMIRA_REQUIRE_MARLCC();
  // fenzo marks the first iteration; phase I finds the count, phase II
  // replays the loop three times
  ASSERT_TRUE(build("int main() { unsigned i = 0, x = 0;\n"
                    "  while(i < 3) { i = i + 1; x = x + 2; }\n"
                    "  assert(x != 6); }\n",
                    {"--modelchecker", "fenzo", "--loop-detection"}, true))
    << p.program.errors;
  checker_directoryt dir;
  std::string out;
  EXPECT_EQ(go(out), 10);
  EXPECT_EQ(handler.count(6, "Loop Simulation Phase I"), 1u);
  EXPECT_EQ(handler.count(6, "Loop Simulation Phase II"), 1u);
  EXPECT_NE(out.find("::x=6 ("), std::string::npos) << out;
  EXPECT_EQ(texts(4), (std::vector<std::string>{"Counterexample:", "VERIFICATION FAILED"}));
}

} // namespace
