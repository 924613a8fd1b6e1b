// Safe output files: a target is replaced whole, and only by a write that
// succeeded; links stay links, other files than regular ones are written
// in place, and no temporary file is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <util/safe_output.h>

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
