// Passes on C programs for the expected-cost bounds, the count of the
// game's transitions through its .tra file, the game pictures and the
// timer totals of the closing report.
#include "pass_fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <dd/dd.h>
#include <testing/temp_directory.h>

namespace
{

// The assertion fails exactly when the coin comes up true, so the error probability is 0.3, and
// both bounds of a pass should meet there.
const char *coin = "void assert(_Bool); _Bool prob_coin(double);\n"
                   "int main(void){ _Bool c = prob_coin(0.3); assert(!c); return 0; }";

// one unit of cost per round, each round ending with probability 1/2
const char *rounds = "_Bool prob_coin(double); void unit_cost(void);\n"
                     "int main(void){ while (prob_coin(0.5)) unit_cost(); return 0; }";

// without predicates player 1 decides the loop condition: leaving at once
// costs nothing, staying costs for ever
const char *counter = "void unit_cost(void);\n"
                      "int main(void){ int x = 0; while (x < 1) { x = x + 1; unit_cost(); }\n"
                      "  return 0; }";

// Each test gets a directory of its own under the temporary directory, named after the test, and
// passes `input()` as the prefix of the output files. The pass itself comes from PassTest:
// `abstract()` builds the driver and checker, then `pass()` fills the members and messages that
// the tests inspect.
class OutputsTest: public PassTest
{
protected:
  std::string dir;

  void SetUp() override
  {
    dir = test_temp_directory() + "/outputs-" +
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an interrupted run would upset the tests that look for files, and one test even
    // puts a directory where a list belongs.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }

  void TearDown() override
  {
    // The base class releases the checker first and then counts the diagram nodes still
    // referenced, so a reference leaked by a test shows up here.
    PassTest::TearDown();
    std::filesystem::remove_all(dir);
  }

  // Only a prefix: the tests create no file of this name, and the outputs append their suffixes,
  // as in prog.gb.0.tra.
  std::string input() { return dir + "/prog.gb"; }

  // the value of a bound where `set` holds, the largest over the set
  double largest_on(DdNode *bound, DdNode *set)
  {
    DdManager *dd = driver->dd_manager;
    // DD_Apply consumes one reference of each operand. These two pay for that, so the caller's
    // diagrams stay valid and only the product is left to release.
    Cudd_Ref(bound);
    Cudd_Ref(set);
    // `set` is 0 or 1 everywhere, so the product is 0 outside it. With bounds that are not
    // negative, a maximum of 0 means that the bound is 0 on the whole set.
    DdNode *at = DD_Apply(dd, APPLY_TIMES, bound, set);
    const double m = DD_FindMax(dd, at);
    Cudd_RecursiveDeref(dd, at);
    return m;
  }

  std::string message_after(const std::string &key)
  {
    // The first match wins, and messages pile up over passes, so after several passes this returns
    // the text of the earliest one.
    for(const auto &m : handler.messages)
      if(m.text.rfind(key, 0) == 0)
        return m.text.substr(key.size());
    return "(none)";
  }
};

TEST_F(OutputsTest, ExpectedCostOfRoundsIsOne)
{
  VELMIRA_REQUIRE_MARLCC();
  abstract(rounds, {"--cost", "--add-end-states"});
  pass();
  // The loop is entered again with probability 1/2 each time, so the expected cost is 1/2 + 1/4 +
  // 1/8 + ... = 1. Value iteration only approaches this sum, hence the tolerance.
  EXPECT_NEAR(checker->get_min_init_lb(), 1, 1e-4);
  EXPECT_NEAR(checker->get_max_init_ub(), 1, 1e-4);
  // the end states cost nothing more
  velmira::game &g = *checker->game_ptr;
  EXPECT_EQ(largest_on(checker->lb, g.end), 0);
  EXPECT_EQ(largest_on(checker->ub, g.end), 0);
  EXPECT_TRUE(said("\"computing lowerbound rewards\""));
  EXPECT_TRUE(said_key("mtbdd_ub_inf_states_minterms: "));
  EXPECT_TRUE(said_key("mtbdd_lb_strategy_terminals: "));
  EXPECT_EQ(handler.count(2,
                          "use option \"--add-end-states\" to add all terminating states to "
                          "the reachability target"),
            0u);
}

TEST_F(OutputsTest, WithoutEndStatesNoTargetIsReachedAndTheCostIsInfinite)
{
  VELMIRA_REQUIRE_MARLCC();
  abstract(rounds, {"--cost"});
  for(unsigned passes = 1; passes <= 2; passes++)
  {
    pass();
    // The handler keeps the messages of earlier passes, so the hint must be counted once after the
    // first pass and twice after the second.
    EXPECT_EQ(handler.count(2,
                            "use option \"--add-end-states\" to add all terminating states "
                            "to the reachability target"),
              passes);
    // The program has no assertion, so without the end states the target is empty, and a cost up
    // to a target that is never reached is infinite.
    EXPECT_EQ(checker->get_min_init_lb(), INFINITY);
    EXPECT_EQ(checker->get_max_init_ub(), INFINITY);
    // Drops the results of this pass so that the same checker can run another.
    checker->clean_up();
  }
}

TEST_F(OutputsTest, UpperCostInfiniteWhereOnlyItsPrecomputationFails)
{
  VELMIRA_REQUIRE_MARLCC();
  // The last argument turns predicate discovery off, so the abstraction cannot tell whether x < 1
  // holds and both branches stay open in every round.
  abstract(counter, {"--cost", "--add-end-states", "-b", "max"}, false);
  pass();
  // The largest lower bound being 0 and the smallest upper bound being infinite pins both values
  // for every initial state, not just for one.
  EXPECT_EQ(checker->get_max_init_lb(), 0);
  EXPECT_EQ(checker->get_min_init_ub(), INFINITY);
  EXPECT_NE(message_after("mtbdd_ub_inf_states_minterms: "), "0");
  EXPECT_EQ(message_after("mtbdd_lb_inf_states_minterms: "), "0");
}

TEST_F(OutputsTest, CostIterationThatDoesNotConvergeEndsThePass)
{
  VELMIRA_REQUIRE_MARLCC();
  abstract(rounds, {"--cost", "--add-end-states"});
  // one step: the sparse engines' solution of the chain needs its choices
  // unchanged by a step
  checker->max_iters = 1;
  EXPECT_EQ(pass_error(), "value iteration did not converge within 1 iterations");
  // The failure comes while the lower bound is computed, and no partial bound or strategy may stay
  // behind in the checker.
  EXPECT_EQ(checker->lb, nullptr);
  EXPECT_EQ(checker->lb_strat, nullptr);
}

TEST_F(OutputsTest, TimerTotalsInTheirOrder)
{
  VELMIRA_REQUIRE_MARLCC();
  const std::vector<std::string> all = {
    "construction",           "reachability",      "lb_precomputation",  "lb_value_iteration",
    "lb_strategy_generation", "ub_precomputation", "ub_value_iteration", "ub_strategy_generation"};
  struct caset
  {
    std::vector<const char *> options;
    bool precomputation;
  } cases[] = {{{}, true}, {{"--no-pre"}, false}, {{"--cost", "--add-end-states"}, true}};
  for(const caset &c : cases)
  {
    // The test for no options must come first, since options[0] does not exist in the first case.
    abstract(c.options.empty() || std::string(c.options[0]) != "--cost" ? coin : rounds, c.options);
    pass();
    std::ostringstream out;
    checker->print_statistics(out);
    std::vector<std::string> keys;
    std::istringstream lines(out.str());
    // Cuts the timer name out of each line: "[end] total_mtbdd_reachability_time: ..." gives
    // "reachability". Any line of another form ends the test.
    for(std::string line; std::getline(lines, line);)
    {
      const std::string head = "[end] total_mtbdd_", tail = "_time: ";
      ASSERT_EQ(line.rfind(head, 0), 0u) << line;
      const std::size_t end = line.find(tail);
      ASSERT_NE(end, std::string::npos) << line;
      keys.push_back(line.substr(head.size(), end - head.size()));
    }
    std::vector<std::string> expected;
    // Without precomputation its two timers must be missing, which leaves six of the eight names.
    // Comparing vectors checks the order as well.
    for(const std::string &k : all)
      if(c.precomputation || k.find("precomputation") == std::string::npos)
        expected.push_back(k);
    EXPECT_EQ(keys, expected);
  }
}

TEST_F(OutputsTest, CountedTransitionsAgreeWithTheGame)
{
  VELMIRA_REQUIRE_MARLCC();
  abstract(coin, {"--count-transitions", input().c_str()});
  pass();
  // The number in the name is the driver's iteration, still 0 here.
  const std::string tra = input() + ".0.tra";
  ASSERT_TRUE(std::filesystem::exists(tra));
  EXPECT_EQ(handler.count(6, "\"computing number of transitions in mtbdd\""), 1u);

  // every (source, p1, p2) group is a distribution
  std::map<std::tuple<long, long, long>, double> sums;
  std::ifstream in(tra);
  long source, p1, p2, target, lines = 0;
  double p;
  // Each line holds source, player-1 choice, player-2 choice, target and probability. Reading
  // stops at the first line that does not parse.
  while(in >> source >> p1 >> p2 >> target >> p)
  {
    sums[{source, p1, p2}] += p;
    lines++;
  }
  // With an empty list the loop below would check nothing and pass.
  ASSERT_GT(lines, 0);
  for(const auto &[group, sum] : sums)
    EXPECT_NEAR(sum, 1, 1e-6) << std::get<0>(group);

  EXPECT_EQ(message_after("sparse_reachable_transitions_minterms: "),
            message_after("mtbdd_reachable_transitions_minterms: ") +
              " (sanity check: should equal mtbdd_reachable_transitions_minterms)");
  // Ties both reported counts to the lines really written, as two equal messages could still be
  // wrong together.
  EXPECT_EQ(message_after("sparse_reachable_transitions_minterms: "),
            std::to_string(lines) +
              " (sanity check: should equal mtbdd_reachable_transitions_minterms)");
  EXPECT_EQ(message_after("sparse_states: "), std::to_string(checker->game_ptr->num_states));
}

TEST_F(OutputsTest, UnwritableTransitionFileIsReportedAndNothingCounted)
{
  VELMIRA_REQUIRE_MARLCC();
  const std::string tra = input() + ".0.tra";
  // A directory in the place of the list makes opening it for writing fail, whatever the
  // permissions of the user.
  std::filesystem::create_directories(tra);
  abstract(coin, {"--count-transitions", input().c_str()});
  pass();
  // told on standard error; the run will fail
  EXPECT_TRUE(driver->outputs_failed);
  EXPECT_FALSE(said_key("sparse_"));
  // the pass goes on
  EXPECT_NEAR(checker->get_max_init_ub(), 0.3, 1e-6);
}

TEST_F(OutputsTest, GamePicturesRenderAndLeaveTheirLists)
{
  VELMIRA_REQUIRE_MARLCC();
  abstract(coin, {"--full", input().c_str()});
  pass();
  // Set after the pass, so lists numbered 2 can only come from the two output calls below.
  driver->iteration = 2;
  std::ostringstream full, lower;
  checker->output_dot(full);
  checker->output_lb_dot(lower);
  for(const char *suffix : {".2.tra", ".2.lb.tra", ".2.ub.tra"})
    EXPECT_TRUE(std::filesystem::exists(input() + suffix)) << suffix;
  EXPECT_EQ(full.str().rfind("digraph G {\n", 0), 0u);
  EXPECT_NE(full.str().find("subgraph cluster_pc_0 {"), std::string::npos);
  // the coin's bounds are exact: no state has a gap
  EXPECT_EQ(full.str().find("fillcolor=\"#FF"), std::string::npos);
  EXPECT_NE(lower.str().find("[ 0.3,0.3]"), std::string::npos);
  // the state of the failed assertion, which has no instruction
  EXPECT_NE(full.str().find("label=\"fail|<empty>| [ 1,1]\""), std::string::npos);

  const std::string dot_file = dir + "/game.dot", png = dir + "/game.png";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // dot reads it.
  std::ofstream(dot_file) << full.str();
  const std::string command = "dot -Tpng -o '" + png + "' '" + dot_file + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  // file_size throws if the picture does not exist, so this covers a missing file as well as an
  // empty one.
  EXPECT_GT(std::filesystem::file_size(png), 0u);
}

}
