// A private directory for the files of one test; read_file (lib/testing) reads one whole.
#ifndef VELMIRA_VELMIRA_TEST_TEMP_DIR_H
#define VELMIRA_VELMIRA_TEST_TEMP_DIR_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <testing/read_file.h>

// A fresh directory for the files of one test, removed afterwards.
class temp_dirt
{
public:
  temp_dirt()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmira-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if(mkdtemp(buffer.data()) == nullptr)
      ADD_FAILURE() << "no temporary directory";
    path = buffer.data();
  }

  ~temp_dirt() { std::filesystem::remove_all(path); }

  std::string operator/(const std::string &name) const { return path + "/" + name; }

  // the names of the files in the directory
  std::vector<std::string> files() const
  {
    std::vector<std::string> names;
    for(const auto &e : std::filesystem::directory_iterator(path))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string path;
};

#endif
