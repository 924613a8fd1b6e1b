// The driver's checks of its command line, in the order it makes them,
// and the option values it keeps.
#include <gtest/gtest.h>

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

TEST(Options, AcceptedValues)
{
  drivert plain({"prog.gb"});
  velmira::velmirat &d = *plain.driver;
  EXPECT_EQ(d.verbosity, 8u);
  EXPECT_EQ(d.term_mode, 'm');
  EXPECT_FALSE(d.cmdline.isset('t'));
  EXPECT_EQ(d.bound, velmira::velmirat::MAX);
  EXPECT_EQ(d.engine, "sat");
  EXPECT_EQ(d.iteration, 0u);
  EXPECT_TRUE(velmira::velmirat::opt_mult);
  EXPECT_TRUE(velmira::velmirat::opt_perm);
  EXPECT_NE(d.dd_manager, nullptr);
  // the inserted option, and the input file as the only plain argument
  EXPECT_TRUE(d.cmdline.isset("no-path-slicing"));
  EXPECT_EQ(d.cmdline.args, std::vector<std::string>{"prog.gb"});

  struct caset
  {
    std::vector<std::string> arguments;
    char mode;
    unsigned number;
  } limits[] = {
    {{"-t", "5"}, 'm', 5}, {{"-t", "m5"}, 'm', 5}, {{"-ta3"}, 'a', 3}, {{"-t", "r7"}, 'r', 7}};
  for(const caset &c : limits)
  {
    drivert t(c.arguments);
    EXPECT_EQ(t.driver->term_mode, c.mode);
    EXPECT_EQ(t.driver->term_iteration, c.number);
  }

  drivert full({"-v",
                "10",
                "-b",
                "min",
                "-A",
                "mtbdd",
                "-i",
                "2",
                "-P",
                "trace",
                "-R",
                "lazy",
                "-C",
                "any",
                "-r",
                "3",
                "--cudd-memory",
                "1000",
                "--no-opt-mult",
                "--no-opt-perm",
                "--claim",
                "c::main.1",
                "--cost",
                "prog.gb"});
  EXPECT_EQ(full.driver->verbosity, 10u);
  EXPECT_EQ(full.driver->bound, velmira::velmirat::MIN);
  EXPECT_EQ(full.driver->engine, "mtbdd");
  EXPECT_EQ(full.driver->pause_iteration, 2u);
  EXPECT_FALSE(velmira::velmirat::opt_mult);
  EXPECT_FALSE(velmira::velmirat::opt_perm);
  // --claim takes a value although the option string also lists it bare
  EXPECT_STREQ(full.driver->cmdline.getval("claim"), "c::main.1");
  EXPECT_EQ(full.driver->cmdline.args, std::vector<std::string>{"prog.gb"});

  // a later driver without the flags sets them again
  drivert again({});
  EXPECT_TRUE(velmira::velmirat::opt_mult);
  EXPECT_TRUE(velmira::velmirat::opt_perm);

  // the help text's spelling of coarsest is accepted as well
  EXPECT_EQ(construction_error({"-C", "coarest"}), "");
  EXPECT_EQ(construction_error({"--no-pre"}), "");
  EXPECT_EQ(construction_error({"--cost"}), "");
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
  EXPECT_EQ(option_table_differences(readme, "### velmira options", velmira::velmira_options), "");
}
