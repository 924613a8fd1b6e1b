// Whole runs on small probabilistic programs whose exact probability of a
// failing assertion is known (worked out by enumerating every coin and
// every choice of the environment): the reported bound must be that
// number, printed outward at six digits (0.3 + 0.7 * 0.5 in doubles lies
// a rounding below 0.65, so the lower end prints 0.649999, and an upper
// end that one step rounded upward confirms lies a rounding above it and
// prints 0.650001), under the options that change how the game is built
// and solved.
#include "program_fixture.h"

#include <sstream>

namespace
{

const char *const header = "void assert(_Bool); _Bool prob_coin(double); int nondet_int(void);\n"
                           "void __ZANDRIC_assume(_Bool); unsigned char prob_uc(void);\n";

// The environment picks y before the coin c is tossed: the maximum takes
// the better of 0.5 (the second coin) and 0.3 (c), the minimum the worse.
const char *const choice_before_coin =
  "int main(void){ int y = nondet_int(); _Bool c = prob_coin(0.3);\n"
  "  if(y){ _Bool d = prob_coin(0.5); assert(!d); } else assert(!c); return 0; }\n";

// The environment sees c before it picks y: 0.3 * 1 + 0.7 * 0.5 = 0.65 at
// most and 0.3 * 0.5 + 0.7 * 0 = 0.15 at least.
const char *const choice_after_coin =
  "int main(void){ _Bool c = prob_coin(0.3); int y = nondet_int();\n"
  "  if(y){ _Bool d = prob_coin(0.5); assert(!d); } else assert(!c); return 0; }\n";

// An assumption limits the choice to 0, 1 or 2; only 1 reaches the coin.
const char *const assumed_choice =
  "int main(void){ int x = nondet_int(); __ZANDRIC_assume(x >= 0 && x <= 2);\n"
  "  _Bool c = prob_coin(0.5); if(x == 1) assert(!c); return 0; }\n";

// In each of two rounds the environment picks the coin that is tossed:
// 1 - 0.4 * 0.4 = 0.84 at most, 1 - 0.8 * 0.8 = 0.36 at least.
const char *const two_rounds =
  "int main(void){ int i; for(i = 0; i < 2; i++){\n"
  "  _Bool c = nondet_int() ? prob_coin(0.2) : prob_coin(0.6); assert(!c); } return 0; }\n";

// A walk from 2 while 0 < x < 5 in steps of 1 or 2, the environment's
// choice at each step (32 player-2 bits, solved over sparse matrices), up
// with 0.3.  Optimal choices are per position (memoryless); solving the
// linear equations of all 16 gives at most 153/790 (steps 2, 1, 2, 1 at
// positions 1 to 4) and at least 27/517 (1, 1, 1, 2).
const char *const chosen_steps =
  "int main(void){ int x = 2; while(x > 0 && x < 5){ int s = 1; if(nondet_int()) s = 2;\n"
  "  if(prob_coin(0.3)) x = x + s; else x = x - s; } assert(x < 5); return 0; }\n";

// An unsigned char wraps: 250 + 10 is 4, so the assertion fails with the
// coin.
const char *const byte_wraps =
  "int main(void){ unsigned char x = 250; if(prob_coin(0.5)) x += 10;\n"
  "  assert(x > 5); return 0; }\n";

// A uniformly random byte picks one of four elements, two of them 1.
const char *const random_element =
  "int a[4] = {0, 1, 1, 0};\n"
  "int main(void){ unsigned char r = prob_uc(); assert(a[r & 3] == 1); return 0; }\n";

// The first line of `text` that begins with `prefix`, "<none>" without one.
std::string line_with(const std::string &text, const std::string &prefix)
{
  std::istringstream in(text);
  for(std::string line; std::getline(in, line);)
    if(line.rfind(prefix, 0) == 0)
      return line;
  return "<none>";
}

struct bound_caset
{
  const char *program;
  std::vector<std::string> options;
  const char *bound;
};

class BoundsTest: public ::testing::Test
{
protected:
  temp_dirt dir;

  void SetUp() override { VELMIRA_REQUIRE_MARLCC(); }

  // the header and the program, compiled into prog.gb
  void compile_program(const char *program)
  {
    // compile() keeps one binary per source text, which must stay
    static std::map<std::string, std::string> sources;
    const std::string source = std::string(header) + program;
    compile(dir, "prog.gb", sources.emplace(source, source).first->second.c_str());
  }

  void check(const std::vector<bound_caset> &cases)
  {
    for(const bound_caset &c : cases)
    {
      compile_program(c.program);
      std::vector<std::string> arguments = c.options;
      arguments.push_back("prog.gb");
      run_resultt r = run_velmira(dir, arguments);
      std::string options;
      for(const std::string &o : c.options)
        options += " " + o;
      EXPECT_EQ(r.status, 0) << options << "\n" << r.out << r.err;
      const std::string wanted = c.bound;
      EXPECT_EQ(line_with(r.out, wanted.substr(0, wanted.find(": ["))), wanted) << options << "\n"
                                                                                << r.err;
    }
  }
};

} // namespace

TEST_F(BoundsTest, ChoicesBeforeAndAfterACoin)
{
  check({
    {choice_before_coin, {}, "[end] maximum_bound: [0.5,0.5]"},
    {choice_before_coin, {"-b", "min"}, "[end] minimum_bound: [0.3,0.3]"},
    {choice_after_coin, {}, "[end] maximum_bound: [0.649999,0.650001]"},
    {choice_after_coin, {"-b", "min", "-A", "mtbdd"}, "[end] minimum_bound: [0.15,0.15]"},
    {chosen_steps, {}, "[end] maximum_bound: [0.19367,0.193671]"},
    {chosen_steps, {"-b", "min"}, "[end] minimum_bound: [0.0522243,0.0522244]"},
    {byte_wraps, {"-A", "mtbdd"}, "[end] maximum_bound: [0.5,0.5]"},
  });
}

// The MTBDD engine abstracts the random read of an array element without
// fresh variables below the program's bits, whose diagram would not fit.
TEST_F(BoundsTest, RandomArrayElement)
{
  check({
    {random_element, {}, "[end] maximum_bound: [0.5,0.5]"},
    {random_element, {"-A", "mtbdd", "-b", "min"}, "[end] minimum_bound: [0.5,0.5]"},
  });
}

// Without the compression of player 1's choices, every bit of the chosen
// int is a choice variable of the game: the refiner's search for the two
// strategies' choices must not enumerate the 2^32 choice numbers.
TEST_F(BoundsTest, UncompressedPlayerOneChoicesAreRefined)
{
  check({
    {assumed_choice, {"--no-opt5"}, "[end] maximum_bound: [0.5,0.5]"},
    {assumed_choice, {"--no-opt5", "-b", "min"}, "[end] minimum_bound: [0,0]"},
    {two_rounds, {"--no-opt5", "-b", "min"}, "[end] minimum_bound: [0.36,0.360001]"},
  });
}

// A non-deterministic int gives the game 2^32 player-2 choice combinations,
// more than a transition list can hold: the list and the picture are left
// out with a message, and the run still verifies; the picture that was
// asked for and not written fails it after its report.
TEST_F(BoundsTest, GameTooLargeToListStillVerifies)
{
  compile_program(two_rounds);
  for(const std::vector<std::string> &options :
      {std::vector<std::string>{"--count-transitions", "prog.gb"},
       std::vector<std::string>{"--game-output", "g.dot", "prog.gb"}})
  {
    run_resultt r = run_velmira(dir, options);
    EXPECT_EQ(r.status, options[0] == "--game-output" ? 1 : 0) << options[0] << "\n"
                                                               << r.out << r.err;
    // solved over sparse matrices, whose upper end 1 - 0.4 * 0.4 rounded
    // upward lies above 0.84
    EXPECT_EQ(line_with(r.out, "[end] maximum_bound: "), "[end] maximum_bound: [0.84,0.840001]")
      << options[0];
    EXPECT_NE(r.out.find("error: failed to output game (too much non-determinism)"),
              std::string::npos)
      << options[0];
  }
}
