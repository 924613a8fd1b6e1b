// Test helpers that catch what messages and the standard streams get.
#ifndef ZANDRIC_UTIL_TEST_MESSAGE_CAPTURE_H
#define ZANDRIC_UTIL_TEST_MESSAGE_CAPTURE_H

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <util/message.h>

// swaps the buffers of std::cout and std::cerr for string streams
class capture_stdiot
{
public:
  capture_stdiot():
    old_out(std::cout.rdbuf(out.rdbuf())),
    old_err(std::cerr.rdbuf(err.rdbuf()))
  {
  }

  ~capture_stdiot()
  {
    std::cout.rdbuf(old_out);
    std::cerr.rdbuf(old_err);
  }

  std::ostringstream out, err;

private:
  std::streambuf *old_out, *old_err;
};

// keeps every message text, with the location put in front
class capture_handlert:public message_handlert
{
public:
  using message_handlert::print;
  void print(unsigned, const std::string &message) override
  {
    lines.push_back(message);
  }

  std::vector<std::string> lines;
};

#endif
