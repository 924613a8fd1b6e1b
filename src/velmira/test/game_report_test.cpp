// Whole runs for the game checker's part of the report: expected-cost
// bounds, the timer totals, the transition count of --count-transitions
// with its file, and the game picture.
#include "run_output.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

namespace
{

// The assertion fails exactly when the coin comes up 1, so the failure probability is 0.3.
const char *const coin = "void assert(_Bool); _Bool prob_coin(double);\n"
                         "int main(void){ _Bool c = prob_coin(0.3); assert(!c); return 0; }";

// one unit of cost per round, each round ending with probability 1/2
const char *const rounds = "_Bool prob_coin(double); void unit_cost(void);\n"
                           "int main(void){ while (prob_coin(0.5)) unit_cost(); return 0; }";

const char *const end_advice =
  "use option \"--add-end-states\" to add all terminating states to the reachability target";

class GameReportTest: public velmira_run_testt
{
};

// Round k is paid for with probability 1/2^k, so the expected cost is 1/2 + 1/4 + 1/8 + ... = 1.
// The bounds are parsed as numbers and compared with a tolerance, not as text.
TEST_F(GameReportTest, ExpectedCostOfRounds)
{
  compile(dir, "prog.gb", rounds);
  run_resultt r = run_velmira(dir, {"--cost", "--add-end-states", "--guards", "prog.gb"});
  ASSERT_EQ(r.status, 0) << r.err;
  double lower = 0, upper = 0;
  ASSERT_EQ(
    std::sscanf(value_after(r.out, "[end] maximum_bound: ").c_str(), "[%lf,%lf]", &lower, &upper),
    2)
    << r.out;
  EXPECT_NEAR(lower, 1, 1e-4);
  EXPECT_NEAR(upper, 1, 1e-4);
  EXPECT_TRUE(lines_with(r.out, end_advice).empty());

  // without the end states the target is never reached: the advice in
  // every pass, at level 2
  r = run_velmira(dir, {"--cost", "--guards", "prog.gb"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string passes = value_after(r.out, "[end] velmira_cegar_iterations: ");
  std::vector<std::string> advice = lines_with(r.out, end_advice);
  // One advice line per refinement pass, so the number of lines has to equal the reported
  // iteration count, whatever that count is.
  ASSERT_EQ(std::to_string(advice.size()), passes) << r.out;
  EXPECT_EQ(advice.front(), std::string("[1] ") + end_advice);
  // The expected cost of reaching a target that is never reached counts as infinite, in the lower
  // bound as well as the upper.
  EXPECT_EQ(value_after(r.out, "[end] maximum_bound: "), "[inf,inf]");
  for(const char *level : {"2", "1"})
  {
    r = run_velmira(dir, {"--cost", "--guards", "-v", level, "prog.gb"});
    // The two sides agree when level 2 prints the advice and level 1 hides it.
    EXPECT_EQ(lines_with(r.out, end_advice).empty(), std::string(level) == "1") << r.out;
  }
}

TEST_F(GameReportTest, TimerTotalsOfTheGameChecker)
{
  compile(dir, "prog.gb", coin);
  // The order matters: the names cut from the report are compared with this list as vectors, so a
  // timer that is missing, added or moved fails the test.
  const std::vector<std::string> all = {
    "construction",           "reachability",      "lb_precomputation",  "lb_value_iteration",
    "lb_strategy_generation", "ub_precomputation", "ub_value_iteration", "ub_strategy_generation"};
  for(bool pre : {true, false})
  {
    std::vector<std::string> arguments = {"prog.gb"};
    if(!pre)
      arguments.insert(arguments.begin(), "--no-pre");
    run_resultt r = run_velmira(dir, arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> keys;
    for(const std::string &line : lines_with(r.out, "[end] total_mtbdd_"))
    {
      EXPECT_EQ(line.rfind("[end] total_mtbdd_", 0), 0u) << line;
      // 12 is the length of "total_mtbdd_", so "[end] total_mtbdd_reachability_time: " gives the
      // key "reachability".
      const std::size_t begin = line.find("total_mtbdd_") + 12, end = line.find("_time: ");
      ASSERT_NE(end, std::string::npos) << line;
      keys.push_back(line.substr(begin, end - begin));
    }
    std::vector<std::string> expected;
    // With --no-pre the two precomputation timers must be absent from the report, not merely zero,
    // which leaves six keys.
    for(const std::string &k : all)
      if(pre || k.find("precomputation") == std::string::npos)
        expected.push_back(k);
    EXPECT_EQ(keys, expected) << r.out;
  }
}

TEST_F(GameReportTest, CountedTransitionsAndTheirFile)
{
  compile(dir, "prog.gb", coin);
  run_resultt r = run_velmira(dir, {"--count-transitions", "prog.gb"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(dir / "prog.gb.1.tra"));

  // Lines that share a source and both players' choices form one probability distribution over
  // targets, so their probabilities are added up per group and must come to 1.
  std::map<std::tuple<long, long, long>, double> sums;
  std::ifstream in(dir / "prog.gb.1.tra");
  long source, p1, p2, target;
  double p;
  while(in >> source >> p1 >> p2 >> target >> p)
    sums[{source, p1, p2}] += p;
  // Without this an empty or unreadable file would pass, since the loop below would have nothing
  // to check.
  ASSERT_FALSE(sums.empty());
  for(const auto &[group, sum] : sums)
    EXPECT_NEAR(sum, 1, 1e-6) << std::get<0>(group);

  const std::string n = value_after(r.out, "mtbdd_reachable_transitions_minterms: ");
  EXPECT_EQ(value_after(r.out, "sparse_reachable_transitions_minterms: "),
            n + " (sanity check: should equal mtbdd_reachable_transitions_minterms)");

  // a directory in the way of the file: the run goes on to its report, and
  // fails
  std::filesystem::remove(dir / "prog.gb.1.tra");
  // The first run left a regular file under this name, which has to be removed before a directory
  // can take its place and make the write fail.
  std::filesystem::create_directory(dir / "prog.gb.1.tra");
  r = run_velmira(dir, {"--count-transitions", "prog.gb"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "error: failed to write transition file prog.gb.1.tra\n");
  EXPECT_TRUE(lines_with(r.out, "sparse_").empty()) << r.out;
  // The bound is still exact although the exit status is 1: the failed write costs the run its
  // sparse count and its status, not its answer.
  EXPECT_EQ(value_after(r.out, "[end] maximum_bound: "), "[0.3,0.3]");
}

TEST_F(GameReportTest, GamePictureWithBothStrategies)
{
  compile(dir, "prog.gb", coin);
  run_resultt r = run_velmira(dir, {"--game-output", "game.dot", "--full", "prog.gb"});
  ASSERT_EQ(r.status, 0) << r.err;
  for(const char *suffix : {".tra", ".lb.tra", ".ub.tra"})
    EXPECT_TRUE(std::filesystem::exists(dir / (std::string("prog.gb.1") + suffix))) << suffix;
  std::vector<std::string> files = dir.files();
  bool picture = false;
  // The picture's full name is not fixed here: a file that starts with "game." and contains ".dot"
  // counts, and the flag makes the test fail when there is none.
  for(const std::string &f : files)
    if(f.rfind("game.", 0) == 0 && f.find(".dot") != std::string::npos)
    {
      picture = true;
      EXPECT_EQ(read_file(dir / f).rfind("digraph G {\n", 0), 0u) << f;
    }
  EXPECT_TRUE(picture) << r.out;
}

}
