// Whole runs for the files the user names: an output file that is the
// input or the predicate file is refused before anything is written, a
// write that fails keeps what the file held before (and a device named as
// output stays a device), and a write that succeeds replaces the file whole.
#include "run_output.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include <testing/limited_run.h>

namespace
{

const char *const coin = "void assert(_Bool); _Bool prob_coin(double);\n"
                         "int main(void){ _Bool c = prob_coin(0.3); assert(!c); return 0; }";

// a coin whose assertion's predicate is not known where it is tossed: the
// first iteration does not converge, and --all writes its numbered files
const char *const refined_coin =
  "void assert(_Bool); _Bool prob_coin(double); int x; int main(void){ "
  "if (prob_coin(0.5)) x = 1; else x = 2; assert(x != 1); return 0; }";

class OutputSafetyTest: public velmira_run_testt
{
protected:
  // the files of the directory that a write left behind (its temporary
  // files begin with a dot)
  std::vector<std::string> hidden_files() const
  {
    std::vector<std::string> hidden;
    for(const std::string &f : dir.files())
      if(f[0] == '.')
        hidden.push_back(f);
    return hidden;
  }
};

TEST_F(OutputSafetyTest, OutputThatIsAnInputIsRefused)
{
  compile(dir, "prog.gb", coin);
  std::ofstream(dir / "p.txt") << "c\n";
  const std::string binary = read_file(dir / "prog.gb");

  const struct
  {
    std::vector<std::string> arguments;
    const char *error;
  } cases[] = {
    {{"-e", "prog.gb", "prog.gb"}, "the output file 'prog.gb' is the input file 'prog.gb'"},
    {{"-e", "./prog.gb", "prog.gb"}, "the output file './prog.gb' is the input file 'prog.gb'"},
    {{"--cfg-final", "prog.gb", "prog.gb"},
     "the output file 'prog.gb' is the input file 'prog.gb'"},
    {{"-v", "6", "--predicates", "p.txt", "-e", "p.txt", "prog.gb"},
     "the output file 'p.txt' is the predicate file 'p.txt'"},
    {{"--game-output", "./p.txt", "--predicates", "p.txt", "prog.gb"},
     "the output file './p.txt' is the predicate file 'p.txt'"},
  };
  for(const auto &c : cases)
  {
    run_resultt r = run_velmira(dir, c.arguments);
    EXPECT_EQ(r.status, 1) << c.error;
    EXPECT_EQ(r.err, std::string("error: ") + c.error + "\n");
    EXPECT_EQ(r.out, "") << c.error;
    EXPECT_EQ(read_file(dir / "prog.gb"), binary) << c.error;
    EXPECT_EQ(read_file(dir / "p.txt"), "c\n") << c.error;
  }
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"p.txt", "prog.gb"}));
}

// The names that a run derives from its outputs or its input (the pictures
// of --png and --pdf, the numbered files of --all, the transition lists
// beside the input, the control-flow graphs of --cfg-output) are refused
// too when they name the input or the predicate file, by any name, before
// anything is written to them.
TEST_F(OutputSafetyTest, DerivedOutputThatIsAnInputIsRefused)
{
  const struct
  {
    const char *input;
    std::vector<std::string> arguments;
    const char *error;
  } cases[] = {
    {"g.png", {"--game-output", "g.dot", "--png"}, "'g.png' is the input file 'g.png'"},
    {"prog.gb",
     {"--predicates", "u.pdf", "--ub-output", "u.dot", "--pdf"},
     "'u.pdf' is the predicate file 'u.pdf'"},
    {"g.1.dot", {"--all", "--game-output", "g.dot"}, "'g.1.dot' is the input file 'g.1.dot'"},
    {"prog.gb",
     {"--all", "--lb-output", "l.dot", "--predicates", "l.1.dot"},
     "'l.1.dot' is the predicate file 'l.1.dot'"},
    {"prog.gb",
     {"--all", "--game-output", "g.dot", "--predicates", "prog.gb.1.tra"},
     "'prog.gb.1.tra' is the predicate file 'prog.gb.1.tra'"},
    {"cfg.1.dot", {"--all", "--cfg-output"}, "'cfg.1.dot' is the input file 'cfg.1.dot'"},
    {"cfg.1.png", {"--all", "--cfg-output"}, "'cfg.1.png' is the input file 'cfg.1.png'"},
  };
  const std::string predicates = "// no predicate\n";
  for(const auto &c : cases)
  {
    temp_dirt fresh;
    compile(fresh, c.input, refined_coin);
    const std::string binary = read_file(fresh / c.input);
    for(const char *name : {"u.pdf", "l.1.dot", "prog.gb.1.tra"})
      std::ofstream(fresh / name) << predicates;
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(c.input);
    run_resultt r = run_velmira(fresh, arguments);
    EXPECT_EQ(r.status, 1) << c.error;
    EXPECT_EQ(r.err, std::string("error: the output file ") + c.error + "\n");
    EXPECT_EQ(read_file(fresh / c.input), binary) << c.error;
    for(const char *name : {"u.pdf", "l.1.dot", "prog.gb.1.tra"})
      EXPECT_EQ(read_file(fresh / name), predicates) << c.error;
  }

  // a transition list that is a link to the input would replace it
  compile(dir, "prog.gb", refined_coin);
  const std::string binary = read_file(dir / "prog.gb");
  std::filesystem::create_symlink("prog.gb", dir / "prog.gb.1.tra");
  run_resultt r = run_velmira(dir, {"--all", "--game-output", "g.dot", "prog.gb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: the output file 'prog.gb.1.tra' is the input file 'prog.gb'\n");
  EXPECT_EQ(read_file(dir / "prog.gb"), binary);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "prog.gb.1.tra"));
  EXPECT_EQ(hidden_files(), std::vector<std::string>{});
}

// An output that cannot be opened (a folder, a name in a missing folder) is
// reported, and the run goes on to its report and its other outputs; but it
// fails, with status 1.
TEST_F(OutputSafetyTest, OutputThatCannotBeOpenedFailsTheRun)
{
  compile(dir, "prog.gb", coin);
  std::filesystem::create_directory(dir / "folder");
  const struct
  {
    const char *option, *file, *message;
  } cases[] = {
    {"--game-output", "folder", "[1] \"cannot open output file (folder)\""},
    {"--lb-output", "missing/lb.dot", "[1] \"cannot open output file (missing/lb.dot)\""},
    {"--ub-output", "missing/ub.dot", "[1] \"cannot open output file (missing/ub.dot)\""},
    {"--varex-output", "folder", "[1] \"cannot open output file (folder)\""},
    {"--cfg-final", "missing/cfg.dot", "Cannot open output file."},
  };
  for(const auto &c : cases)
  {
    run_resultt r = run_velmira(dir, {"-v", "4", c.option, c.file, "prog.gb"});
    EXPECT_EQ(r.status, 1) << c.option;
    EXPECT_EQ(r.err, "") << c.option;
    EXPECT_TRUE(has_line(r.out, c.message)) << r.out;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.3,0.3]") << c.option;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  // below the verbosity of warnings the notice goes to standard error, so
  // that the status is explained
  for(const char *verbosity : {"0", "1"})
  {
    run_resultt r = run_velmira(dir, {"-v", verbosity, "--game-output", "folder", "prog.gb"});
    EXPECT_EQ(r.status, 1) << verbosity;
    EXPECT_EQ(r.err, "\"cannot open output file (folder)\"\n") << verbosity;
    EXPECT_EQ(r.out.find("cannot open"), std::string::npos) << r.out;
  }

  // the outputs after it are written all the same; with all of them
  // written the run succeeds
  run_resultt r =
    run_velmira(dir, {"-v", "4", "--game-output", "folder", "--varex-output", "m.vx", "prog.gb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "m.vx"));
  r = run_velmira(dir, {"-v", "4", "--varex-output", "m.vx", "prog.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
}

// A game file that cannot be written whole (a file-size limit, as on a
// full disk) ends the run and keeps the earlier file byte for byte; one
// that is written replaces a longer earlier file whole. No temporary file
// is left either way.
TEST_F(OutputSafetyTest, GameFileIsReplacedOnlyByAWholeWrite)
{
  compile(dir, "prog.gb", coin);
  const std::string game = dir / "game.dot";
  const rlim_t limit = 4096;
  std::ofstream(game) << std::string(100000, '\1');
  run_resultt r = run_velmira(dir, {"-v", "1", "--game-output", "game.dot", "prog.gb"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string written = read_file(game);
  EXPECT_EQ(written.rfind("digraph G {\n", 0), 0u);
  EXPECT_EQ(written.find('\1'), std::string::npos);
  const std::vector<std::string> files{"game.dot", "prog.gb", "prog.gb.1.tra"};
  EXPECT_EQ(dir.files(), files);
  // under the limit the game's transition list fits and its picture does not
  ASSERT_LT(std::filesystem::file_size(dir / "prog.gb.1.tra"), limit);
  ASSERT_GT(written.size(), limit);

  std::ofstream(game) << "an earlier game";
  limited_runt limited = run_with_file_size_limit(
    dir.path, VELMIRA_EXE, {"-v", "1", "--game-output", "game.dot", "prog.gb"}, limit);
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "error: failed to write game.dot\n");
  EXPECT_EQ(read_file(game), "an earlier game");
  EXPECT_EQ(dir.files(), files);
}

// The experiment file on a device that refuses every write (as /dev/full):
// the lost report is an error, and the device stays. As root, whom nothing
// stops from removing /dev/full, the device is one of its own in the test's
// directory.
TEST_F(OutputSafetyTest, ExperimentFileThatCannotBeWritten)
{
  std::string device = "/dev/full";
  if(geteuid() == 0)
  {
    device = dir / "full";
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  }
  else if(!std::filesystem::is_character_file(device))
    GTEST_SKIP() << "no /dev/full on this machine";

  compile(dir, "prog.gb", coin);
  run_resultt r = run_velmira(dir, {"-v", "4", "-e", device, "prog.gb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: failed to write " + device + "\n");
  EXPECT_TRUE(std::filesystem::is_character_file(device));

  // a file that can be written holds the report
  r = run_velmira(dir, {"-v", "4", "-e", "report.txt", "prog.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(report_value(read_file(dir / "report.txt"), "maximum_bound"), "[0.3,0.3]");
}

} // namespace
