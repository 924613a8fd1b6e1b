// The end of the run by an aborting error, in each of its forms.
#include <gtest/gtest.h>

#include <cstddef>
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

// a recursion whose frames cannot be merged: each holds a buffer that the
// deeper calls see
std::size_t nest(std::size_t depth, volatile char *above)
{
  volatile char frame[64];
  frame[0] = above == nullptr ? 1 : above[0];
  if(depth == 0)
    return frame[0];
  return nest(depth - 1, frame) + frame[0];
}

// The work runs on a stack far larger than the usual 8 MB of the main
// thread: 1,000,000 nested calls of some 100 bytes each need about 100 MB.
TEST(aborting_error, the_body_has_a_deep_stack)
{
  std::ostringstream err;
  std::size_t sum = 0;
  EXPECT_EQ(run_reporting_errors(
              [&sum]
              {
                sum = nest(1000000, nullptr);
                return 0;
              },
              err),
            0);
  EXPECT_EQ(sum, 1000001u);
  EXPECT_EQ(err.str(), "");
}

} // namespace
