// Safe output files: a target is replaced whole, and only by a write that
// succeeded; links stay links, other files than regular ones are written
// in place, and no temporary file is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <util/safe_output.h>
#include <util/signal_catcher.h>

#include <testing/temp_directory.h>

namespace
{

namespace fs = std::filesystem;

class safe_output_testt: public ::testing::Test
{
protected:
  std::string dir;

  void SetUp() override
  {
    dir =
      test_temp_directory() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::create_directories(dir);
  }

  static std::string read(const std::string &path)
  {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static void write(const std::string &path, const std::string &text)
  {
    std::ofstream(path, std::ios::binary) << text;
  }

  std::vector<std::string> files() const
  {
    std::vector<std::string> names;
    for(const auto &e : fs::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(safe_output_testt, SuccessReplacesTheWholeTargetAndKeepsItsPermissions)
{
  const std::string target = dir + "out.txt";
  write(target, std::string(1000, 'x'));
  fs::permissions(target, fs::perms(0640));

  safe_ofstreamt out(target);
  ASSERT_TRUE(out);
  out << "new";
  // nothing reaches the target before the commit
  EXPECT_EQ(read(target), std::string(1000, 'x'));
  EXPECT_EQ(files().size(), 2u);
  EXPECT_TRUE(out.commit());

  EXPECT_EQ(read(target), "new");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
  EXPECT_EQ(files(), std::vector<std::string>{"out.txt"});

  // a new name is made as well
  safe_ofstreamt fresh(dir + "fresh.txt");
  fresh << "a";
  EXPECT_TRUE(fresh.commit());
  EXPECT_EQ(read(dir + "fresh.txt"), "a");
}

TEST_F(safe_output_testt, AFailedOrAbandonedWriteLeavesTheTarget)
{
  const std::string target = dir + "out.txt";
  write(target, "earlier");
  {
    safe_ofstreamt out(target);
    out << "half";
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(out.commit());
    EXPECT_FALSE(out.commit());
  }
  {
    safe_ofstreamt out(target);
    out << "abandoned";
  }
  EXPECT_EQ(read(target), "earlier");
  EXPECT_EQ(files(), std::vector<std::string>{"out.txt"});

  // a folder that does not exist: nothing to write, nothing made
  safe_ofstreamt missing(dir + "missing/out.txt");
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.commit());
  EXPECT_EQ(files(), std::vector<std::string>{"out.txt"});
}

TEST_F(safe_output_testt, LinksStayLinksAndOtherFilesAreWrittenInPlace)
{
  write(dir + "file.txt", "earlier");
  fs::create_symlink("file.txt", dir + "link.txt");
  safe_ofstreamt through(dir + "link.txt");
  through << "new";
  EXPECT_TRUE(through.commit());
  EXPECT_TRUE(fs::is_symlink(dir + "link.txt"));
  EXPECT_EQ(read(dir + "file.txt"), "new");
  EXPECT_EQ(files(), (std::vector<std::string>{"file.txt", "link.txt"}));

  safe_output_targett null_device("/dev/null");
  EXPECT_TRUE(null_device.direct());
  EXPECT_EQ(null_device.path(), "/dev/null");
  safe_ofstreamt out("/dev/null");
  out << "gone";
  EXPECT_TRUE(out.commit());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // a directory in the way is not written
  safe_ofstreamt folder(dir);
  EXPECT_FALSE(folder.commit());
  EXPECT_TRUE(fs::is_directory(dir));
}

// A file the writer may not write (root's, 0644) is not replaced by a rename
// either, even in a folder where it may make files. Checked as another user
// (a child process that gives up root; skipped when not root).
TEST_F(safe_output_testt, AFileOfAnotherUserIsNotReplaced)
{
  if(geteuid() != 0)
    GTEST_SKIP() << "needs root to run as another user";
  const std::string target = dir + "others.txt";
  write(target, "kept");
  fs::permissions(target, fs::perms(0644));
  // the other user reaches the folder, and may make files there
  fs::permissions(test_temp_directory(), fs::perms(0711));
  fs::permissions(dir, fs::perms(0777));

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if(pid == 0)
  {
    if(setgid(65534) != 0 || setuid(65534) != 0)
      _exit(2);
    safe_ofstreamt out(target);
    out << "replaced";
    _exit(out.commit() ? 1 : 0);
  }
  int status;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read(target), "kept");
  EXPECT_EQ(files(), std::vector<std::string>{"others.txt"});
}

// A link to nothing stays a link: the file it would make is written as
// any new file (to a temporary file beside it, in place once whole), and
// written_file names it, through a chain of links and relative folders too.
TEST_F(safe_output_testt, ALinkToNothingMakesItsFile)
{
  fs::create_directory(dir + "sub");
  fs::create_symlink("sub/../made.txt", dir + "link.txt");
  fs::create_symlink("link.txt", dir + "chain.txt");
  EXPECT_EQ(written_file(dir + "chain.txt"), fs::canonical(dir).string() + "/made.txt");
  EXPECT_EQ(written_file(dir + "sub/../new.txt"), fs::canonical(dir).string() + "/new.txt");

  safe_ofstreamt out(dir + "chain.txt");
  out << "made";
  ASSERT_EQ(files().size(), 4u);
  EXPECT_EQ(files().front().rfind(".made.txt.", 0), 0u) << files().front();
  EXPECT_TRUE(out.commit());
  EXPECT_TRUE(fs::is_symlink(dir + "chain.txt"));
  EXPECT_EQ(read(dir + "made.txt"), "made");

  // a loop of links is nothing to write
  fs::create_symlink("loop2.txt", dir + "loop1.txt");
  fs::create_symlink("loop1.txt", dir + "loop2.txt");
  safe_ofstreamt loop(dir + "loop1.txt");
  EXPECT_FALSE(loop);
  EXPECT_FALSE(loop.commit());
  EXPECT_TRUE(fs::is_symlink(dir + "loop1.txt"));
}

// The temporary file is written through the descriptor that made it: a
// link put in its place before the write (to a file of someone else's)
// sends nothing there, and the commit, which finds another file under the
// name, keeps the target and leaves what was put there alone.
TEST_F(safe_output_testt, ATemporaryFileReplacedByALinkIsNotFollowed)
{
  const std::string target = dir + "out.txt", victim = dir + "victim.txt";
  write(target, "earlier");
  write(victim, "victim's");
  safe_ofstreamt out(target);
  std::string temporary;
  for(const std::string &f : files())
    if(f[0] == '.')
      temporary = dir + f;
  ASSERT_FALSE(temporary.empty());
  fs::remove(temporary);
  fs::create_symlink(victim, temporary);
  out << "new";
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(read(victim), "victim's");
  EXPECT_EQ(read(target), "earlier");
  EXPECT_TRUE(fs::is_symlink(temporary));
}

TEST_F(safe_output_testt, SameFile)
{
  write(dir + "a", "a");
  write(dir + "b", "b");
  fs::create_symlink("a", dir + "l");
  EXPECT_TRUE(same_file(dir + "a", dir + "./a"));
  EXPECT_TRUE(same_file(dir + "l", dir + "a"));
  EXPECT_FALSE(same_file(dir + "a", dir + "b"));
  EXPECT_FALSE(same_file(dir + "a", dir + "missing"));
}

} // namespace

namespace
{

// A process ended by one of the signals that end a run, while it writes
// outputs, removes their temporary files (those committed stay in place),
// leaves the targets as they were, and exits with the signal's number.
TEST_F(safe_output_testt, ASignalRemovesTheTemporaryFiles)
{
  for(int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
  {
    const std::string a = dir + "a.txt", b = dir + "b.txt", done = dir + "done.txt";
    {
      std::ofstream(a) << "earlier a";
      std::ofstream(b) << "earlier b";
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if(child == 0)
    {
      install_signal_catcher();
      safe_ofstreamt written(done);
      written << "done";
      if(!written.commit())
        _exit(2);
      safe_ofstreamt first(a), second(b);
      first << "half of a";
      second << "half of b";
      first.flush();
      second.flush();
      raise(sig);
      _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << sig;
    EXPECT_EQ(WEXITSTATUS(status), sig);
    EXPECT_EQ(read(a), "earlier a");
    EXPECT_EQ(read(b), "earlier b");
    EXPECT_EQ(read(done), "done");
    EXPECT_EQ(files(), (std::vector<std::string>{"a.txt", "b.txt", "done.txt"})) << sig;
    fs::remove(done);
  }
}

}
