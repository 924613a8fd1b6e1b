// Whole verification runs: the loop and its report, the iteration limits
// and the pause, the report of an experiment, predicate files, the output
// files, a refinement that makes no progress, and the bounds of the
// shipped examples.
#include "run_output.h"

#include <qcegar/qrefiner/qrefiner.h>
#include <velmira/base/velmira.h>

#include <cmath>
#include <cstdlib>

namespace
{

// The examples' coin: one predicate (heads) decides the bound, so the
// first abstraction is exact.
const char *const biased_coin = "_Bool prob_flip(double bias);\n"
                                "_Bool heads;\n"
                                "int x;\n"
                                "int main(void)\n"
                                "{\n"
                                "  heads = prob_flip(0.3);\n"
                                "  assert(heads);\n"
                                "  return 0;\n"
                                "}\n";

// A coin whose assertion's predicate is not known where the coin is
// tossed: the loop needs more than one iteration. (Both ways of the
// second test set x to 2; the test reads w, whose value is not known, so
// that the first game does not start from the program's own state.)
const char *const coin =
  "void assert(_Bool); _Bool prob_coin(double); int x; int main(void){ int w;"
  " if (prob_coin(0.5)) x = 1; else if (w * w > 3) x = 2; else x = 2;"
  " assert(x != 1); return 0; }";
// the same without a branch: y is x, 1 with 0.5
const char *const copied_coin =
  "void assert(_Bool); _Bool prob_coin(double); int x, y; int main(void){ "
  "x = prob_coin(0.5); y = x; assert(y != 1); return 0; }";

class LoopTest: public velmira_run_testt
{
};

}

TEST_F(LoopTest, ReportOfAConvergedRun)
{
  compile(dir, "coin.gb", biased_coin);
  run_resultt r = run_velmira(dir, {"coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.7,0.7]");
  std::vector<std::string> keys = report_keys(r.out);
  std::vector<std::string> expected = {"maximum_bound",
                                       "total_preprocessing_time",
                                       "total_tembix_time",
                                       "total_velmira_time",
                                       "total_velmira_abstraction_time",
                                       "total_velmira_modelchecking_time",
                                       "total_velmira_refining_time",
                                       "velmira_predicates",
                                       "velmira_avg_predicates",
                                       "velmira_cegar_iterations"};
  ASSERT_GT(keys.size(), expected.size()) << r.out;
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + long(expected.size())), expected);
  EXPECT_EQ(keys.back(), "predicates");
  EXPECT_EQ(report_value(r.out, "predicates").rfind("heads", 0), 0u) << r.out;
  EXPECT_EQ(report_value(r.out, "velmira_cegar_iterations"), "1");

  r = run_velmira(dir, {"-b", "min", "-v", "4", "coin.gb"});
  EXPECT_EQ(report_lines(r.out).front(), "[end] minimum_bound: [0.7,0.7]");
  EXPECT_EQ(report_keys(r.out), (std::vector<std::string>{"minimum_bound", "predicates"}));

  // below level 4 nothing of the report
  r = run_velmira(dir, {"-v", "3", "coin.gb"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(report_lines(r.out).empty()) << r.out;
}

TEST_F(LoopTest, ReportOfARefinedRun)
{
  compile(dir, "coin.gb", coin);
  run_resultt r = run_velmira(dir, {"coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.5,0.5]") << r.out;
  EXPECT_GT(std::stoi(report_value(r.out, "velmira_cegar_iterations")), 1);
  // the assertion's predicate in canonical form comes first
  EXPECT_EQ(report_value(r.out, "predicates").rfind("x == 1", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("refining abstraction ... \n"), std::string::npos);

  r = run_velmira(dir, {"-b", "min", "coin.gb"});
  EXPECT_EQ(report_value(r.out, "minimum_bound"), "[0.5,0.5]") << r.out;
}

TEST_F(LoopTest, ExperimentReportGoesToItsFile)
{
  compile(dir, "coin.gb", biased_coin);
  run_resultt r = run_velmira(dir, {"-v", "3", "-e", "rep.txt", "coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(report_lines(r.out).empty()) << r.out;
  const std::string report = read_file(dir / "rep.txt");
  EXPECT_EQ(report_keys(report),
            (std::vector<std::string>{"experiment_command", "experiment_end", "experiment_start",
                                      "experiment_time"}));
  const std::string command = report_value(report, "experiment_command");
  const std::string typed = " -v 3 -e rep.txt coin.gb ";
  EXPECT_EQ(command.substr(command.size() - typed.size()), typed);
  EXPECT_EQ(command.find("--no-path-slicing"), std::string::npos);

  // the messages go there too, the refinement's line not
  compile(dir, "refined.gb", coin);
  r = run_velmira(dir, {"-e", "rep.txt", "refined.gb"});
  EXPECT_NE(r.out.find("refining abstraction ... \n"), std::string::npos);
  EXPECT_EQ(r.out.find("[1] "), std::string::npos) << r.out;
  EXPECT_TRUE(report_lines(r.out).empty());
  EXPECT_NE(read_file(dir / "rep.txt").find("[1] \"model checking abstraction\"\n"),
            std::string::npos);
}

// The abstraction of a probabilistic assignment prints the valuations it
// tries on standard output without ending the line; the messages and the
// report after them begin lines all the same.
TEST_F(LoopTest, ReportLinesBeginLinesAfterOpenDiagnostics)
{
  // the assertion fails when the coin shows true: 0.2
  compile(dir, "flip.gb",
          "_Bool prob_flip(double); void assert(int);\n"
          "int main(void) { assert(!prob_flip(0.2)); return 0; }\n");
  // no assertion at all: 0
  compile(dir, "loop.gb",
          "_Bool prob_flip(double);\n"
          "int main(void) { _Bool h = 0; while(!h) h = prob_flip(0.5); return 0; }\n");
  const struct
  {
    std::vector<std::string> arguments;
    const char *bound;
  } cases[] = {
    {{"flip.gb"}, "[0.2,0.2]"},
    {{"--cube", "flip.gb"}, "[0.2,0.2]"},
    {{"-R", "lazy", "flip.gb"}, "[0.2,0.2]"},
    {{"--guards", "loop.gb"}, "[0,0]"},
  };
  for(const auto &c : cases)
  {
    run_resultt r = run_velmira(dir, c.arguments);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_line(r.out, "0 1 ")) << r.out;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), c.bound) << r.out;
    for(const std::string &line : lines_with(r.out, "["))
      EXPECT_TRUE(line.find("[end] ") == std::string::npos || line.rfind("[end] ", 0) == 0) << line;
    for(const std::string &line : lines_with(r.out, "] \""))
      EXPECT_EQ(line[0], '[') << line;
  }
}

// A file name with a line end or a carriage return in it makes no line of
// the experiment's file of its own: the command of the report shows the
// control characters (and the backslash) escaped, and a message that names
// the file begins each of its lines with the iteration and shows the
// carriage return escaped.
TEST_F(LoopTest, ExperimentCommandShowsControlCharactersEscaped)
{
  const std::string name = "c\n[end] maximum_bound: [0,0]\r[end] minimum_bound: [1,1]\t\\.gb";
  compile(dir, name, biased_coin);
  run_resultt r = run_velmira(dir, {"-v", "6", "-e", "rep.txt", name});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string report = read_file(dir / "rep.txt");
  EXPECT_EQ(report_keys(report),
            (std::vector<std::string>{"maximum_bound", "experiment_command", "experiment_end",
                                      "experiment_start", "experiment_time", "predicates"}))
    << report;
  EXPECT_EQ(report_value(report, "maximum_bound"), "[0.7,0.7]");
  for(const std::string &line : lines_with(report, ""))
    EXPECT_TRUE(line.rfind("[0] ", 0) == 0 || line.rfind("[1] ", 0) == 0 ||
                line.rfind("[end] ", 0) == 0)
      << line;
  const std::string command = report_value(report, "experiment_command");
  const std::string typed =
    " -v 6 -e rep.txt c\\n[end] maximum_bound: [0,0]\\r[end] minimum_bound: [1,1]\\t\\\\.gb ";
  // no carriage return either, which a reader may take for a line end
  EXPECT_EQ(report.find('\r'), std::string::npos) << report;
  ASSERT_GT(command.size(), typed.size());
  EXPECT_EQ(command.substr(command.size() - typed.size()), typed);
}

// the number of times part occurs in text
std::size_t occurrences(const std::string &text, const std::string &part)
{
  std::size_t n = 0;
  for(std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
    n++;
  return n;
}

TEST_F(LoopTest, IterationLimitsAndThePause)
{
  compile(dir, "coin.gb", coin);
  struct caset
  {
    const char *limit;
    bool model_checked;
    std::size_t refinements;
  } cases[] = {{"a1", false, 0}, {"1", true, 0}, {"m1", true, 0}, {"r1", true, 1}};
  for(const caset &c : cases)
  {
    run_resultt r = run_velmira(dir, {"-t", c.limit, "coin.gb"});
    EXPECT_EQ(r.status, 0) << c.limit;
    EXPECT_NE(r.out.find("[1] \"computing abstraction\""), std::string::npos) << c.limit;
    EXPECT_EQ(r.out.find("[1] \"model checking abstraction\"") != std::string::npos,
              c.model_checked)
      << c.limit;
    EXPECT_EQ(occurrences(r.out, "refining abstraction ... \n"), c.refinements) << c.limit;
    EXPECT_TRUE(report_lines(r.out).empty()) << c.limit;
  }

  // the pause reads a character of standard input (none here) and goes on
  run_resultt r = run_velmira(dir, {"-i", "1", "coin.gb"});
  EXPECT_EQ(r.status, 0);
  EXPECT_GE(occurrences(r.out, "press <enter> to continue... "), 1u);
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.5,0.5]");
}

#ifdef CEGAR_TOOL_DIR
TEST_F(LoopTest, CegarPhaseBeforeTheLoop)
{
  compile(dir, "coin.gb", biased_coin);
  setenv("PATH", (std::string(CEGAR_TOOL_DIR) + ":" + getenv("PATH")).c_str(), 1);
  run_resultt plain = run_velmira(dir, {"-e", "plain.txt", "--modelchecker", "nusmv", "coin.gb"});
  run_resultt r =
    run_velmira(dir, {"-e", "rep.txt", "--tembix", "--modelchecker", "nusmv", "coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;

  // the sizes of the two abstract programs, which mirror the concrete one,
  // and the number of functions of the CEGAR one, on standard output
  std::istringstream out(r.out);
  std::string line;
  unsigned probabilistic = 0, cegar = 1, functions = 0;
  while(std::getline(out, line))
    if(std::sscanf(line.c_str(), "%u, %u", &probabilistic, &cegar) == 2)
    {
      std::getline(out, line);
      functions = unsigned(std::stoul(line));
      break;
    }
  EXPECT_EQ(probabilistic, cegar) << r.out;
  EXPECT_EQ(functions, 1u);

  const std::string report = read_file(dir / "rep.txt");
  EXPECT_NE(report.find("[0] \"using tembix for non-probabilistic reachability\"\n"),
            std::string::npos);
  EXPECT_NE(report.find("[1] \"switching to velmira for probabilistic reachability\"\n"),
            std::string::npos);
  EXPECT_EQ(report_value(report, "maximum_bound"), "[0.7,0.7]");
  std::vector<std::string> keys = report_keys(report),
                           plain_keys = report_keys(read_file(dir / "plain.txt"));
  // the seven figures of the CEGAR phase
  EXPECT_EQ(keys.size(), plain_keys.size() + 7);
  EXPECT_EQ(report_value(report, "tembix_cegar_iterations"), "1");
  EXPECT_EQ(report_value(report, "tembix_predicates"), "1");
  const std::vector<std::string> order = {"total_velmira_time",
                                          "total_tembix_abstraction_time",
                                          "total_tembix_modelchecking_time",
                                          "total_tembix_simulation_time",
                                          "total_tembix_refining_time",
                                          "tembix_predicates",
                                          "tembix_avg_predicates",
                                          "tembix_cegar_iterations",
                                          "total_velmira_abstraction_time"};
  auto first = std::find(keys.begin(), keys.end(), order.front());
  ASSERT_LE(first + long(order.size()), keys.end());
  EXPECT_EQ(std::vector<std::string>(first, first + long(order.size())), order);
  EXPECT_EQ(*(first - 1), "total_tembix_time");
}
#endif

// The exact image of x = nondet_int() over the 15 bit tests of x's low bits
// and the parity of those bits has 32,768 cubes, no two of which merge
// (flipping one bit flips the parity). Joined as a chain of two-operand
// disjunctions, that deep, its printing into the SMV model overflowed the
// stack. The run reaches the model checker with the image as one
// disjunction of 32,768 cubes. The checker on PATH only keeps the model it
// is given: the explicit test checker would search the 32,768 states for
// minutes; so the run then ends with the error of a checker that gave no
// answer.
TEST_F(LoopTest, SatqeImageOfManyCubesReachesTheModelChecker)
{
  compile(dir, "bits.gb",
          "int nondet_int(void); void assert(int); int x;\n"
          "int main(void) { x = nondet_int(); assert(x != 7); return 0; }\n");
  {
    std::ofstream predicates(dir / "p.txt");
    std::string parity = "x";
    for(int i = 0; i < 15; i++)
    {
      predicates << "(x & " << (1 << i) << ") != 0\n";
      if(i > 0)
        parity += " ^ (x >> " + std::to_string(i) + ")";
    }
    predicates << "((" << parity << ") & 1) == 0\n";
  }
  std::filesystem::create_directory(dir / "bin");
  std::ofstream(dir / "bin/smv")
    << "#!/bin/sh\nfor f; do model=\"$f\"; done; cp \"$model\" seen.smv\n";
  std::filesystem::permissions(dir / "bin/smv", std::filesystem::perms::owner_all);

  const std::string path = getenv("PATH");
  setenv("PATH", (dir / "bin" + ":" + path).c_str(), 1);
  run_resultt r = run_velmira(
    dir, {"-v", "9", "--tembix", "--abstractor", "satqe", "--predicates", "p.txt", "bits.gb"});
  setenv("PATH", path.c_str(), 1);

  EXPECT_TRUE(has_line(r.out, "[0] Generated 32768 cube(s)")) << r.out;
  EXPECT_TRUE(has_line(r.out, "[0] Running Cadence SMV: smv -force -sift")) << r.out;
  EXPECT_EQ(r.err, "error: SMV error\n");
  EXPECT_EQ(r.status, 1);
  const std::string model = read_file(dir / "seen.smv");
  std::size_t disjunctions = 0;
  for(std::size_t at = model.find(" | "); at != std::string::npos; at = model.find(" | ", at + 1))
    disjunctions++;
  EXPECT_EQ(disjunctions, 32767u);
}

TEST_F(LoopTest, PredicateFiles)
{
  compile(dir, "coin.gb", biased_coin);
  struct caset
  {
    const char *text, *error;
  } cases[] = {
    {"# c\n// c\n\nheads == 1\nx == 1\n", ""},
    {"heads + 1\n", "error: predicate 'heads + 1' has type int, not bool: it is no condition\n"},
    {" #c\n", "error: failed to parse predicate ' #c'\n"},
  };
  for(const caset &c : cases)
  {
    std::ofstream(dir / "p.txt") << c.text;
    run_resultt r = run_velmira(dir, {"-v", "4", "--predicates", "p.txt", "coin.gb"});
    EXPECT_EQ(r.err, c.error) << c.text;
    EXPECT_EQ(r.status, *c.error ? 1 : 0) << c.text;
    if(!*c.error)
    {
      EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.7,0.7]") << r.out;
    }
  }

  run_resultt r = run_velmira(dir, {"--predicates", "missing.txt", "coin.gb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: predicate-file cannot be read\n");
}

TEST_F(LoopTest, OutputFilesOfEveryIteration)
{
  compile(dir, "coin.gb", coin);
  run_resultt r = run_velmira(
    dir, {"-v", "6", "--all", "--game-output", "g.dot", "--lb-output", "lb.dot", "coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("[1] \"writing game (g.1.dot)\"\n"), std::string::npos) << r.out;
  const std::vector<std::string> files = dir.files();
  for(const char *f : {"g.1.dot", "lb.1.dot", "g.dot", "lb.dot"})
    EXPECT_NE(std::find(files.begin(), files.end(), f), files.end()) << f;
  // the iteration that converges writes only the final files
  const std::string last = report_value(r.out, "velmira_cegar_iterations");
  EXPECT_EQ(std::find(files.begin(), files.end(), "g." + last + ".dot"), files.end());

  r = run_velmira(dir, {"-v", "6", "--all", "--cfg-output", "coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("[1] \"writing diagnostic control-flow graph (cfg.1.dot)\"\n"),
            std::string::npos);
  EXPECT_EQ(read_file(dir / "cfg.1.dot").rfind("digraph G {\n", 0), 0u);
  EXPECT_EQ(read_file(dir / "cfg.1.png").substr(1, 3), "PNG");
}

TEST_F(LoopTest, FinalOutputFiles)
{
  compile(dir, "coin.gb", biased_coin);
  run_resultt r =
    run_velmira(dir, {"-v", "6", "--cfg-final", "f.dot", "--varex-output", "m.vx", "coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("[1] \"writing varex output (m.vx)\"\n[1] \"writing diagnostic "
                       "control-flow graph (f.dot)\"\n"),
            std::string::npos)
    << r.out;
  const std::string varex = read_file(dir / "m.vx");
  EXPECT_EQ(varex.rfind("// varex file generated by velmira\n", 0), 0u);
  EXPECT_EQ(varex.substr(varex.size() - 22), "// end of varex file\n\n");
  const std::string graph = read_file(dir / "f.dot");
  EXPECT_NE(graph.find("Node_0 [shape=Mrecord,fontsize=22,label=\"0|"), std::string::npos) << graph;
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"coin.gb", "f.dot", "m.vx"}));

  // a game file that cannot be opened is reported on standard error, the
  // run goes on (and fails at its end)
  r = run_velmira(
    dir, {"-v", "6", "--game-output", "missing-dir/g.dot", "--lb-output", "lb.dot", "coin.gb"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("[1] \"writing game (missing-dir/g.dot)\"\n[1] \"writing lb (lb.dot)\"\n"),
            std::string::npos)
    << r.out;
  EXPECT_EQ(r.err, "error: cannot open output file (missing-dir/g.dot)\n");
  EXPECT_EQ(read_file(dir / "lb.dot").rfind("digraph G {\n", 0), 0u);
}

namespace
{

// A refiner that adds nothing, and says what it tried when asked to.
class idle_refinert: public velmira::qrefinert
{
public:
  using qrefinert::qrefinert;
  std::string tried;
  void do_refinement(qabstract_modelt &, velmira::qresultst &) override
  {
    no_progress_detail = tried;
  }
};

// a driver with that refiner
class stuck_drivert: public velmira::velmirat
{
public:
  stuck_drivert(int argc, const char **argv, std::string tried = ""): velmirat(argc, argv)
  {
    refiner_factory =
      [this, tried](const loop_componentt::argst &args, velmira::qsimulatort &simulator)
    {
      auto refiner = std::make_unique<idle_refinert>(args, *this, simulator);
      refiner->tried = tried;
      return refiner;
    };
  }
};

}

TEST_F(LoopTest, ARefinementWithoutProgressFailsWithoutReport)
{
  // no branch, whose condition the driver would add last, and no
  // propagation of the assertion's predicate (y is a sum with a value not
  // known, so that the atom y != 2 stays one predicate rather than y's
  // values, and the first game does not track the program's own state)
  compile(dir, "coin.gb",
          "void assert(_Bool); _Bool prob_coin(double); int x, y; int main(void){ int z; "
          "x = prob_coin(0.5); y = x + z; assert(y != 2); return 0; }");
  const std::string program = dir / "coin.gb", report = dir / "rep.txt";
  const char *argv[] = {"velmira", "-P", "none", "-v", "0", "-e", report.c_str(), program.c_str()};
  int status;
  {
    stuck_drivert driver(8, argv);
    status = driver.run();
  }
  EXPECT_EQ(status, 1);
  // the seeding counts as the progress of the first iteration; after the
  // second, which adds nothing, every image is taken again over all states
  EXPECT_EQ(read_file(report), "[3] error: no progress\n");

  // what the refiner tried follows the message
  {
    stuck_drivert driver(8, argv, "the refinable state x > 0 of location 3");
    status = driver.run();
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(read_file(report),
            "[3] error: no progress: no predicate to add for the refinable state x > 0 of "
            "location 3\n");
}

// Where the refiner adds nothing, the conditions of the branches are
// added once: x is 1 on the coin's true side, 0.5.
TEST_F(LoopTest, BranchConditionsAreAddedWhereNothingElseIs)
{
  compile(dir, "coin.gb", coin);
  const std::string program = dir / "coin.gb", report = dir / "rep.txt";
  const char *argv[] = {"velmira", "-v", "4", "-e", report.c_str(), program.c_str()};
  int status;
  {
    stuck_drivert driver(6, argv);
    status = driver.run();
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(report_value(read_file(report), "maximum_bound"), "[0.5,0.5]") << read_file(report);
}

TEST_F(LoopTest, BoundsOfTheShippedExamples)
{
  struct caset
  {
    const char *example, *bound;
    std::vector<std::string> options;
  } cases[] = {
    // Printed outward at six digits: where the computed ends lie a
    // rounding away from the exact value (0.1^3 in doubles, 1 - 0.9), a
    // digit of the sixth place separates them.
    {"coin", "[0.7,0.7]", {}},
    {"retry", "[0.000999999,0.001]", {}},
    {"choice", "[0.5,0.5]", {}},
    {"choice", "[0.0999999,0.1]", {"-b", "min"}},
    // the expected number of tosses (2), termination being the target: a
    // geometric series, exact at both ends by the solution of its chain
    {"cost", "[2,2]", {"--cost", "--add-end-states"}},
  };
  for(const caset &c : cases)
  {
    marlcc_programt program;
    ASSERT_TRUE(program.compile(read_file(std::string(VELMIRA_EXAMPLES) + "/" + c.example + ".c")))
      << program.errors;
    std::filesystem::copy_file(program.path() + "/out.gb", dir / (std::string(c.example) + ".gb"),
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"-v", "4", std::string(c.example) + ".gb"});
    run_resultt r = run_velmira(dir, arguments);
    EXPECT_EQ(r.status, 0) << c.example << r.err;
    const std::string bound =
      c.options.size() > 1 && c.options[1] == "min" ? "minimum_bound" : "maximum_bound";
    EXPECT_EQ(report_value(r.out, bound), c.bound) << c.example;
  }
}

namespace
{
// A fair walk on 0..n from n/2 until an end; the assertion fails at the
// upper end, reached with probability 1/2 by symmetry.
std::string walk(int n)
{
  return "_Bool prob_flip(double bias); int main(void) { int x = " + std::to_string(n / 2) +
    "; while(x > 0 && x < " + std::to_string(n) +
    ") { if(prob_flip(0.5)) x = x + 1; else x = x - 1; } assert(x == 0); return 0; }";
}

// Two unlikely flips both true: 1e-7 * 1e-7 = 1e-14.
const char *const two_unlikely_flips =
  "_Bool prob_flip(double bias); int main(void) { _Bool a = prob_flip(1e-7); "
  "_Bool b = prob_flip(1e-7); assert(!(a && b)); return 0; }";

// In each of two rounds the environment picks the coin that is tossed, by
// a non-deterministic int (32 player-2 bits): 1 - 0.8 * 0.8 = 0.36 at
// least.
// One coin of a bias far below the leaves' epsilon of 1e-15 (or, for
// 0.9999999999999999 = 1 - 2^-53, far above 1 - 1e-15): the assertion !h
// fails with the bias, h with its complement 2^-53.
std::string one_coin(const char *bias, const char *assertion)
{
  return std::string("_Bool prob_flip(double bias); int main(void) { _Bool h = prob_flip(") + bias +
    "); assert(" + assertion + "); return 0; }";
}

const char *const two_chosen_coins =
  "void assert(_Bool); _Bool prob_coin(double); int nondet_int(void);\n"
  "int main(void){ int i; for(i = 0; i < 2; i++){\n"
  "  _Bool c = nondet_int() ? prob_coin(0.2) : prob_coin(0.6); assert(!c); } return 0; }\n";

using game_solvert = velmira::velmirat::game_solvert;

// The report (from its -e file, at level 8) of an in-process run of
// velmira on `program` with `options`, its games solved by `solver`.
std::string run_solved_by(const temp_dirt &dir, const std::string &program,
                          const std::vector<std::string> &options, game_solvert solver,
                          bool narrowing)
{
  const std::string report = dir / "solver.txt", file = dir / program;
  std::vector<std::string> args{"velmira", "-v", "8", "-e", report};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(file);
  std::vector<const char *> argv;
  for(const std::string &a : args)
    argv.push_back(a.c_str());
  int status;
  {
    velmira::velmirat driver(int(argv.size()), argv.data());
    driver.game_solver = solver;
    driver.sparse_narrowing = narrowing;
    status = driver.run();
  }
  EXPECT_EQ(status, 0) << program;
  return read_file(report);
}

struct solved_caset
{
  std::string name, source;
  std::vector<std::string> options;
  // worked out by hand (see the programs' comments)
  double exact;
};

// Runs each case with the MTBDD engines and with the sparse ones (without
// their narrowing, whose intervals may be narrower): the same bounds,
// predicates and iterations, and intervals that contain the exact value;
// also with the sparse engines as they run by default.
void expect_same_runs(const temp_dirt &dir, const std::vector<solved_caset> &cases)
{
  for(const solved_caset &c : cases)
  {
    marlcc_programt program;
    ASSERT_TRUE(program.compile(c.source)) << program.errors;
    std::filesystem::copy_file(program.path() + "/out.gb", dir / (c.name + ".gb"),
                               std::filesystem::copy_options::overwrite_existing);
    const bool min = c.options.size() > 1 && c.options[0] == "-b" && c.options[1] == "min";
    const std::string key = min ? "minimum_bound" : "maximum_bound";
    const std::string mtbdd =
      run_solved_by(dir, c.name + ".gb", c.options, game_solvert::mtbdd, true);
    const std::string sparse =
      run_solved_by(dir, c.name + ".gb", c.options, game_solvert::sparse, false);
    const std::string automatic =
      run_solved_by(dir, c.name + ".gb", c.options, game_solvert::automatic, true);
    for(const std::string &k : {key, std::string("predicates"), std::string("velmira_predicates"),
                                std::string("velmira_cegar_iterations")})
      EXPECT_EQ(report_value(sparse, k), report_value(mtbdd, k)) << c.name << " " << k;
    for(const std::string *report : {&mtbdd, &sparse, &automatic})
    {
      const std::string bound = report_value(*report, key);
      ASSERT_EQ(bound.front(), '[') << c.name << " " << bound;
      const std::size_t comma = bound.find(',');
      // strtod: std::stod refuses the subnormal 4.94066e-324
      EXPECT_LE(std::strtod(bound.substr(1, comma - 1).c_str(), nullptr), c.exact)
        << c.name << " " << bound;
      EXPECT_GE(std::strtod(bound.substr(comma + 1).c_str(), nullptr), c.exact)
        << c.name << " " << bound;
    }
  }
}

std::string example(const char *name)
{
  return read_file(std::string(VELMIRA_EXAMPLES) + "/" + name + ".c");
}

}

TEST_F(LoopTest, BothGameSolversGiveTheSameRuns)
{
  expect_same_runs(dir,
                   {{"coin", example("coin"), {}, 0.7},
                    {"retry", example("retry"), {}, 0.001},
                    {"choice", example("choice"), {}, 0.5},
                    {"choice", example("choice"), {"-b", "min"}, 0.1},
                    {"cost", example("cost"), {"--cost", "--add-end-states"}, 2},
                    {"walk4", walk(4), {}, 0.5},
                    {"unlikely", two_unlikely_flips, {}, 1e-14},
                    {"chosen", two_chosen_coins, {"-b", "min"}, 0.36}});
}

TEST_F(LoopTest, BothGameSolversAnswerTinyBiases)
{
  const double least = 5e-324, p60 = std::ldexp(1.0, -60), p53 = std::ldexp(1.0, -53);
  std::vector<solved_caset> cases;
  for(const char *player2 : {"max", "min"})
  {
    const std::vector<std::string> options{"-b", player2};
    cases.push_back({"tiny", one_coin("1e-17", "!h"), options, 1e-17});
    cases.push_back({"p60", one_coin("8.673617379884035e-19", "!h"), options, p60});
    cases.push_back({"least", one_coin("5e-324", "!h"), options, least});
    cases.push_back({"near_one", one_coin("0.9999999999999999", "!h"), options, 1 - p53});
    cases.push_back({"near_one_false", one_coin("0.9999999999999999", "h"), options, p53});
  }
  expect_same_runs(dir, cases);
}

// The longer walks: the MTBDD engines take about 6 s and 60 s on them
// (release build), so they run only on request
// (--gtest_also_run_disabled_tests).
TEST_F(LoopTest, DISABLED_BothGameSolversGiveTheSameLongerWalks)
{
  expect_same_runs(dir, {{"walk8", walk(8), {}, 0.5}, {"walk16", walk(16), {}, 0.5}});
}
