// For tests that run the model checkers' back ends: a fresh working
// directory while the object lives (the back ends exchange files under
// fixed names in the working directory), with the test checkers (built
// into CEGAR_TOOL_DIR) first on PATH.
#ifndef CEGAR_MODELCHECKER_TEST_CHECKER_DIRECTORY_H
#define CEGAR_MODELCHECKER_TEST_CHECKER_DIRECTORY_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

class checker_directoryt
{
public:
  checker_directoryt(): old(std::filesystem::current_path()), old_path(getenv("PATH"))
  {
    char name[] = "/tmp/cegar_checker_XXXXXX";
    dir = mkdtemp(name);
    std::filesystem::current_path(dir);
    setenv("PATH", (std::string(CEGAR_TOOL_DIR) + ":" + old_path).c_str(), 1);
  }

  ~checker_directoryt()
  {
    setenv("PATH", old_path.c_str(), 1);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }

  // the text of a file of the directory
  static std::string contents(const std::string &file)
  {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  const std::filesystem::path old;
  const std::string old_path;
  std::string dir;
};

#endif
