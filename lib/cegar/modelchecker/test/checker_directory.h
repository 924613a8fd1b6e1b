// For tests that run the model checkers' back ends: a fresh working
// directory while the object lives (the back ends exchange files under
// fixed names in the working directory), with the test checkers (built
// into CEGAR_TOOL_DIR) first on PATH.
#ifndef CEGAR_MODELCHECKER_TEST_CHECKER_DIRECTORY_H
#define CEGAR_MODELCHECKER_TEST_CHECKER_DIRECTORY_H

#include <string>

#include <testing/fresh_directory.h>
#include <testing/read_file.h>

class checker_directoryt: public fresh_directoryt
{
public:
  checker_directoryt(): fresh_directoryt(entert{CEGAR_TOOL_DIR}) { }

  // the text of a file of the directory
  static std::string contents(const std::string &file) { return read_file(file); }
};

#endif
