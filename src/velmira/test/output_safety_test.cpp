// Whole runs for the files the user names: an output file that is the
// input or the predicate file is refused before anything is written, as
// are a command line that cannot start a run and two outputs of one file;
// a write that fails keeps what the file held before (and a device named as
// output stays a device) and fails the run, a write that succeeds replaces
// the file whole, and a signal leaves no temporary file.
#include "run_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>

#include <testing/limited_run.h>

namespace
{

const char *const coin = "void assert(_Bool); _Bool prob_coin(double);\n"
                         "int main(void){ _Bool c = prob_coin(0.3); assert(!c); return 0; }";

// a coin whose assertion's predicate is not known where it is tossed: the
// first iteration does not converge, and --all writes its numbered files
// (both ways of the second test set x to 2; the test reads w, whose value
// is not known, so that the first game does not start from the program's
// own state)
const char *const refined_coin =
  "void assert(_Bool); _Bool prob_coin(double); int x; int main(void){ int w; "
  "if (prob_coin(0.5)) x = 1; else if (w * w > 3) x = 2; else x = 2; assert(x != 1);"
  " return 0; }";

// While it lives, PATH is the folder of its stand-in programs (each a
// shell script given by its text) followed by the old PATH, or, with
// `alone`, that folder only.
class stand_inst
{
public:
  explicit stand_inst(const std::vector<std::pair<std::string, std::string>> &scripts,
                      bool alone = false)
  {
    for(const auto &[name, text] : scripts)
    {
      std::ofstream(tools / name) << "#!/bin/sh\n" << text;
      chmod((tools / name).c_str(), 0755);
    }
    const char *path = getenv("PATH");
    old_path = path == nullptr ? "" : path;
    setenv("PATH", (alone ? tools.path : tools.path + ":" + old_path).c_str(), 1);
  }
  ~stand_inst() { setenv("PATH", old_path.c_str(), 1); }
  stand_inst(const stand_inst &) = delete;
  stand_inst &operator=(const stand_inst &) = delete;

  temp_dirt tools;

private:
  std::string old_path;
};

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

// A command line refused before the run writes no file: neither an output
// that is the input or the predicate file, nor the file of -e of a command
// line that cannot start a run (no input, two inputs, an input that cannot
// be read, an option without its value or given twice, pictures without a
// graph to render), nor a file that the wrong command line takes for the
// log's name (here the input, -e's value when the log's name is forgotten).
TEST_F(OutputSafetyTest, ARefusedCommandLineWritesNothing)
{
  compile(dir, "prog.gb", coin);
  std::ofstream(dir / "p.txt") << "c\n";
  std::ofstream(dir / "run.log") << "an earlier log\n";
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
    {{"-v", "4", "-e", "prog.gb"}, "no marlcc binary input-file specified"},
    {{"-e", "run.log", "prog.gb", "prog.gb"}, "too many arguments"},
    {{"-e", "run.log", "missing.gb"}, "input-file cannot be read"},
    {{"-e", "run.log", "--predicates", "missing.txt", "prog.gb"}, "predicate-file cannot be read"},
    {{"-e", "run.log", "prog.gb", "-v"}, "option '-v' needs a value"},
    {{"-e", "run.log", "-v", "-b", "min", "prog.gb"}, "option '-v' needs a value"},
    {{"-e", "run.log", "-b", "min", "-b", "max", "prog.gb"}, "option '-b' is given more than once"},
    {{"-e", "run.log", "--game-output", "a.dot", "--game-output", "b.dot", "prog.gb"},
     "option '--game-output' is given more than once"},
    {{"-e", "run.log", "--png", "prog.gb"},
     "--png renders the files of --game-output, --lb-output and --ub-output, and none is given"},
  };
  for(const auto &c : cases)
  {
    run_resultt r = run_velmira(dir, c.arguments);
    EXPECT_EQ(r.status, 1) << c.error;
    EXPECT_EQ(r.err, std::string("error: ") + c.error + "\n");
    EXPECT_EQ(r.out, "") << c.error;
    EXPECT_EQ(read_file(dir / "prog.gb"), binary) << c.error;
    EXPECT_EQ(read_file(dir / "p.txt"), "c\n") << c.error;
    EXPECT_EQ(read_file(dir / "run.log"), "an earlier log\n") << c.error;
  }
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"p.txt", "prog.gb", "run.log"}));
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
// reported on standard error (at every verbosity, so that the status is
// explained; in the log of -e too), and the run goes on to its report and
// its other outputs; but it fails, with status 1.
TEST_F(OutputSafetyTest, OutputThatCannotBeOpenedFailsTheRun)
{
  compile(dir, "prog.gb", coin);
  std::filesystem::create_directory(dir / "folder");
  const struct
  {
    const char *option, *file;
  } cases[] = {
    {"--game-output", "folder"},        {"--lb-output", "missing/lb.dot"},
    {"--ub-output", "missing/ub.dot"},  {"--varex-output", "folder"},
    {"--cfg-final", "missing/cfg.dot"},
  };
  for(const auto &c : cases)
  {
    const std::string notice = "cannot open output file (" + std::string(c.file) + ")";
    run_resultt r = run_velmira(dir, {"-v", "4", c.option, c.file, "prog.gb"});
    EXPECT_EQ(r.status, 1) << c.option;
    EXPECT_EQ(r.err, "error: " + notice + "\n") << c.option;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.3,0.3]") << c.option;
    // the control-flow graph says so on standard output as well
    EXPECT_EQ(has_line(r.out, "Cannot open output file."), std::string(c.option) == "--cfg-final")
      << r.out;

    r = run_velmira(dir, {"-v", "4", "-e", "log.txt", c.option, c.file, "prog.gb"});
    EXPECT_EQ(r.status, 1) << c.option;
    EXPECT_EQ(r.err, "error: " + notice + "\n") << c.option;
    EXPECT_TRUE(has_line(read_file(dir / "log.txt"), "[1] \"" + notice + "\"")) << c.option;
  }
  std::filesystem::remove(dir / "log.txt");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  for(const char *verbosity : {"0", "1"})
  {
    run_resultt r = run_velmira(dir, {"-v", verbosity, "--game-output", "folder", "prog.gb"});
    EXPECT_EQ(r.status, 1) << verbosity;
    EXPECT_EQ(r.err, "error: cannot open output file (folder)\n") << verbosity;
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

// The experiment file, or standard output, on a device that refuses every
// write (as /dev/full): the lost report is an error, said on standard
// error, and the device stays. As root, whom nothing stops from removing
// /dev/full, the device is one of its own in the test's directory.
TEST_F(OutputSafetyTest, AReportThatCannotBeWrittenFailsTheRun)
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

  // standard output on the device, or in a file at its size limit
  const std::string command = "cd " + shell_quote(dir.path) + " && " + shell_quote(VELMIRA_EXE) +
    " prog.gb </dev/null >" + shell_quote(device) + " 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(read_file(dir / "err.txt"), "error: failed to write standard output\n");
  limited_runt limited =
    run_with_file_size_limit(dir.path, VELMIRA_EXE, {"prog.gb"}, 100, (dir / "out.txt"));
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "error: failed to write standard output\n");
}

// Two outputs that would write one file (the names derived from them
// included: pictures, numbered files, transition lists) are refused before
// anything is written.
TEST_F(OutputSafetyTest, TwoOutputsOfOneFileAreRefused)
{
  compile(dir, "prog.gb", refined_coin);
  for(const char *name : {"r.log", "x.dot", "g.png", "g.dot", "prog.gb.2.tra", "g.2.dot"})
    std::ofstream(dir / name) << "earlier\n";
  // links to files that do not exist yet: a write through one makes its
  // file, so it names that file (through a chain, a folder and "..")
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink("new.dot", dir / "y.dot");
  std::filesystem::create_symlink("y.dot", dir / "z.dot");
  std::filesystem::create_symlink(dir / "sub/../new.png", dir / "w.dot");
  // numbered names that are links: to another output, into their family
  std::filesystem::create_symlink("x.dot", dir / "c.1.dot");
  std::filesystem::create_symlink("c.5.dot", dir / "c.2.dot");
  const std::vector<std::string> before = dir.files();
  const struct
  {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
    {{"-e", "r.log", "--game-output", "r.log"},
     "the file of --game-output 'r.log' and the file of -e 'r.log'"},
    {{"--game-output", "x.dot", "--lb-output", "./x.dot"},
     "the file of --game-output 'x.dot' and the file of --lb-output './x.dot'"},
    {{"-e", "g.png", "--game-output", "g.dot", "--png"},
     "the png picture of the file of --game-output 'g.dot' and the file of -e 'g.png'"},
    {{"-e", "prog.gb.2.tra", "--ub-output", "u.dot"},
     "the file of -e 'prog.gb.2.tra' and the transition lists beside the input 'prog.gb'"},
    {{"--all", "--game-output", "g.dot", "--cfg-final", "g.2.dot"},
     "the numbered files of --game-output 'g.dot' (--all) and the file of --cfg-final 'g.2.dot'"},
    {{"--all", "--varex-output", "cfg.dot", "--cfg-output"},
     "the numbered files of --varex-output 'cfg.dot' (--all) and the dot files of "
     "--cfg-output (--all)"},
    // a picture in the place of its own graph
    {{"--lb-output", "l.png", "--png"},
     "the file of --lb-output 'l.png' and the png picture of the file of --lb-output 'l.png'"},
    {{"--all", "--game-output", "g.pdf", "--pdf"},
     "the file of --game-output 'g.pdf' and the pdf picture of the file of --game-output 'g.pdf'"},
    // through links to nothing
    {{"--game-output", "new.dot", "--lb-output", "y.dot"},
     "the file of --game-output 'new.dot' and the file of --lb-output 'y.dot'"},
    {{"--varex-output", "z.dot", "--cfg-final", "new.dot"},
     "the file of --varex-output 'z.dot' and the file of --cfg-final 'new.dot'"},
    {{"--ub-output", "new.dot", "--png", "--game-output", "w.dot"},
     "the file of --game-output 'w.dot' and the png picture of the file of --ub-output 'new.dot'"},
    {{"--all", "--varex-output", "c.dot", "--game-output", "x.dot"},
     "the file of --game-output 'x.dot' and the numbered files of --varex-output 'c.dot' (--all) "
     "through the link 'c.1.dot'"},
    {{"--all", "--varex-output", "c.dot"},
     "the numbered files of --varex-output 'c.dot' (--all) and the numbered files of "
     "--varex-output 'c.dot' (--all) through the link 'c.2.dot'"},
  };
  for(const auto &c : cases)
  {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("prog.gb");
    run_resultt r = run_velmira(dir, arguments);
    EXPECT_EQ(r.status, 1) << c.error;
    EXPECT_EQ(r.err, "error: " + c.error + " name one file\n");
    EXPECT_EQ(r.out, "") << c.error;
    EXPECT_EQ(dir.files(), before) << c.error;
    EXPECT_EQ(read_file(dir / "r.log"), "earlier\n");
    EXPECT_EQ(read_file(dir / "x.dot"), "earlier\n");
  }
  // outputs that differ are written; one through a link to nothing makes
  // the link's file, and the link stays
  run_resultt r = run_velmira(
    dir, {"-v", "4", "-e", "r.log", "--game-output", "x.dot", "--lb-output", "z.dot", "prog.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(report_value(read_file(dir / "r.log"), "maximum_bound"), "[0.5,0.5]");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "z.dot"));
  EXPECT_EQ(read_file(dir / "new.dot").rfind("digraph G {\n", 0), 0u);
  EXPECT_EQ(hidden_files(), std::vector<std::string>{});
}

// A game that the transition lists cannot hold (the choice of an int has
// 2^32 values) writes no game, strategy or picture file: the earlier ones
// stay byte for byte, and the run fails once its report is out.
TEST_F(OutputSafetyTest, AGameTooLargeToListKeepsTheEarlierFiles)
{
  // x is 0 for every choice but one, so the bound is the coin's 0.3
  compile(dir, "prog.gb",
          "void assert(_Bool); _Bool prob_coin(double); int nondet_int(void);\n"
          "int main(void){ int x = nondet_int(); _Bool c = prob_coin(0.3);"
          " if (x == 7) c = 0; assert(!c); return 0; }");
  const std::vector<std::string> earlier{"game.dot", "game.png", "lb.dot",
                                         "lb.png",   "ub.dot",   "ub.png"};
  for(const std::string &name : earlier)
    std::ofstream(dir / name) << "earlier " << name;
  run_resultt r = run_velmira(dir,
                              {"-v", "4", "--game-output", "game.dot", "--lb-output", "lb.dot",
                               "--ub-output", "ub.dot", "--png", "prog.gb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.3,0.3]") << r.out;
  for(const std::string &name : earlier)
    EXPECT_EQ(read_file(dir / name), "earlier " + name);
  for(const char *name : {"game.dot", "lb.dot", "ub.dot"})
    EXPECT_TRUE(has_line(
      r.err, "error: output file not written, the earlier one kept (" + std::string(name) + ")"))
      << r.err;
  EXPECT_EQ(hidden_files(), std::vector<std::string>{});
}

// The graph outputs print the program's instructions and predicates over
// its symbols, a struct's or union's members among them, on every program
// the verifier answers. Each program's first iteration does not converge
// (the assertion's predicate is not known where the coin is tossed), so
// --all writes the numbered files too. The bounds are the coins' biases.
// (The pointer's program tests w, whose value is not known, so that the
// first game does not start from the program's own state.)
TEST_F(OutputSafetyTest, GraphOutputsOfStructUnionAndPointerPrograms)
{
  const char *const head = "void assert(_Bool); _Bool prob_coin(double);\n";
  const struct
  {
    const char *name, *body, *bound;
  } programs[] = {
    {"struct",
     "struct s { int a; _Bool b; } v; int main(void){ if (prob_coin(0.25)) v.a = 1;"
     " else v.a = 2; assert(v.a != 1); return 0; }",
     "[0.25,0.25]"},
    {"union",
     "union u { int i; char c[4]; } w; int main(void){ if (prob_coin(0.5)) w.i = 1;"
     " else w.i = 2; assert(w.i != 1); return 0; }",
     "[0.5,0.5]"},
    {"pointer",
     "int x; int main(void){ int *p = &x; int w; if (prob_coin(0.75)) *p = 1;"
     " else if (w * w > 3) *p = 2; else *p = 2; assert(x != 1); return 0; }",
     "[0.75,0.75]"},
  };
  for(const auto &p : programs)
  {
    temp_dirt fresh;
    compile(fresh, "prog.gb", (std::string(head) + p.body).c_str());
    run_resultt r =
      run_velmira(fresh,
                  {"-v", "4", "--all", "--cfg-output", "--game-output", "g.dot", "--lb-output",
                   "l.dot", "--ub-output", "u.dot", "--cfg-final", "c.dot", "--full", "prog.gb"});
    EXPECT_EQ(r.status, 0) << p.name << ": " << r.err;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), p.bound) << p.name;
    for(const char *file : {"g.dot", "l.dot", "u.dot", "c.dot", "g.1.dot", "cfg.1.dot"})
      EXPECT_EQ(read_file(fresh / file).rfind("digraph G {\n", 0), 0u) << p.name << " " << file;
  }
}

// A transition list beside the input that cannot be written (a folder in
// its way) fails the run with a message on standard error; the game's own
// file, elsewhere, is written all the same.
TEST_F(OutputSafetyTest, ATransitionListThatCannotBeWrittenFailsTheRun)
{
  compile(dir, "prog.gb", coin);
  std::filesystem::create_directory(dir / "prog.gb.1.tra");
  run_resultt r = run_velmira(dir, {"-v", "4", "--game-output", "g.dot", "prog.gb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: failed to write transition file prog.gb.1.tra\n");
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.3,0.3]");
  EXPECT_EQ(read_file(dir / "g.dot").rfind("digraph G {\n", 0), 0u);
  EXPECT_EQ(hidden_files(), std::vector<std::string>{});
}

// A run ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT while it writes the
// file of -e removes the file's hidden temporary file, keeps the earlier
// file, and ends with the signal's number as status. The run waits at its
// pause (-i) on standard input, a pipe that nothing is written to, with
// the file of -e open.
TEST_F(OutputSafetyTest, ASignalRemovesTheTemporaryFileOfTheOutput)
{
  compile(dir, "prog.gb", refined_coin);
  std::ofstream(dir / "log.txt") << "earlier";
  for(int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
  {
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const std::string program = VELMIRA_EXE;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if(pid == 0)
    {
      const int null = open("/dev/null", O_WRONLY);
      if(null < 0 || chdir(dir.path.c_str()) != 0)
        _exit(126);
      dup2(input[0], 0);
      dup2(null, 1);
      dup2(null, 2);
      close(input[1]);
      execl(program.c_str(), program.c_str(), "-i", "1", "-e", "log.txt", "prog.gb",
            static_cast<char *>(nullptr));
      _exit(127);
    }
    close(input[0]);
    // the temporary file of the log is there once the run has started; the
    // pause is reached soon after
    bool started = false;
    for(int wait = 0; wait < 2000 && !started; wait++)
    {
      started = !hidden_files().empty();
      if(!started)
        usleep(10000);
    }
    EXPECT_TRUE(started) << sig;
    usleep(200000);
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(input[1]);
    ASSERT_TRUE(WIFEXITED(status)) << sig;
    EXPECT_EQ(WEXITSTATUS(status), sig);
    EXPECT_EQ(hidden_files(), std::vector<std::string>{}) << sig;
    EXPECT_EQ(read_file(dir / "log.txt"), "earlier") << sig;
  }
}

// A picture that dot does not make, however it fails (it exits with an
// error, it is killed, it writes nothing, there is no dot), is said on
// standard error and fails the run after its report; the graph is
// written and the earlier picture stays. dot here is a stand-in first on
// PATH.
TEST_F(OutputSafetyTest, AFailedRenderFailsTheRun)
{
  compile(dir, "prog.gb", coin);
  const struct
  {
    const char *what, *script, *failure;
  } cases[] = {
    {"an error", "cat >/dev/null\necho 'Error: <stdin>: syntax error' >&2\nexit 1\n",
     "dot exited with status 1"},
    {"killed", "kill -9 $$\n", "dot was ended by signal 9"},
    {"nothing written", "cat >/dev/null\n", "dot wrote nothing"},
    {"missing", nullptr, "dot could not be started (No such file or directory)"},
  };
  for(const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> scripts;
    if(c.script)
      scripts.push_back({"dot", c.script});
    const stand_inst dot(scripts, c.script == nullptr);
    for(const char *format : {"png", "pdf"})
    {
      const std::string picture = std::string("g.") + format;
      std::ofstream(dir / picture) << "earlier";
      run_resultt r = run_velmira(
        dir, {"-v", "4", "--game-output", "g.dot", std::string("--") + format, "prog.gb"});
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.3,0.3]");
      EXPECT_TRUE(has_line(
        r.err, "error: picture not made, the earlier one kept (" + picture + "): " + c.failure))
        << r.err;
      EXPECT_EQ(read_file(dir / picture), "earlier");
      EXPECT_EQ(read_file(dir / "g.dot").rfind("digraph G {\n", 0), 0u);
      EXPECT_EQ(hidden_files(), std::vector<std::string>{});
    }
  }
  // the real dot makes the picture, and the run succeeds
  run_resultt r = run_velmira(dir, {"-v", "0", "--game-output", "g.dot", "--png", "prog.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir / "g.png").substr(1, 3), "PNG");
}

// A signal that ends a run while dot renders (sent to velmira alone, or
// to its process group as Ctrl-C sends it) ends dot too, removes the
// picture's temporary file, keeps the earlier picture, and the run ends
// with the signal's number. The stand-in dot keeps its number and waits.
TEST_F(OutputSafetyTest, ASignalDuringARenderEndsTheRenderer)
{
  compile(dir, "prog.gb", coin);
  const stand_inst dot(std::vector<std::pair<std::string, std::string>>{
    {"dot", "echo $$ > dot.pid\nexec sleep 60\n"}});
  const std::string program = VELMIRA_EXE;
  const struct
  {
    int sig;
    bool group;
  } cases[] = {
    {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGQUIT, false}, {SIGINT, true}};
  for(const auto &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.sig) + (c.group ? " to the group" : ""));
    std::ofstream(dir / "g.png") << "earlier";
    std::filesystem::remove(dir / "dot.pid");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if(pid == 0)
    {
      const int null = open("/dev/null", O_RDWR);
      if(null < 0 || chdir(dir.path.c_str()) != 0 || (c.group && setpgid(0, 0) != 0))
        _exit(126);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execl(program.c_str(), program.c_str(), "--game-output", "g.dot", "--png", "prog.gb",
            static_cast<char *>(nullptr));
      _exit(127);
    }
    pid_t renderer = 0;
    for(int wait = 0; wait < 3000 && renderer == 0; wait++)
    {
      std::ifstream(dir / "dot.pid") >> renderer;
      if(renderer == 0)
        usleep(10000);
    }
    ASSERT_NE(renderer, 0);
    if(c.group)
      killpg(pid, c.sig);
    else
      kill(pid, c.sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // the renderer is gone (and was waited for), not left to finish
    const bool renderer_left = kill(renderer, 0) == 0;
    if(renderer_left)
      kill(renderer, SIGKILL);
    EXPECT_FALSE(renderer_left);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.sig);
    EXPECT_EQ(read_file(dir / "g.png"), "earlier");
    EXPECT_EQ(hidden_files(), std::vector<std::string>{});
  }
}

// A predicate file that is no regular file (a device that never ends, a
// folder) or that is larger than 16 MB is refused before it is read.
TEST_F(OutputSafetyTest, APredicateFileThatIsNoTextFileIsRefused)
{
  compile(dir, "prog.gb", coin);
  std::filesystem::create_directory(dir / "folder");
  {
    // a sparse file one byte longer than the limit
    std::ofstream big(dir / "big.txt");
  }
  std::filesystem::resize_file(dir / "big.txt", (std::uintmax_t(16) << 20) + 1);
  const struct
  {
    std::string file;
    std::string error;
  } cases[] = {
    {"/dev/zero", "'/dev/zero' is not a regular file"},
    {"folder", "'folder' is not a regular file"},
    {"big.txt", "'big.txt' is larger than 16 MB"},
  };
  for(const auto &c : cases)
  {
    run_resultt r = run_velmira(dir, {"-v", "0", "--predicates", c.file, "prog.gb"});
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_EQ(r.err, "error: predicate-file cannot be read: " + c.error + "\n");
  }
}

} // namespace
