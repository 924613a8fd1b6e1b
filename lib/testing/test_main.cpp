// The main of a folder's test executable. All test sources of a folder are
// linked into one executable, and each source is one CTest test that runs
// that executable with --test-source=<file>: only the tests that the file
// defines run (gtest records the file of every TEST macro). A
// --gtest_filter given as well narrows them further. Without
// --test-source every test of the folder runs, as under gtest's own main.
// A run whose every selected test skipped itself (a tool, a device or a
// privilege it needs is missing) ends with status 77, which CTest reports
// as skipped (each test's SKIP_RETURN_CODE, cmake/Velmira.cmake), not as
// passed.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace
{

// gtest's filter syntax: positive patterns separated by ':', then
// optionally '-' and negative ones; '*' matches any string, '?' one
// character.
bool matches_pattern(const char *pattern, const char *name)
{
  if(*pattern == '\0')
    return *name == '\0';
  if(*pattern == '*')
    return matches_pattern(pattern + 1, name) ||
      (*name != '\0' && matches_pattern(pattern, name + 1));
  if(*name == '\0')
    return false;
  return (*pattern == '?' || *pattern == *name) && matches_pattern(pattern + 1, name + 1);
}

bool matches_any(const std::string &patterns, const std::string &name)
{
  std::size_t start = 0;
  while(start <= patterns.size())
  {
    std::size_t end = patterns.find(':', start);
    if(end == std::string::npos)
      end = patterns.size();
    if(end > start && matches_pattern(patterns.substr(start, end - start).c_str(), name.c_str()))
      return true;
    start = end + 1;
  }
  return false;
}

bool matches_filter(const std::string &filter, const std::string &name)
{
  const std::size_t dash = filter.find('-');
  const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
  return (positive.empty() || matches_any(positive, name)) && !matches_any(negative, name);
}

// the file name of a path
std::string base_name(const std::string &path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// status 77 in place of 0 when every test that ran skipped itself
int skipped_or(int status)
{
  const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
  if(status == 0 && unit.test_to_run_count() > 0 &&
     unit.skipped_test_count() == unit.test_to_run_count())
    return 77;
  return status;
}

} // namespace

int main(int argc, char **argv)
{
  testing::InitGoogleTest(&argc, argv);
  std::string source;
  const char *const flag = "--test-source=";
  for(int i = 1; i < argc; i++)
  {
    if(std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
      source = argv[i] + std::strlen(flag);
    else
    {
      std::cerr << "unknown argument " << argv[i] << '\n';
      return 2;
    }
  }
  if(source.empty())
    return skipped_or(RUN_ALL_TESTS());

  // the tests of the source, by their full names; a name that another
  // source defines too would run with both
  const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
  std::map<std::string, std::vector<std::string>> files_of;
  for(int i = 0; i < unit.total_test_suite_count(); i++)
  {
    const testing::TestSuite &suite = *unit.GetTestSuite(i);
    for(int j = 0; j < suite.total_test_count(); j++)
    {
      const testing::TestInfo &test = *suite.GetTestInfo(j);
      files_of[std::string(suite.name()) + "." + test.name()].push_back(base_name(test.file()));
    }
  }
  const std::string given = GTEST_FLAG_GET(filter);
  std::string filter;
  for(const auto &[name, files] : files_of)
  {
    bool here = false, elsewhere = false;
    for(const std::string &file : files)
      (file == source ? here : elsewhere) = true;
    if(!here)
      continue;
    if(elsewhere)
    {
      std::cerr << "test " << name << " is defined in " << source << " and in another source\n";
      return 2;
    }
    if(matches_filter(given, name))
      filter += (filter.empty() ? "" : ":") + name;
  }
  if(filter.empty())
  {
    std::cerr << "no test of " << source << " is selected\n";
    return 2;
  }
  GTEST_FLAG_SET(filter, filter);
  return skipped_or(RUN_ALL_TESTS());
}
