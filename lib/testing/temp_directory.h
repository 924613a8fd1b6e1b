// A temporary directory private to this test process, made on first use and
// removed with everything in it when the process ends. Tests that write
// files by name put them here, so that test runs of several build folders
// at once never meet in the shared temporary directory.
#ifndef VELMIRA_TESTING_TEMP_DIRECTORY_H
#define VELMIRA_TESTING_TEMP_DIRECTORY_H

#include <filesystem>
#include <string>
#include <system_error>

#include <util/tempfile.h>

// the directory's name, ending in "/" as ::testing::TempDir() does
inline const std::string &test_temp_directory()
{
  struct ownedt
  {
    std::string name;
    ownedt()
    {
      name = get_temporary_directory(std::filesystem::temp_directory_path().string() +
                                     "/velmira_test_XXXXXX") +
        "/";
    }
    ~ownedt()
    {
      std::error_code ignored;
      std::filesystem::remove_all(name, ignored);
    }
  };
  static ownedt owned;
  return owned.name;
}

#endif
