// Whole runs that converge only through the strategy refiner: programs
// whose assertion alone gives too coarse an abstraction, the refiner's
// progress messages and its lines of the report.
#include <cstdio>

#include "run_output.h"

namespace
{

// The coin decides x, which the assertion reads: 1, or twice the choice
// plus 2, which is even (of values too many to start from the program's
// own state).
const char *const coin_decides =
  "void assert(_Bool); int nondet_int(void); _Bool prob_coin(double); int main(void){ int x = "
  "nondet_int(); _Bool c = prob_coin(0.5); if (c) x = 1; else x = 2 * x + 2; assert(x == 1); "
  "return 0; }";

// The assertion fails when the coin and the non-deterministic x agree.
const char *const coin_and_choice =
  "void assert(_Bool); int nondet_int(void); _Bool prob_coin(double); int main(void){ int x = "
  "nondet_int(); _Bool c = prob_coin(0.5); if (x > 0 && c) assert(0); return 0; }";

bool is_seconds(const std::string &text)
{
  std::istringstream in(text);
  double seconds;
  return in >> seconds && seconds >= 0 && in.peek() == std::char_traits<char>::eof();
}

class RefinementTest: public velmira_run_testt
{
protected:
  run_resultt run(const char *program, std::vector<std::string> options)
  {
    compile(dir, "prog.gb", program);
    options.insert(options.begin(), "prog.gb");
    run_resultt r = run_velmira(dir, options);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
};

} // namespace

TEST_F(RefinementTest, CoinThatDecidesTheAssertedVariable)
{
  run_resultt r = run(coin_decides, {});
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.5,0.5]");
  unsigned iterations = 0;
  std::istringstream(report_value(r.out, "velmira_cegar_iterations")) >> iterations;
  EXPECT_GT(iterations, 1u);
  EXPECT_NE(r.out.find("[1] Trace to refinable state is genuine\n"), std::string::npos);

  EXPECT_TRUE(is_seconds(report_value(r.out, "total_path_generation_time")));
  EXPECT_TRUE(is_seconds(report_value(r.out, "total_velmira_simulation_time")));
  unsigned spurious = 0, simulations = 0;
  const std::string traces = report_value(r.out, "spurious_traces");
  char end = 0;
  EXPECT_EQ(std::sscanf(traces.c_str(), "%u (out of %u%c", &spurious, &simulations, &end), 3)
    << traces;
  EXPECT_EQ(end, ')');
  EXPECT_LE(spurious, simulations);
  EXPECT_GT(simulations, 0u);

  r = run(coin_decides, {"-b", "min"});
  EXPECT_EQ(report_value(r.out, "minimum_bound"), "[0.5,0.5]");
}

TEST_F(RefinementTest, CoinAndChoiceWithoutGuards)
{
  EXPECT_EQ(report_value(run(coin_and_choice, {}).out, "maximum_bound"), "[0.5,0.5]");
  EXPECT_EQ(report_value(run(coin_and_choice, {"-b", "min"}).out, "minimum_bound"), "[0,0]");
}

// A byte drawn after a short chosen in 0..1, abstracted as MTBDDs: the two
// strategies' successors at the byte's assignment are read over the game
// the refinement looks at (the assignment's transition, kept from an
// earlier game, is moved onto its variables), including values that only
// one strategy can take. Exact: the assertion fails for c > 254 - y, at
// most for y = 1 and c in {254, 255}, so 2/256 = 0.0078125.
TEST_F(RefinementTest, SymbolicByteAfterAChoiceConverges)
{
  const char *const program =
    "short nondet_short(void); unsigned char prob_uc(void); void assert(_Bool);\n"
    "int main(void){ short y = nondet_short(); if (y < 0 || y > 1) return 0;\n"
    "  unsigned char c = prob_uc(); assert(c + y <= 254); return 0; }\n";
  EXPECT_EQ(report_value(run(program, {"-A", "mtbdd"}).out, "maximum_bound"),
            "[0.0078125,0.0078125]");
}

// One round of a three-process Herman ring in the low bits of s, as MTBDDs.
// Exact: from s = 0 or 7 every process holds a token and takes a fair coin,
// and three tokens remain when the three coins agree (2 of 8 outcomes);
// from any other s the one token moves on. The maximum is 1/4.
TEST_F(RefinementTest, HermanRingRoundAsMtbdds)
{
  const char *const program =
    "unsigned char nondet_uc(void); _Bool prob_flip(double); void assert(_Bool);\n"
    "int main(void){ unsigned char s = (unsigned char)(nondet_uc() & 7);\n"
    "  unsigned char t = ~(s ^ (((s << 1) | (s >> 2)) & 7)) & 7;\n"
    "  unsigned char rnd = (unsigned char)(prob_flip(0.5) | (prob_flip(0.5) << 1)\n"
    "                                      | (prob_flip(0.5) << 2));\n"
    "  s = (t & rnd) | (~t & (((s << 1) | (s >> 2)) & 7));\n"
    "  t = ~(s ^ (((s << 1) | (s >> 2)) & 7)) & 7;\n"
    "  assert(t == 1 || t == 2 || t == 4); return 0; }\n";
  EXPECT_EQ(report_value(run(program, {"-A", "mtbdd"}).out, "maximum_bound"), "[0.25,0.25]");
}

// A deterministic csmith-like program: the assertion's weakest
// preconditions, split at the array writes, put 237 predicates on the
// program, and the assignments of constants copy blocks of some seventy of
// them onto each other. Numbered as one block after the other, those
// copies' updates ran the decision diagrams out of memory. Exact: the
// asserted value is 9 (gcc's build prints it), so the assertion fails
// always, 1.
TEST_F(RefinementTest, DeterministicProgramWithManyPropagatedPredicates)
{
  const char *const program =
    "void assert(_Bool);\n"
    "int main(void) {\n"
    "  unsigned short v0 = 40382;\n"
    "  unsigned short v1 = 50103;\n"
    "  unsigned short a0[4] = {25444, 16055, 15520, 31372};\n"
    "  a0[(((int)(unsigned char)((unsigned int)((int)(signed char)((3))) * ((int)(unsigned "
    "short)(v0)))) & 3)] = ((int)(short)(((int)(short)(v1)) - ((int)(short)((((int)(signed "
    "char)(a0[1])) ^ ((int)(unsigned char)(v0)))))));\n"
    "  v1 = (((int)(unsigned short)(v1)) >= ((int)(signed char)(((int)(unsigned "
    "short)(((int)(unsigned char)((((int)(unsigned char)(a0[0])) > ((int)(unsigned "
    "short)(v0))))) - ((int)(unsigned short)(((short)v0))))))));\n"
    "  a0[((((int)(unsigned char)(v0)) & ((int)(unsigned short)(v0))) & 3)] = (((int)(unsigned "
    "char)(v1)) & ((int)(signed char)(v0)));\n"
    "  v0 = (((int)(signed char)(((int)(short)((unsigned int)((int)(short)(((unsigned "
    "char)a0[1]))) << (((int)(unsigned short)(((int)(short)(((int)(unsigned short)(a0[0])) >> "
    "(((int)(short)(v0)) & 15))))) & 15))))) ^ ((int)(unsigned char)((((int)(short)(((int)(short)"
    "(((int)(unsigned char)(v1)) + ((int)(unsigned short)((65535))))))) & ((int)(unsigned "
    "short)((((int)(short)(v0)) != ((int)(unsigned char)(a0[((((int)(signed char)(v1)) >= "
    "((int)(unsigned short)(a0[3]))) & 3)])))))))));\n"
    "  assert((int)(((int)(unsigned char)(((int)(unsigned short)((((int)(short)(((int)(signed "
    "char)((unsigned int)((int)(unsigned char)(v0)) % 16)))) ^ ((int)(short)(v0))))) / (10)))) "
    "== 41);\n"
    "  return 0;\n"
    "}\n";
  EXPECT_EQ(report_value(run(program, {}).out, "maximum_bound"), "[1,1]");
}

// A fair walk from 4 that leaves the range 1..7 at 0 or at 8, asserting
// that it does not leave at 8 (and, below, at 0). Exact, by the gambler's
// ruin: from 4 of 8 each end is reached first with probability 4/8, so
// both assertions fail with 1/2.
#define FAIR_WALK(assertion)                                                                       \
  "_Bool prob_flip(double bias); void assert(int);\n"                                              \
  "int main(void){ int x = 4;\n"                                                                   \
  "  while(x > 0 && x < 8) { if(prob_flip(0.5)) x = x + 1; else x = x - 1; }\n"                    \
  "  assert(" assertion "); return 0; }\n"

// With the assertion on the upper end the nearest choice alone refines, at
// the coin's branch on the loop's first pass, one more value above the
// range in every iteration (x == 9, x == 10, ...) and the bounds stay
// [0,1]; the default run sees the bounds stall and escalates its
// refinements until they move, and converges, as do the other two choices. The lower end
// converges by default. Gambler's ruin with a biased coin: m from 2 goes
// up with 0.4 until 0 or 5; with r = 0.6/0.4 = 1.5 it reaches 5 first
// with (1 - r^2)/(1 - r^5) = 1.25/6.59375 = 0.1895734..., and the
// assertion that it does not fails with that probability. Each program
// has one player only, so -b min and -b max bound the same value.
TEST_F(RefinementTest, FairWalkOutOfARange)
{
  static const char *const upper_end = FAIR_WALK("x != 8");
  static const char *const lower_end = FAIR_WALK("x == 0");
  static const char *const ruin =
    "_Bool prob_flip(double bias); void assert(int);\n"
    "int main(void){ int m = 2;\n"
    "  while (m > 0 && m < 5) { if (prob_flip(0.4)) m++; else m--; }\n"
    "  assert(m != 5); return 0; }\n";
  const struct
  {
    const char *program;
    std::vector<std::string> options;
    const char *bound;
  } cases[] = {
    {upper_end, {"-C", "coarsest"}, "[0.5,0.5]"},
    {upper_end, {"-C", "any"}, "[0.5,0.5]"},
    {lower_end, {}, "[0.5,0.5]"},
    {upper_end, {}, "[0.5,0.5]"},
    {upper_end, {"-b", "min"}, "[0.5,0.5]"},
    {ruin, {}, "[0.189573,0.189574]"},
    {ruin, {"-b", "min"}, "[0.189573,0.189574]"},
  };
  for(const auto &c : cases)
  {
    const bool min = c.options.size() == 2 && c.options[1] == "min";
    EXPECT_EQ(report_value(run(c.program, c.options).out, min ? "minimum_bound" : "maximum_bound"),
              c.bound)
      << c.program;
  }
}

// Refinements whose bounds at the initial state stop moving, each stalled
// on what the abstraction does not carry forward: a walk whose loop body
// never learns x < 5 (each refinement adds one more value above the range,
// x == 6, x == 7, ...), and an array zeroed up to n, whose zeroing loop
// never learns n's value from before it nor i's values from its start
// (each spurious path runs the loop once more: k + i >= n, n <= k, ...).
// Before, the walk did not end and the array took 20 iterations; both
// take at most 10 now. Exact: the walk
// from 1 steps up with 0.2, down with 0.8 * 0.4 = 0.32 and else stays, so
// it leaves 1..4 at 5 with probability p1 where p_x = (0.2 p_{x+1} + 0.32
// p_{x-1}) / 0.52, p0 = 0, p5 = 1; by exact fractions p1 = 625/9881 =
// 0.0632527... The array ends with s = 2 - n: n = 1 (probability 0.4)
// leaves a[1] = 1 and s == 1, the assertion's failure; n = 0 leaves s = 2.
// Bounds that crawl stall too: a fair walk on 0..32 from 1 whose
// refinements each added one more value of x at the loop's head, the
// lower bound going 1/2, 2/3, 3/4, ... (37 iterations), reaches 32 before
// 0 with 1/32 (gambler's ruin), so x != 0 fails with 31/32.
TEST_F(RefinementTest, StalledRefinementEscalates)
{
  static const char *const crawl =
    "_Bool prob_flip(double); void assert(int);\n"
    "int main(void){ int x = 1;\n"
    "  while (x > 0 && x < 32) { if (prob_flip(0.5)) x++; else x--; }\n"
    "  assert(x != 0); return 0; }\n";
  static const char *const walk =
    "_Bool prob_flip(double); void assert(int);\n"
    "int main(void){ int x = 1;\n"
    "  while (x > 0 && x < 5) { if (prob_flip(0.2)) x++; else if (prob_flip(0.4)) x--; }\n"
    "  assert(x != 5); return 0; }\n";
  static const char *const zeroed =
    "_Bool prob_flip(double); void assert(int);\n"
    "int a[2];\n"
    "int main(void){ int i, n = 0, s = 0;\n"
    "  for (i = 0; i < 2; i++) a[i] = 1; if (prob_flip(0.4)) n = 1;\n"
    "  for (i = 0; i < n; i++) a[i] = 0; for (i = 0; i < 2; i++) s = s + a[i];\n"
    "  assert(s != 1); return 0; }\n";
  const struct
  {
    const char *program;
    const char *bound;
  } cases[] = {
    {walk, "[0.0632527,0.0632528]"}, {zeroed, "[0.4,0.4]"}, {crawl, "[0.96875,0.96875]"}};
  for(const auto &c : cases)
  {
    const run_resultt r = run(c.program, {"-t", "15"});
    EXPECT_EQ(report_value(r.out, "maximum_bound"), c.bound) << c.program << r.out;
  }
}

// A ring of three Boolean processes over two and three rounds: a process
// equal to its predecessor takes a fair coin, the others copy their
// predecessor, all at once. Exact (enumerated with fractions): from all
// equal the ring stays all equal when the three coins agree, 1/4 per
// round, and a ring that is not all equal never becomes so again, so the
// assertion fails with 1/16 and 1/64. The path to a refinable state went
// through the coins, whose preconditions read a fresh value: the
// predicates of the failing step were dropped there, every choice of the
// refinable state ended in "no progress" (the default after a few
// seconds of predicates over sums of equalities).
#define TOKEN_RING(rounds)                                                                         \
  "_Bool prob_flip(double); void assert(int);\n"                                                   \
  "int main(void){ _Bool a = 0, b = 0, c = 0; _Bool na, nb, nc; int k;\n"                          \
  "  for (k = 0; k < " #rounds "; k++) { na = (a == c) ? prob_flip(0.5) : c;\n"                    \
  "    nb = (b == a) ? prob_flip(0.5) : a; nc = (c == b) ? prob_flip(0.5) : b;\n"                  \
  "    a = na; b = nb; c = nc; }\n"                                                                \
  "  assert((a == c) + (b == a) + (c == b) == 1); return 0; }\n"

// Three fair coins added up: x reaches 3 when all come up true, 1/8. The
// failing step's predicate over x reads the coin (x + c == 3), which only
// its two values turn into predicates before the coin (x == 3, x == 2).
TEST_F(RefinementTest, ChoicesOfBooleansOnTheWayToTheRefinableState)
{
  static const char *const ring2 = TOKEN_RING(2);
  static const char *const ring3 = TOKEN_RING(3);
  static const char *const coins =
    "_Bool prob_flip(double); void assert(int);\n"
    "int main(void){ int x = 0, k;\n"
    "  for (k = 0; k < 3; k++) { _Bool c = prob_flip(0.5); x = x + c; }\n"
    "  assert(x != 3); return 0; }\n";
  const struct
  {
    const char *program;
    std::vector<std::string> options;
    const char *bound;
  } cases[] = {
    {ring2, {}, "[0.0625,0.0625]"},
    {ring2, {"-C", "coarsest"}, "[0.0625,0.0625]"},
    {ring2, {"-C", "any"}, "[0.0625,0.0625]"},
    {ring3, {}, "[0.015625,0.015625]"},
    {ring3, {"-C", "coarsest"}, "[0.015625,0.015625]"},
    {ring3, {"-C", "any"}, "[0.015625,0.015625]"},
    {ring3, {"-b", "min"}, "[0.015625,0.015625]"},
    {coins, {}, "[0.125,0.125]"},
    {coins, {"-C", "coarsest"}, "[0.125,0.125]"},
  };
  for(const auto &c : cases)
  {
    const bool min = c.options.size() == 2 && c.options[1] == "min";
    EXPECT_EQ(report_value(run(c.program, c.options).out, min ? "minimum_bound" : "maximum_bound"),
              c.bound)
      << c.program << (c.options.empty() ? "" : " " + c.options[1]);
  }
}

// The ring of three Boolean processes in an array, over one round: from
// all equal each process takes a coin (0.7 for true), and the ring stays
// all equal when the three coins agree, 0.7^3 + 0.3^3 = 0.37; a ring of
// three that is not all equal has exactly one process equal to its
// predecessor, so t == 1 fails with 0.37 exactly. The loops over the cells
// keep the cells they do not write: each spurious path once carried a
// cell into a few more locations of such a loop (21 iterations), and the
// values of the counters came one precondition at a time.
TEST_F(RefinementTest, RingInAnArrayOverOneRound)
{
  static const char *const ring =
    "_Bool prob_flip(double); void assert(int);\n"
    "int main(void){ _Bool x[3] = {1, 1, 1}; _Bool n[3]; int r, i, t = 0;\n"
    "  for (r = 0; r < 1; r++) {\n"
    "    for (i = 0; i < 3; i++) { int l = (i + 2) % 3;\n"
    "      if (x[i] == x[l]) n[i] = prob_flip(0.7); else n[i] = x[l]; }\n"
    "    for (i = 0; i < 3; i++) x[i] = n[i]; }\n"
    "  for (i = 0; i < 3; i++) if (x[i] == x[(i + 2) % 3]) t++;\n"
    "  assert(t == 1); return 0; }\n";
  for(const char *bound : {"max", "min"})
  {
    const run_resultt r = run(ring, {"-b", bound, "-t", "16"});
    EXPECT_EQ(report_value(r.out, std::string(bound) + "imum_bound"), "[0.369999,0.370001]")
      << bound;
  }
}
