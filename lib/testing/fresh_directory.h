// A fresh directory for the files of one test object: each object makes its
// own, and removes it with everything in it when it ends. Optionally the
// object is also the working directory for its life, with a folder put first
// on PATH (for tests that run programs which write fixed file names into the
// working directory); both are restored when it ends.
#ifndef VELMIRA_TESTING_FRESH_DIRECTORY_H
#define VELMIRA_TESTING_FRESH_DIRECTORY_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <util/tempfile.h>

class fresh_directoryt
{
public:
  struct entert
  {
    // put first on PATH while the object lives; nothing when empty
    std::string path_first;
  };

  fresh_directoryt():
      path(get_temporary_directory(
        (std::filesystem::temp_directory_path() / "velmira-test-XXXXXX").string())),
      owner(getpid())
  {
  }

  // the directory is also the working directory while the object lives
  explicit fresh_directoryt(const entert &enter): fresh_directoryt()
  {
    old_directory = std::filesystem::current_path();
    std::filesystem::current_path(path);
    if(!enter.path_first.empty())
    {
      const char *old = getenv("PATH");
      old_path = old == nullptr ? std::string() : std::string(old);
      setenv("PATH", (enter.path_first + ":" + *old_path).c_str(), 1);
    }
  }

  ~fresh_directoryt()
  {
    if(old_path)
      setenv("PATH", old_path->c_str(), 1);
    std::error_code ignored;
    if(old_directory)
      std::filesystem::current_path(*old_directory, ignored);
    // only by the process that made it: a child forked while it lived (a
    // death test that ends by exit()) runs the destructors of statics too,
    // and would take the directory from the tests after it
    if(getpid() == owner)
      std::filesystem::remove_all(path, ignored);
  }

  fresh_directoryt(const fresh_directoryt &) = delete;
  fresh_directoryt &operator=(const fresh_directoryt &) = delete;

  std::string operator/(const std::string &name) const { return path + "/" + name; }

  // the names of the files in the directory, sorted
  std::vector<std::string> files() const
  {
    std::vector<std::string> names;
    for(const auto &e : std::filesystem::directory_iterator(path))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string path;

private:
  pid_t owner;
  std::optional<std::filesystem::path> old_directory;
  std::optional<std::string> old_path;
};

#endif
