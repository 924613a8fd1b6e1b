// The README's worked example as a user runs it: examples/retry.c compiled
// by marlcc and verified at the default verbosity prints the report that the
// README shows, line for line, except the seconds, which vary from run to
// run.
#include <string>
#include <vector>

#include "run_output.h"

namespace
{

// the report lines of the README's section `heading`, indented as code
// ("    [end] ..."), up to the next section
std::vector<std::string> readme_report(const std::string &readme, const std::string &heading)
{
  std::vector<std::string> lines;
  std::istringstream in(readme);
  bool inside = false;
  for(std::string line; std::getline(in, line);)
  {
    if(line == heading)
      inside = true;
    else if(inside && line.rfind("## ", 0) == 0)
      break;
    else if(inside && line.rfind("    [end] ", 0) == 0)
      lines.push_back(line.substr(4));
  }
  return lines;
}

// the lines without those of the seconds of a phase ("..._time: ")
std::vector<std::string> without_times(const std::vector<std::string> &lines)
{
  std::vector<std::string> kept;
  for(const std::string &line : lines)
    if(line.substr(0, line.find(": ")).find("_time") == std::string::npos)
      kept.push_back(line);
  return kept;
}

class ReadmeExampleTest: public velmira_run_testt
{
};

TEST_F(ReadmeExampleTest, RetryGivesTheReportTheReadmeShows)
{
  const std::string readme = read_file(VELMIRA_SOURCE_DIR "/README.md");
  const std::vector<std::string> shown = readme_report(readme, "## A worked example");
  // the bound of 0.1^3, the predicates and the times among them
  ASSERT_GT(shown.size(), 10u);
  EXPECT_EQ(shown.front(), "[end] maximum_bound: [0.000999999,0.001]");
  EXPECT_EQ(shown.back().rfind("[end] predicates: attempts == 0", 0), 0u);

  compile(dir, "retry.gb", read_file(VELMIRA_SOURCE_DIR "/examples/retry.c").c_str(), "retry.c");
  const run_resultt r = run_velmira(dir, {"retry.gb"});
  ASSERT_EQ(r.status, 0) << r.err;
  // the same lines in the same order, the times by their names only
  std::string shown_text;
  for(const std::string &line : shown)
    shown_text += line + "\n";
  EXPECT_EQ(report_keys(r.out), report_keys(shown_text)) << r.out;
  EXPECT_EQ(without_times(report_lines(r.out)), without_times(shown)) << r.out;
}

} // namespace
