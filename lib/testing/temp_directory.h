// A temporary directory private to this test process, made on first use and
// removed with everything in it when the process ends. Tests that write
// files by name put them here, so that test runs of several build folders
// at once never meet in the shared temporary directory.
#ifndef VELMIRA_TESTING_TEMP_DIRECTORY_H
#define VELMIRA_TESTING_TEMP_DIRECTORY_H

#include <string>

#include "fresh_directory.h"

// the directory's name, ending in "/" as ::testing::TempDir() does
inline const std::string &test_temp_directory()
{
  static fresh_directoryt owned;
  static const std::string name = owned.path + "/";
  return name;
}

#endif
