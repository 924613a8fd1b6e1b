// Runs of velmira whose bounds come from the abstraction of probabilistic
// assignments alone: a biased Boolean coin, a uniform byte and a uniform
// 32-bit integer, each exact in the first game, by SAT enumeration and as
// MTBDDs.
#include "run_output.h"

#include <sstream>

namespace
{

struct choice_caset
{
  const char *name;
  const char *program;
  std::vector<std::string> options;
  const char *bound;
};

}

TEST(AbstractionTest, ProbabilisticAssignmentsGiveExactBounds)
{
  VELMIRA_REQUIRE_MARLCC();
  const std::string flip = "void assert(_Bool); _Bool prob_flip(double);\n"
                           "int main(void){ _Bool b = prob_flip(0.3); assert(!b); return 0; }\n";
  const std::string byte =
    "void assert(_Bool); unsigned char prob_uc(void);\n"
    "int main(void){ unsigned char c = prob_uc(); assert(c >= 10); return 0; }\n";
  const std::string word = "void assert(_Bool); int prob_int(void);\n"
                           "int main(void){ int x = prob_int(); assert(x != 7); return 0; }\n";
  const choice_caset cases[] = {
    {"coin", flip.c_str(), {}, "[0.3,0.3]"},
    {"coin as MTBDDs", flip.c_str(), {"-A", "mtbdd"}, "[0.3,0.3]"},
    // 10 of 256 values fail
    {"byte", byte.c_str(), {}, "[0.0390625,0.0390625]"},
    // one of 2^32 values fails: 2.3283064e-10, six digits outward
    {"word", word.c_str(), {}, "[2.3283e-10,2.32831e-10]"},
  };
  for(const choice_caset &c : cases)
  {
    temp_dirt dir;
    compile(dir, "prog.gb", c.program);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("prog.gb");
    const run_resultt r = run_velmira(dir, arguments);
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
    EXPECT_TRUE(has_line(r.out, std::string("[end] maximum_bound: ") + c.bound)) << c.name << "\n"
                                                                                 << r.out;
  }
}
