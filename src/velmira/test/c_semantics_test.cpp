// Whole runs on small C programs whose answer C fixes: each program makes one
// assertion, and the bound is [1,1] when the assertion fails under C and
// [0,0] when it holds (checked against gcc's compiled programs).
#include "program_fixture.h"
#include "run_output.h"

namespace
{

struct bound_caset
{
  const char *program, *bound;
};

// Integer promotions: a short and an unsigned short both become int, so the
// comparisons are of -1 with 1 and of -128 with 1, -v is -1, and (v - 3) / 2
// is -2 / 2 = -1 (as unsigned int it would be 2147483647).
const bound_caset promotions[] = {
  {"#include <assert.h>\n"
   "int main(void){ short s = -1; unsigned short u = 1; assert(s > u); return 0; }\n",
   "[1,1]"},
  {"#include <assert.h>\n"
   "int main(void){ short s = -128; unsigned short u = 1; assert(s < u); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned short v = 1; assert(-v < 0); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned short v = 1; assert((v - 3) / 2 == -1); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned char c = 1; unsigned short v = 2; assert(c - v < 0); return 0; }\n",
   "[0,0]"},
};

// <ctype.h> calls reach the library's models (glibc's table look-up is not
// used); only the truth of a result is tested, as glibc gives other non-zero
// values. 'x' is the character with probability 0.7.
const bound_caset ctype_calls[] = {
  {"#include <assert.h>\n#include <ctype.h>\n"
   "int main(void){ assert(isdigit(53)); assert(isalpha('q')); assert(!isdigit('x'));\n"
   "  assert(isspace(' ') && isupper('Q') && !islower('Q') && toupper('a') == 'A'); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n#include <ctype.h>\n"
   "int main(void){ assert(isdigit('x')); return 0; }\n",
   "[1,1]"},
  {"#include <assert.h>\n#include <ctype.h>\n_Bool prob_coin(double);\n"
   "int main(void){ int c = prob_coin(0.3) ? '7' : 'x'; assert(isdigit(c)); return 0; }\n",
   "[0.7,0.7]"},
  {"#include <assert.h>\n#include <ctype.h>\n"
   "int main(void){ int (*f)(int) = isdigit; assert(f('5') && !f('a')); return 0; }\n",
   "[0,0]"},
};

class CSemanticsTest: public velmira_run_testt
{
protected:
  void expect_bounds(const bound_caset *begin, const bound_caset *end)
  {
    for(const bound_caset *c = begin; c != end; ++c)
    {
      compile(dir, "prog.gb", c->program);
      run_resultt r = run_velmira(dir, {"-v", "4", "prog.gb"});
      EXPECT_EQ(r.status, 0) << c->program << r.err;
      EXPECT_EQ(report_value(r.out, "maximum_bound"), c->bound) << c->program << r.out;
    }
  }
};

} // namespace

TEST_F(CSemanticsTest, IntegerPromotions)
{
  expect_bounds(std::begin(promotions), std::end(promotions));
}

TEST_F(CSemanticsTest, CtypeCallsReachTheModels)
{
  expect_bounds(std::begin(ctype_calls), std::end(ctype_calls));
}
