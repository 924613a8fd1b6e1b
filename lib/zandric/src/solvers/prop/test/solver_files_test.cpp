/*
 * Checks the life of the query and answer files that solver_filest manages: unique names,
 * owner-only permissions, removal with the object, and the state left when no file can be created.
 * It also runs shell commands through run_command, both to write into an answer file and to read
 * back an exit status. The files are created relative to the current directory, which must
 * therefore be writable.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <util/i2string.h>

#include <solvers/prop/solver_files.h>

namespace
{

bool exists(const std::string &name)
{
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

// Gives the nine permission bits, or 0 when the file cannot be examined.
unsigned mode_of(const std::string &name)
{
  struct stat st;
  if(stat(name.c_str(), &st) != 0)
    return 0;
  return st.st_mode & 0777;
}

const std::string pid = i2string(static_cast<long>(getpid()));

TEST(solver_files, private_files_of_their_own_removed_at_the_end)
{
  std::string q1, a1, q2, a2;
  {
    solver_filest first("sf_out_", "sf_result_");
    // The same prefixes while first is still alive: the taken name forces the suffix "_1".
    solver_filest second("sf_out_", "sf_result_");
    q1 = first.query_file_name;
    q2 = second.query_file_name;
    EXPECT_EQ(q1, "sf_out_" + pid + ".tmp");
    EXPECT_EQ(q2, "sf_out_" + pid + "_1.tmp");
    EXPECT_TRUE(first.answer_file_name.empty());

    first.query_stream << "query\n";
    first.close_query();
    ASSERT_TRUE(first.make_answer_file());
    a1 = first.answer_file_name;
    EXPECT_EQ(a1, "sf_result_" + pid + ".tmp");
    // a second call keeps the name
    ASSERT_TRUE(first.make_answer_file());
    EXPECT_EQ(first.answer_file_name, a1);
    ASSERT_TRUE(second.make_answer_file());
    a2 = second.answer_file_name;
    EXPECT_NE(a1, a2);

    EXPECT_EQ(mode_of(q1), 0600u);
    EXPECT_EQ(mode_of(a1), 0600u);
    std::ifstream in(q1);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "query");

    // the shell's ">" keeps the file and its mode
    EXPECT_EQ(solver_filest::run_command("echo hi > " + a1), 0);
    EXPECT_EQ(mode_of(a1), 0600u);
  }
  // Leaving the block destroyed both objects, and their files went with them.
  EXPECT_FALSE(exists(q1));
  EXPECT_FALSE(exists(a1));
  EXPECT_FALSE(exists(q2));
  EXPECT_FALSE(exists(a2));
}

TEST(solver_files, no_file_leaves_the_names_empty)
{
  solver_filest files("no_such_dir/sf_out_", "sf_result_");
  EXPECT_TRUE(files.query_file_name.empty());
  EXPECT_FALSE(files.query_stream.is_open());
  EXPECT_NE(files.error.find("no_such_dir/sf_out_"), std::string::npos);
  EXPECT_FALSE(files.make_answer_file());
  EXPECT_TRUE(files.answer_file_name.empty());
}

TEST(solver_files, run_command_gives_the_status)
{
  // The result is a raw wait status, not the exit code, so it has to be unpacked with the W
  // macros.
  int status = solver_filest::run_command("exit 3");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

} // namespace
