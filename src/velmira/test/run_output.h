// Reading what a run of velmira printed: its report lines, the values of
// report keys and other lines; and the fixture of the whole-run tests, a
// fresh directory per test with marlcc required.
#ifndef VELMIRA_VELMIRA_TEST_RUN_OUTPUT_H
#define VELMIRA_VELMIRA_TEST_RUN_OUTPUT_H

#include <sstream>
#include <string>
#include <vector>

#include "program_fixture.h"

// The report lines of text: the lines that begin with "[end] " (each
// begins a line, also after debugging output that left one unfinished on
// standard output).
inline std::vector<std::string> report_lines(const std::string &text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while(std::getline(in, line))
    if(line.rfind("[end] ", 0) == 0)
      lines.push_back(line);
  return lines;
}

// the names before ": " of the report lines
inline std::vector<std::string> report_keys(const std::string &text)
{
  std::vector<std::string> keys;
  for(const std::string &line : report_lines(text))
    keys.push_back(line.substr(6, line.find(": ") - 6));
  return keys;
}

// the value of the report line "[end] key: value", "<none>" without one
inline std::string report_value(const std::string &text, const std::string &key)
{
  for(const std::string &line : report_lines(text))
    if(line.rfind("[end] " + key + ": ", 0) == 0)
      return line.substr(key.size() + 8);
  return "<none>";
}

// the lines of text that contain `part`
inline std::vector<std::string> lines_with(const std::string &text, const std::string &part)
{
  std::vector<std::string> found;
  std::istringstream in(text);
  for(std::string line; std::getline(in, line);)
    if(line.find(part) != std::string::npos)
      found.push_back(line);
  return found;
}

// the text after `key` on the first line that contains it
inline std::string value_after(const std::string &text, const std::string &key)
{
  std::vector<std::string> found = lines_with(text, key);
  return found.empty() ? "<none>" : found.front().substr(found.front().find(key) + key.size());
}

// whether text holds the whole line `wanted`
inline bool has_line(const std::string &text, const std::string &wanted)
{
  std::istringstream in(text);
  for(std::string line; std::getline(in, line);)
    if(line == wanted)
      return true;
  return false;
}

inline bool has_text(const std::string &text, const std::string &wanted)
{
  return text.find(wanted) != std::string::npos;
}

class velmira_run_testt: public ::testing::Test
{
protected:
  temp_dirt dir;

  void SetUp() override { VELMIRA_REQUIRE_MARLCC(); }
};

#endif
