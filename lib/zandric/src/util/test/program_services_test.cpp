/*
 * Exercises the services a command-line program leans on: time output, line reading, escaping,
 * temporary files, shell quoting, option handling and signals. Several tests act on the real
 * system: they make files below /tmp, run a shell and fork children, so they clean up after
 * themselves and judge the children by exit status. The tests share no state, apart from the
 * program object that run_program keeps between calls.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <util/meta_string.h>
#include <util/parseoptions.h>
#include <util/shell_command.h>
#include <util/signal_catcher.h>
#include <util/str_getline.h>
#include <util/tempfile.h>
#include <util/time_stopping.h>

TEST(time_stopping, text_in_seconds)
{
  // Times are in milliseconds. The stream's usual six significant digits apply, so 1234567 loses
  // its last digits and shows as 1234.57.
  const std::pair<fine_timet, const char *> cases[] = {
    {1234, "1.234"},
    {1500, "1.5"},
    {0, "0"},
    {1234567, "1234.57"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(time2string(c.first), c.second);

  std::ostringstream out;
  // The precision set by the caller is respected: 1.234 is cut to two digits.
  out.precision(2);
  output_time(1234, out);
  EXPECT_EQ(out.str(), "1.2");

  fine_timet a = current_time();
  EXPECT_GT(a, 1000000000000ull); // after 2001
  EXPECT_LE(a, current_time());
}

TEST(str_getline, lines)
{
  std::istringstream in("ab\r\ncd\n" + std::string(10000, 'z') + "\nlast");
  std::string line;
  ASSERT_TRUE(str_getline(in, line));
  EXPECT_EQ(line, "ab");
  ASSERT_TRUE(str_getline(in, line));
  EXPECT_EQ(line, "cd");
  ASSERT_TRUE(str_getline(in, line));
  EXPECT_EQ(line, std::string(10000, 'z'));
  // the last line is stored, but the stream has failed
  EXPECT_FALSE(str_getline(in, line));
  EXPECT_EQ(line, "last");
  // A read at the end of the input still empties the string, so the previous line does not linger.
  EXPECT_FALSE(str_getline(in, line));
  EXPECT_EQ(line, "");

  std::ostringstream out;
  out << "x" << 1;
  std::string s;
  strstream2string(out, s);
  EXPECT_EQ(s, "x1");
}

TEST(meta_string, escapes)
{
  const std::pair<char, const char *> in_string[] = {
    {'\0', "\\0"}, {'\a', "\\a"},     {'\t', "\\t"},     {'\n', "\\n"},
    {'\r', "\\r"}, {'"', "\\\""},     {'\'', "'"},       {'\\', "\\\\"},
    {'q', "q"},    {'\x7f', "\\177"}, {'\xe9', "\\351"}, {'\x01', "\\001"},
  };
  for(const auto &c : in_string)
  {
    // The leading character shows that MetaChar appends to the string and does not overwrite it.
    std::string out = "<";
    MetaChar(out, c.first, true);
    // The code is printed as a number because several of these characters are not printable.
    EXPECT_EQ(out, std::string("<") + c.second) << int(c.first);
  }

  // The last argument tells which quotes surround the text: with false it is the single quote that
  // needs a backslash, and the double quote stays bare.
  std::string single;
  MetaChar(single, '\'', false);
  MetaChar(single, '"', false);
  EXPECT_EQ(single, "\\'\"");

  std::string s = "s=";
  MetaString(s, "say \"it's\"");
  EXPECT_EQ(s, "s=say \\\"it's\\\"");
}

TEST(tempfile, private_new_files)
{
  char cwd_template[] = "/tmp/zandric_tempfile_test_XXXXXX";
  std::string dir = get_temporary_directory(cwd_template);
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The name is returned and the caller's template keeps its X characters; filling it in place
  // would make the two equal.
  EXPECT_NE(dir, cwd_template);

  const std::string prefix = dir + "/sat_";
  const std::string pid = std::to_string(getpid());

  std::string first = get_temporary_file(prefix, ".cnf");
  // The process id makes up the name, and a counter is added only once that name is taken.
  EXPECT_EQ(first, prefix + pid + ".cnf");
  std::string second = get_temporary_file(prefix, ".cnf");
  EXPECT_EQ(second, prefix + pid + "_1.cnf");

  for(const std::string &name : {first, second})
  {
    // lstat does not follow links, so a link to a regular file would fail the next check.
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }

  // a planted link at the predictable name is never followed
  const std::string trap = dir + "/trap_" + pid + ".tmp";
  // The target does not exist, so opening the link for writing would create it; its absence
  // further down proves that the link was not used.
  const std::string target = dir + "/target";
  ASSERT_EQ(symlink(target.c_str(), trap.c_str()), 0);
  std::string safe = get_temporary_file(dir + "/trap_", ".tmp");
  EXPECT_NE(safe, trap);
  EXPECT_NE(lstat(target.c_str(), &st), 0);

  EXPECT_THROW(get_temporary_file(dir + "/missing/x_", ".tmp"), std::runtime_error);
  // a NUL would cut the name: nothing is made
  EXPECT_THROW(get_temporary_file(dir + std::string("/cut\0_", 6), ".tmp"), std::runtime_error);
  // The explicit length keeps the NUL and what follows it; built from the bare literal, the string
  // would end at .t.
  EXPECT_THROW(get_temporary_file(dir + "/cut_", std::string(".t\0mp", 5)), std::runtime_error);
  EXPECT_NE(lstat((dir + "/cut").c_str(), &st), 0);
  EXPECT_NE(lstat((dir + "/cut_" + pid + ".t").c_str(), &st), 0);

  // The files go first, since rmdir removes only an empty directory.
  for(const std::string &name : {first, second, trap, safe})
    std::remove(name.c_str());
  rmdir(dir.c_str());

  EXPECT_THROW(get_temporary_directory("/tmp/no_x_at_the_end"), const char *);
  EXPECT_THROW(get_temporary_directory("/nonexistent_dir_for_test/XXXXXX"), const char *);
  // a template longer than 1000 characters is handled, not overrun
  EXPECT_THROW(get_temporary_directory("/tmp/" + std::string(2000, 'a') + "XXXXXX"), const char *);
}

// A quote in an argument reaches the command as text, not as syntax.
TEST(shell_command, quoting)
{
  EXPECT_EQ(shell_quote("a b"), "'a b'");
  // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped quote
  // is added, and the quotes are opened again.
  EXPECT_EQ(shell_quote("it's;$(x)"), "'it'\\''s;$(x)'");

  char dir_template[] = "/tmp/zandric_shell_quote_test_XXXXXX";
  const std::string dir = get_temporary_directory(dir_template);
  const std::string out = dir + "/out 'x'";
  ASSERT_EQ(
    run_shell_command("echo " + shell_quote("x'; rm -f y $HOME") + " > " + shell_quote(out)), 0);
  std::ifstream in(out);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "x'; rm -f y $HOME");
  std::remove(out.c_str());
  // This succeeds only if the command left no other file in the directory.
  EXPECT_EQ(rmdir(dir.c_str()), 0);
}

namespace
{

// Counts the calls made by main. The result 5 of execute differs from 0 for help and 64 for a
// usage error, so the exit code shows which path ran.
class programt: public parseoptions_baset
{
public:
  programt(int argc, const char **argv): parseoptions_baset("(bound):x", argc, argv) { }
  int helped = 0, executed = 0;
  void help() override { helped++; }
  int execute() override
  {
    executed++;
    return 5;
  }
};

// The object outlives the call so that a test can look at its counters and options; the pointer
// given through keep is valid only until the next call, which deletes it.
int run_program(std::vector<const char *> args, programt **keep = nullptr)
{
  args.insert(args.begin(), "prog");
  static programt *last = nullptr;
  delete last;
  last = new programt(static_cast<int>(args.size()), args.data());
  if(keep)
    *keep = last;
  return last->main();
}

} // namespace

TEST(parseoptions, main)
{
  programt *p;
  std::ostringstream err;
  // cerr must get its own buffer back before err goes out of scope, or later output would go to a
  // destroyed buffer.
  std::streambuf *old_err = std::cerr.rdbuf(err.rdbuf());
  EXPECT_EQ(run_program({"--bound"}, &p), 64);
  std::cerr.rdbuf(old_err);
  EXPECT_EQ(err.str(), "Usage error!\n\n");
  EXPECT_EQ(p->helped, 1);
  EXPECT_EQ(p->executed, 0);

  for(const char *h : {"-h", "-?", "--help"})
  {
    EXPECT_EQ(run_program({h}, &p), 0);
    EXPECT_EQ(p->helped, 1);
    EXPECT_EQ(p->executed, 0);
  }

  EXPECT_EQ(run_program({"-b", "1", "-x", "file"}, &p), 5);
  EXPECT_EQ(p->executed, 1);
  EXPECT_STREQ(p->cmdline.getval('b'), "1");

  EXPECT_THROW(run_program({"--nope"}), std::runtime_error);
}

TEST(signal_catcher, exits_with_the_signal_number)
{
  // The catcher ends the process, so it is installed in a child.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if(child == 0)
  {
    // lead a group of its own, as a program started from a shell does
    setpgid(0, 0);
    install_signal_catcher();
    raise(SIGTERM);
    // Reached only if the catcher returns; 99 then fails the comparison with SIGTERM.
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Without a handler the signal itself would kill the child, and this would be false.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), SIGTERM);

  // a process that does not lead its group only exits
  child = fork();
  ASSERT_GE(child, 0);
  if(child == 0)
  {
    // This child stays in the group of the test, so a signal sent to the whole group would hit the
    // test as well.
    install_signal_catcher();
    raise(SIGTERM);
    _exit(99);
  }
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), SIGTERM);
}
