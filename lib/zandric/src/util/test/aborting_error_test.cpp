// The end of the run by an aborting error, in each of its forms.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include <util/aborting_error.h>

namespace
{

struct form_caset
{
  const char *name;
  std::function<int()> body;
  int status;
  std::string err;
};

TEST(aborting_error, every_form_ends_the_run_with_status_1)
{
  const form_caset cases[] = {
    {"C string", []() -> int { throw "irep id read twice."; }, 1, "error: irep id read twice.\n"},
    {"string", []() -> int { throw std::string("identifier x not found"); }, 1,
     "error: identifier x not found\n"},
    {"runtime_error", []() -> int { throw std::runtime_error("out of memory"); }, 1,
     "error: out of memory\n"},
    {"reported", []() -> int { throw 0; }, 1, ""},
    {"exhausted heap", []() -> int { throw std::bad_alloc(); }, 1, "error: out of memory\n"},
    {"other kind", []() -> int { throw 2.5; }, 1, "error: unexpected exception\n"},
    {"no error", [] { return 0; }, 0, ""},
    {"own status", [] { return 3; }, 3, ""},
  };
  for(const form_caset &c : cases)
  {
    std::ostringstream err;
    EXPECT_EQ(run_reporting_errors(c.body, err), c.status) << c.name;
    EXPECT_EQ(err.str(), c.err) << c.name;
  }
}

} // namespace
