// Runs of velmira that show the game checker's pass: the bounds of a
// biased coin and of a coin guarded by player 2's choice, the messages of
// the game construction, and the precomputation left out by --no-pre.
#include "run_output.h"

#include <sstream>

namespace
{

const char *const coin = "void assert(_Bool); _Bool prob_coin(double);\n"
                         "int main(void){ _Bool c = prob_coin(0.3); assert(!c); return 0; }\n";

const char *const guarded_coin =
  "void assert(_Bool); int nondet_int(void); _Bool prob_coin(double);\n"
  "int main(void){ int x = nondet_int(); _Bool c = prob_coin(0.5);\n"
  "  if (x > 0 && c) assert(0); return 0; }\n";

class GameTest: public velmira_run_testt
{
};

}

TEST_F(GameTest, BiasedCoinIsExactInTheFirstGame)
{
  compile(dir, "coin.gb", coin);
  run_resultt r = run_velmira(dir, {"coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has_line(r.out, "[end] maximum_bound: [0.3,0.3]")) << r.out;
  EXPECT_TRUE(has_line(r.out, "[1] \"contructing mtbdd\""));
  EXPECT_TRUE(has_line(r.out, "[1] mtbdd_num_ndvars2: 0"));
  EXPECT_TRUE(has_line(r.out, "[1] mtbdd_ndvars2: "));
  EXPECT_TRUE(has_text(r.out, "mtbdd_lb_yes_states_minterms: "));

  r = run_velmira(dir, {"--no-pre", "coin.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has_line(r.out, "[end] maximum_bound: [0.3,0.3]")) << r.out;
  EXPECT_FALSE(has_text(r.out, "mtbdd_lb_yes_states_minterms: "));
}

TEST_F(GameTest, PlayerTwoChoosesTheBoundThatMinOrMaxAsks)
{
  compile(dir, "guarded.gb", guarded_coin);
  run_resultt r = run_velmira(dir, {"--guards", "guarded.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has_line(r.out, "[end] maximum_bound: [0.5,0.5]")) << r.out;

  r = run_velmira(dir, {"--guards", "-b", "min", "guarded.gb"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has_line(r.out, "[end] minimum_bound: [0,0]")) << r.out;
}
