// What a piece of code writes to the standard streams or to a C stream.
#ifndef VELMIRA_TESTING_CAPTURE_H
#define VELMIRA_TESTING_CAPTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

// Swaps the buffers of std::cout and std::cerr for string streams while it
// lives.
class capture_stdiot
{
public:
  capture_stdiot(): old_out(std::cout.rdbuf(out.rdbuf())), old_err(std::cerr.rdbuf(err.rdbuf())) { }

  ~capture_stdiot()
  {
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);
  }

  std::ostringstream out, err;

private:
  std::streambuf *old_out, *old_err;
};

// Everything `fn` writes to the C library's standard output.
inline std::string capture_stdout(const std::function<void()> &fn)
{
  fflush(stdout);
  ::testing::internal::CaptureStdout();
  fn();
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// Everything `fn` writes to the C stream that `stream` holds (a FILE *
// variable or field, such as a library's output stream), which points to a
// temporary file meanwhile.
inline std::string capture_file(FILE *&stream, const std::function<void()> &fn)
{
  FILE *tmp = tmpfile();
  if(tmp == nullptr)
  {
    ADD_FAILURE() << "no temporary file";
    return "";
  }
  FILE *old = stream;
  stream = tmp;
  fn();
  stream = old;
  fflush(tmp);
  rewind(tmp);
  std::string s;
  int c;
  while((c = fgetc(tmp)) != EOF)
    s += char(c);
  fclose(tmp);
  return s;
}

#endif
