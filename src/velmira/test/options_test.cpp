// The driver's checks of its command line, in the order it makes them,
// and the option values it keeps.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <testing/option_table.h>
#include <testing/read_file.h>
#include <velmira/base/velmira.h>

#include "temp_dir.h"

namespace
{

// the message of the error that building the driver from `arguments`
// throws, "" when it is built
std::string construction_error(std::vector<std::string> arguments)
{
  arguments.insert(arguments.begin(), "velmira");
  std::vector<const char *> argv;
  for(const std::string &a : arguments)
    argv.push_back(a.c_str());
  try
  {
    velmira::velmirat driver(int(argv.size()), argv.data());
  }
  catch(const std::runtime_error &e)
  {
    return e.what();
  }
  return "";
}

struct drivert
{
  explicit drivert(std::vector<std::string> arguments): strings(std::move(arguments))
  {
    strings.insert(strings.begin(), "velmira");
    for(const std::string &a : strings)
      argv.push_back(a.c_str());
    driver = std::make_unique<velmira::velmirat>(int(argv.size()), argv.data());
  }

  std::vector<std::string> strings;
  std::vector<const char *> argv;
  std::unique_ptr<velmira::velmirat> driver;
};

}

TEST(Options, Refused)
{
  struct caset
  {
    std::vector<std::string> arguments;
    const char *message;
  } cases[] = {
    {{"-v", "11"}, "invalid argument for '-v'"},
    {{"-v", "8x"}, "invalid argument for '-v'"},
    {{"-v", "8 "}, "invalid argument for '-v'"},
    {{"-v", ""}, "invalid argument for '-v'"},
    {{"-v-1"}, "invalid argument for '-v'"},
    {{"-t", "x5"}, "invalid argument for '-t'"},
    {{"-t", "a"}, "invalid argument for '-t'"},
    {{"-t", ""}, "invalid argument for '-t'"},
    {{"-t-5"}, "invalid argument for '-t'"},
    {{"-i", "x"}, "invalid argument for '-i'"},
    {{"-b", "foo"}, "invalid argument for '-b'"},
    {{"-P", "foo"}, "invalid argument for '-P'"},
    {{"-A", "foo"}, "invalid argument for '-A'"},
    {{"-R", "foo"}, "invalid argument for '-R'"},
    {{"-C", "coarse"}, "invalid argument for '-C'"},
    {{"-r", "0"}, "invalid argument for '-r'"},
    {{"-r", "two"}, "invalid argument for '-r'"},
    {{"--cudd-memory", "12k"}, "invalid argument for '--cudd-memory'"},
    // a number is digits only: a sign or a blank in front may be a typing
    // error, and is not read past
    {{"-r", "+3"}, "invalid argument for '-r'"},
    {{"-r", " 3"}, "invalid argument for '-r'"},
    {{"-t", "r 7"}, "invalid argument for '-t'"},
    {{"-i", "\t2"}, "invalid argument for '-i'"},
    {{"--cudd-memory", "+400000"}, "invalid argument for '--cudd-memory'"},
    {{"--16", "--64"}, "only one of --16, --32 and --64 may be given"},
    {{"--32", "--16"}, "only one of --16, --32 and --64 may be given"},
    {{"--memory-limit", "1g"}, "invalid argument for '--memory-limit'"},
    {{"--memory-limit", "1.5"}, "invalid argument for '--memory-limit'"},
    {{"--no-pre", "--cost"}, "cannot combine \"--no-pre\" with \"--cost\""},
    {{"--bogus"}, "unknown option '--bogus'"},
    {{"-Z"}, "unknown option '-Z'"},
    // the checks run in order: only the first failing one is reported
    {{"-C", "foo", "-v", "11", "-b", "foo"}, "invalid argument for '-v'"},
    {{"-r", "0", "--no-pre", "--cost"}, "cannot combine \"--no-pre\" with \"--cost\""},
    // a value-taking option without its value, at the end or before
    // another option, and one given twice
    {{"-t"}, "option '-t' needs a value"},
    {{"--claim", "-v", "4"}, "option '--claim' needs a value"},
    {{"-v", "4", "-v", "4"}, "option '-v' is given more than once"},
    {{"--predicates", "a", "--predicates", "b"}, "option '--predicates' is given more than once"},
  };
  for(const caset &c : cases)
  {
    std::string shown;
    for(const std::string &a : c.arguments)
      shown += "[" + a + "]";
    EXPECT_EQ(construction_error(c.arguments), c.message) << shown;
  }
}

TEST(Options, Defaults)
{
  drivert plain({"prog.gb"});
  const velmira::velmira_optionst &o = plain.driver->options;
  typedef velmira::velmira_optionst optionst;
  EXPECT_EQ(o.verbosity, 8u);
  EXPECT_FALSE(o.stop_iteration);
  EXPECT_FALSE(o.pause_iteration);
  EXPECT_EQ(o.bound, optionst::MAX);
  EXPECT_EQ(o.engine, optionst::enginet::sat);
  EXPECT_EQ(o.reach, optionst::reacht::eager);
  EXPECT_EQ(o.refined_state, optionst::refined_statet::nearest);
  EXPECT_EQ(o.propagation, optionst::propagationt::predecessors);
  EXPECT_EQ(o.refinements, 1u);
  EXPECT_EQ(o.cudd_memory, 400000u);
  EXPECT_EQ(o.word_width, 32u);
  EXPECT_FALSE(o.no_opt_mult);
  EXPECT_FALSE(o.no_opt_perm);
  EXPECT_EQ(o.cegar.modelchecker, "cadence-smv");
  // the inserted option switches path slicing off
  EXPECT_FALSE(o.cegar.path_slicing);
  EXPECT_EQ(o.inputs, std::vector<std::string>{"prog.gb"});
  EXPECT_TRUE(o.without_effect.empty());
  // the limits the run applies
  EXPECT_EQ(o.limits.recursion_depth, 8u);
  EXPECT_EQ(o.limits.recursion_instructions, 4000u);
  EXPECT_EQ(o.limits.unroll.added_instructions, 4000u);
  EXPECT_EQ(plain.driver->iteration, 0u);
  EXPECT_NE(plain.driver->dd_manager, nullptr);
}

TEST(Options, AcceptedValues)
{
  typedef velmira::velmira_optionst optionst;
  typedef optionst::stop_pointt stop;
  struct stopt
  {
    std::vector<std::string> arguments;
    stop point;
    unsigned number;
  } limits[] = {{{"-t", "5"}, stop::game, 5},
                {{"-t", "m5"}, stop::game, 5},
                {{"-ta3"}, stop::abstraction, 3},
                {{"-t", "r7"}, stop::refinement, 7}};
  for(const stopt &c : limits)
  {
    drivert t(c.arguments);
    EXPECT_EQ(t.driver->options.stop_point, c.point) << c.arguments[1];
    EXPECT_EQ(t.driver->options.stop_iteration, c.number) << c.arguments[1];
  }

  // the words of each option of methods, each to its value
  struct wordt
  {
    std::vector<std::string> arguments;
    std::function<bool(const optionst &)> holds;
  } words[] = {
    {{"-b", "min"}, [](const optionst &o) { return o.bound == optionst::MIN; }},
    {{"-b", "max"}, [](const optionst &o) { return o.bound == optionst::MAX; }},
    {{"-A", "mtbdd"}, [](const optionst &o) { return o.engine == optionst::enginet::mtbdd; }},
    {{"-R", "lazy"}, [](const optionst &o) { return o.reach == optionst::reacht::lazy; }},
    {{"-R", "normal"}, [](const optionst &o) { return o.reach == optionst::reacht::normal; }},
    {{"-R", "eager"}, [](const optionst &o) { return o.reach == optionst::reacht::eager; }},
    {{"-C", "any"},
     [](const optionst &o) { return o.refined_state == optionst::refined_statet::any; }},
    // the help text's spelling of coarsest is accepted as well
    {{"-C", "coarest"},
     [](const optionst &o) { return o.refined_state == optionst::refined_statet::coarsest; }},
    {{"-C", "coarsest"},
     [](const optionst &o) { return o.refined_state == optionst::refined_statet::coarsest; }},
    {{"-P", "none"},
     [](const optionst &o) { return o.propagation == optionst::propagationt::none; }},
    {{"-P", "global"},
     [](const optionst &o) { return o.propagation == optionst::propagationt::global; }},
    {{"-P", "trace"},
     [](const optionst &o) { return o.propagation == optionst::propagationt::trace; }},
    {{"-r", "3"}, [](const optionst &o) { return o.refinements == 3; }},
    {{"-v", "10"}, [](const optionst &o) { return o.verbosity == 10; }},
    {{"-i", "2"}, [](const optionst &o) { return o.pause_iteration == 2u; }},
    {{"--cudd-memory", "1000"}, [](const optionst &o) { return o.cudd_memory == 1000; }},
    {{"--64"}, [](const optionst &o) { return o.word_width == 64; }},
    {{"--no-opt-mult", "--no-opt-perm"},
     [](const optionst &o) { return o.no_opt_mult && o.no_opt_perm; }},
    // --claim takes a value
    {{"--claim", "c::main.1"}, [](const optionst &o) { return o.claim == "c::main.1"; }},
    {{"--modelchecker", "spin", "--loop-detection"},
     [](const optionst &o) { return o.cegar.modelchecker == "spin" && o.cegar.loop_detection; }},
    {{"--no-pre"}, [](const optionst &o) { return o.no_pre && !o.cost; }},
    {{"--cost"}, [](const optionst &o) { return o.cost && !o.no_pre; }},
    // accepted, and named as having no effect
    {{"--show-claims", "-D", "X", "--qa-out", "f"},
     [](const optionst &o) {
       return o.without_effect == std::vector<std::string>{"-D", "--qa-out", "--show-claims"};
     }},
  };
  for(const wordt &w : words)
  {
    drivert d(w.arguments);
    EXPECT_TRUE(w.holds(d.driver->options)) << w.arguments[0];
  }
}

TEST(Options, ExperimentFile)
{
  temp_dirt dir;
  {
    std::ofstream old(dir / "log.txt");
    old << "old content\n";
  }
  // the file is made for a command line with an input that can be read
  std::ofstream(dir / "in.gb") << "input";
  {
    drivert d({"-e", dir / "log.txt", dir / "in.gb"});
    d.driver->message_handler.print(1, "a message");
  }
  // replaced whole
  EXPECT_EQ(read_file(dir / "log.txt"), "[0] a message\n");

  // A later check that fails leaves an earlier file as it was and makes
  // no new one.
  EXPECT_EQ(construction_error({"-e", dir / "log.txt", "-v", "11"}), "invalid argument for '-v'");
  EXPECT_EQ(read_file(dir / "log.txt"), "[0] a message\n");
  EXPECT_EQ(construction_error({"-e", dir / "second.txt", "-v", "11"}),
            "invalid argument for '-v'");
  EXPECT_EQ(construction_error({"-e", dir / "second.txt"}),
            "no marlcc binary input-file specified");
  EXPECT_FALSE(std::filesystem::exists(dir / "second.txt"));
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"in.gb", "log.txt"}));

  EXPECT_EQ(construction_error({"-e", dir / "missing-dir/log.txt", dir / "in.gb"}),
            "cannot open experiment file '" + (dir / "missing-dir/log.txt") + "'");
}

// The README's table of velmira's options names every option the command
// line takes (the parser's string lists some twice and takes names that
// nothing reads; the table has them all), and nothing else.
TEST(Options, ReadmeListsEveryOption)
{
  const std::string readme = read_file(VELMIRA_SOURCE_DIR "/README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_EQ(option_table_differences(readme, "### velmira options", velmira::velmira_options()),
            "");
}

// The README's table is the option table's: its rows, in its order, with
// its cells. (On a difference the expected table is printed whole, ready
// to take the place of the README's.)
TEST(Options, ReadmeTableIsTheOptionTable)
{
  auto cell = [](const std::string &text) { return text.empty() ? " |" : " " + text + " |"; };
  std::string expected = "| option | argument | default | meaning |\n|---|---|---|---|\n";
  for(const velmira::option_rowt &row : velmira::option_table())
  {
    std::string names;
    for(const std::string &name : velmira::typed_names(row))
      names += (names.empty() ? "`" : ", `") + name + "`";
    expected +=
      "|" + cell(names) + cell(row.argument) + cell(row.default_value) + cell(row.meaning) + "\n";
  }
  const std::string readme = read_file(VELMIRA_SOURCE_DIR "/README.md");
  const std::string heading = "### velmira options\n\n";
  const std::size_t start = readme.find(heading);
  ASSERT_NE(start, std::string::npos);
  const std::size_t begin = start + heading.size();
  const std::size_t end = readme.find("\n\n", begin);
  EXPECT_EQ(readme.substr(begin, end + 1 - begin), expected);
}

// The help text lists the options of the table that have a line in it,
// by part, and every option it lists is one of the parser's.
TEST(Options, HelpFromTheTable)
{
  const std::string help = velmira::help_text();
  const std::set<std::string> options = parser_option_names(velmira::velmira_options());
  std::istringstream lines(help);
  unsigned listed = 0;
  for(std::string line; std::getline(lines, line);)
  {
    std::istringstream words(line);
    std::string option;
    words >> option;
    if(option.compare(0, 1, "-") != 0)
      continue;
    listed++;
    EXPECT_EQ(options.count(option), 1u) << line;
  }
  EXPECT_EQ(listed, 26u);
  EXPECT_EQ(help.find("usage: velmira [options] <input-file>\n\nPROPERTY: \n"), 0u);
}
