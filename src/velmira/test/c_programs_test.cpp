// Whole runs on C programs as users write them (headers, arrays, pointers
// of other types into arrays, function pointers, static locals) whose exact
// probability of a failing assertion is known by enumerating the coins.
#include "program_fixture.h"
#include "run_output.h"

namespace
{

// The byte written through an unsigned char pointer into a char array is
// the one the index selects (as in memset's loop), not the first element.
const char *const byte_pointer = "#include <assert.h>\n"
                                 "_Bool prob_coin(double);\n"
                                 "char buf[2];\n"
                                 "int main(void){ unsigned char *q = (unsigned char *)buf;\n"
                                 "  q[prob_coin(0.5)] = 1; assert(buf[1] != 1); return 0; }\n";

// idx is 2 with 0.5 * 0.75.
const char *const table_index =
  "#include <assert.h>\n"
  "_Bool prob_coin(double);\n"
  "int tab[4] = {10, 20, 30, 40};\n"
  "int main(void){\n"
  "  int idx = (prob_coin(0.5) ? 2 : 0) + (prob_coin(0.25) ? 1 : 0);\n"
  "  assert(tab[idx] != 30); return 0; }\n";

// dbl is called with 0.7.
const char *const function_pointer = "#include <assert.h>\n"
                                     "_Bool prob_coin(double);\n"
                                     "static int inc(int x) { return x + 1; }\n"
                                     "static int dbl(int x) { return x * 2; }\n"
                                     "int main(void){ int (*f)(int) = prob_coin(0.3) ? inc : dbl;\n"
                                     "  assert(f(5) == 6); return 0; }\n";

class CProgramsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(CProgramsTest, ExactBounds)
{
  const struct
  {
    const char *program, *bound;
  } cases[] = {
    {byte_pointer, "[0.5,0.5]"},
    {table_index, "[0.375,0.375]"},
    {function_pointer, "[0.7,0.7]"},
  };
  for(const auto &c : cases)
  {
    compile(dir, "prog.gb", c.program);
    run_resultt r = run_velmira(dir, {"prog.gb"});
    EXPECT_EQ(r.status, 0) << c.program << r.err;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), c.bound) << c.program << r.out;
  }
}

// A recursive call is skipped, so the bounds are those of another program
// (here [1,1], where f(3) == 3 with 1/8): the report says so at level 4,
// and only for a program with such a call.
TEST_F(CProgramsTest, SkippedRecursionIsReported)
{
  const char *const recursive =
    "_Bool prob_flip(double); void assert(int);\n"
    "int f(int n) { if (n <= 0) return 0; if (prob_flip(0.5)) return 1 + f(n - 1);\n"
    "  return f(n - 1); }\n"
    "int main(void) { assert(f(3) != 3); return 0; }\n";
  const std::string line =
    "[end] warning: recursive calls were skipped; the bounds are those of the program without them";
  compile(dir, "prog.gb", recursive);
  run_resultt r = run_velmira(dir, {"-v", "4", "prog.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has_line(r.out, line)) << r.out;
  r = run_velmira(dir, {"-v", "3", "prog.gb"});
  EXPECT_FALSE(has_text(r.out, "[end] warning")) << r.out;

  compile(dir, "plain.gb", function_pointer);
  r = run_velmira(dir, {"-v", "4", "plain.gb"});
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.7,0.7]") << r.out;
  EXPECT_FALSE(has_text(r.out, "[end] warning")) << r.out;
}

// Program words related to a non-deterministic int: each such relation
// was a diagram of 2^32 nodes ("out of decision-diagram memory"). x < y
// is kept with probability 1/2 (y = x on heads), so the assertion fails
// with 1/2. The environment picks the second int so that y + n == 7 for
// every y in 0..10, and the coin then rescues with 0.3: 0.7. Knuth and
// Yao's die, whose end (never reached) returns a non-deterministic int,
// called twice: a + b == 7 for 6 of the 36 equally likely pairs, 1/6.
TEST_F(CProgramsTest, WordsAgainstANondeterministicInt)
{
  const struct
  {
    const char *program;
    std::vector<std::string> options;
    const char *bound;
  } cases[] = {
    {"_Bool prob_flip(double); int nondet_int(void); void assert(int);\n"
     "int main(void) { int x = nondet_int(); int y = nondet_int();\n"
     "  if (x < y) { if (prob_flip(0.5)) y = x; assert(x < y); } return 0; }\n",
     {"-A", "mtbdd"},
     "[0.5,0.5]"},
    {"_Bool prob_flip(double); int nondet_int(void); void assert(int);\n"
     "int main(void) { int y = nondet_int(); if (y < 0 || y > 10) return 0;\n"
     "  int z = y + nondet_int(); if (prob_flip(0.3)) z = 5; assert(z != 7); return 0; }\n",
     {},
     "[0.7,0.7]"},
    {"_Bool prob_flip(double); void assert(int);\n"
     "int die(void) { int s = 0;\n"
     "  while (1) { _Bool c = prob_flip(0.5);\n"
     "    if (s == 0) s = c ? 2 : 1; else if (s == 1) s = c ? 4 : 3;\n"
     "    else if (s == 2) s = c ? 6 : 5; else if (s == 3) { if (c) return 1; s = 1; }\n"
     "    else if (s == 4) return c ? 3 : 2; else if (s == 5) return c ? 5 : 4;\n"
     "    else { if (c) return 6; s = 2; } } }\n"
     "int main(void) { int a = die(); int b = die(); assert(a + b != 7); return 0; }\n",
     {},
     "[0.166666,0.166667]"},
  };
  for(const auto &c : cases)
  {
    compile(dir, "prog.gb", c.program);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("prog.gb");
    run_resultt r = run_velmira(dir, arguments);
    EXPECT_EQ(r.status, 0) << c.program << r.out << r.err;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), c.bound) << c.program << r.out;
  }
}
