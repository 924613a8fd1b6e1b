// Reading a file whole, as tests compare what a program wrote.
#ifndef VELMIRA_TESTING_READ_FILE_H
#define VELMIRA_TESTING_READ_FILE_H

#include <fstream>
#include <iterator>
#include <string>

// the bytes of the file; empty when it cannot be read
inline std::string read_file(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif
