// Whole runs on loops whose exact answer is known in closed form: every
// printed interval contains it and is at most 1e-4 wide (relative to values
// above 1, which six digits show less finely).  The answers:
// leaving a loop with probability p each round ends it surely, so a coin
// tossed after it fails with 1/2 (with p = 1e-5 value iteration cannot
// close the interval within its 10^6 steps; the solution of the chain
// does); a cost of one per round until a coin of
// bias q comes up is 1/q (4 for 0.25, 500 for 0.002); 37 of the 256 values
// of a uniform byte lie below 37; two tosses of 1e-8 both come up with
// 1e-16; collecting two coupons, one per round
// with 1/2 each, takes 1 + 2 rounds on average; a fair walk that costs
// nothing costs 0 however long it runs; a coin of a float or integer bias
// fails with that bias; a coin of 1/4 together with a quotient or
// remainder by a constant that the environment can make anything fails
// with 1/4; the quotients by a chosen divisor are worked out beside them.
#include "run_output.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace
{

const std::string header = "_Bool prob_flip(double); void unit_cost(void); void assert(int);\n"
                           "unsigned char prob_uchar(void); int nondet_int(void);\n";

// "[l,u]" read as two numbers
bool read_interval(const std::string &text, double &lower, double &upper)
{
  if(text.size() < 5 || text.front() != '[' || text.back() != ']')
    return false;
  const std::string::size_type comma = text.find(',');
  if(comma == std::string::npos)
    return false;
  lower = std::strtod(text.substr(1, comma - 1).c_str(), nullptr);
  upper = std::strtod(text.substr(comma + 1).c_str(), nullptr);
  return true;
}

class SoundBoundsTest: public velmira_run_testt
{
protected:
  run_resultt run(const std::string &body, bool cost)
  {
    static std::map<std::string, std::string> sources;
    const std::string source = header + "int main(void){ " + body + " return 0; }\n";
    compile(dir, "prog.gb", sources.emplace(source, source).first->second.c_str());
    std::vector<std::string> arguments = {"-v", "4", "prog.gb"};
    if(cost)
      arguments.insert(arguments.begin(), {"--cost", "--add-end-states"});
    return run_velmira(dir, arguments);
  }
};

} // namespace

TEST_F(SoundBoundsTest, IntervalsContainTheExactValue)
{
  const struct
  {
    const char *body;
    bool cost;
    double exact;
  } cases[] = {
    {"_Bool stop = 0; while (!stop) stop = prob_flip(0.001); _Bool bad = prob_flip(0.5);"
     " assert(!bad);",
     false, 0.5},
    {"_Bool stop = 0; while (!stop) stop = prob_flip(0.0001); _Bool bad = prob_flip(0.5);"
     " assert(!bad);",
     false, 0.5},
    {"_Bool stop = 0; while (!stop) stop = prob_flip(0.00001); _Bool bad = prob_flip(0.5);"
     " assert(!bad);",
     false, 0.5},
    {"_Bool h = 0; while (!h) { unit_cost(); h = prob_flip(0.25); }", true, 4},
    {"_Bool h = 0; while (!h) { unit_cost(); h = prob_flip(0.002); }", true, 500},
    {"unsigned char b = prob_uchar(); assert(b >= 37);", false, 37.0 / 256},
    {"_Bool a = 0, b = 0; while (!(a && b)) { unit_cost(); if (prob_flip(0.5)) a = 1;"
     " else b = 1; }",
     true, 3},
    {"_Bool bad = prob_flip(0.7); assert(!bad);", false, 0.7},
    // below the decision diagrams' epsilon of 1e-15, no [0,0]
    {"_Bool a = prob_flip(1e-8), b = prob_flip(1e-8); assert(!(a && b));", false, 1e-8 * 1e-8},
    // the bias is the constant's value, not its text: a float constant is
    // the float nearest the literal (4e-7f is 4.0000000467e-7 and 0.3f is
    // 0.300000011920929, so 1 - 0.3f is 0.699999988079071), an integer is
    // its number
    {"assert(!prob_flip(4e-7f));", false, double(4e-7f)},
    {"_Bool h = prob_flip(0.3f); assert(h);", false, 1 - double(0.3f)},
    {"_Bool h = prob_flip(1); assert(!h);", false, 1},
    // a sign belongs to the constant: -0.0 is the bias 0 (h is false, so
    // the assertion fails surely), -(-0.25) is 0.25
    {"_Bool h = prob_flip(-0.0); assert(h);", false, 1},
    {"assert(!prob_flip(-(-0.25)));", false, 0.25},
    // biases near 0 and 1 that the games keep apart from them: 2e-15, and
    // 0.999999999999998 (whose complement, exact in doubles, is about 2e-15)
    {"assert(!prob_flip(2e-15));", false, 2e-15},
    {"_Bool h = prob_flip(0.999999999999998); assert(h);", false, 1 - 0.999999999999998},
    {"_Bool h = prob_flip(0.999999999999998); assert(!h);", false, 0.999999999999998},
    // divisions by a constant are long divisions in the decision diagrams
    // (a guessed quotient ran out of their memory)
    {"int x = nondet_int(); _Bool h = prob_flip(0.25); assert(!(h && x / 3 == 7));", false, 0.25},
    {"int x = nondet_int(); _Bool h = prob_flip(0.25); assert(!(h && x % -5 == -2));", false, 0.25},
    // a divisor the environment picks after the coins, where the
    // preconditions divide by y + 1 == 0 in states that set y to 1 first:
    // c in 0..3, c / 1 == 1 for c == 1 and c / 2 == 1 for c of 2 and 3, so
    // 3/4 (before, [1,1]); the byte is 40 or one of 80 and 81 for 3/256
    // (before, a lower end above the upper one, and a cost of 5/256)
    {"unsigned char c = prob_uchar() & 3; int y = nondet_int() % 2; if (y < 0) y = 1;"
     " assert(c / (y + 1) != 1);",
     false, 0.75},
    {"unsigned char c = prob_uchar(); int y = nondet_int() % 2; if (y < 0) y = 1;"
     " assert(c / (y + 1) != 40);",
     false, 3.0 / 256},
    {"unsigned char c = prob_uchar(); int y = nondet_int() % 2; if (y < 0) y = 1;"
     " if (c / (y + 1) == 40) unit_cost();",
     true, 3.0 / 256},
    // a divisor that the environment picks, whose diagrams would fill the
    // memory, is enumerated by the values that the predicates tell apart:
    // 60 / 1 is not below 40
    {"int y = nondet_int(); if (y < 1 || y > 2) return 0; assert(60 / y < 40);", false, 1},
  };
  for(const auto &c : cases)
  {
    run_resultt r = run(c.body, c.cost);
    EXPECT_EQ(r.status, 0) << c.body << "\n" << r.out << r.err;
    const std::string printed = report_value(r.out, "maximum_bound");
    double lower, upper;
    ASSERT_TRUE(read_interval(printed, lower, upper)) << c.body << "\n" << r.out << r.err;
    EXPECT_LE(lower, c.exact) << c.body << " " << printed;
    EXPECT_GE(upper, c.exact) << c.body << " " << printed;
    // six digits of 500 step by 0.001: the width is relative above 1
    EXPECT_LE(upper - lower, 1e-4 * std::max(1.0, c.exact)) << c.body << " " << printed;
  }
}

// Biases far closer to 0 or 1 than the decision diagrams' epsilon of 1e-15
// are answered, at most and at least: h = prob_flip(b) fails assert(!h)
// with b and assert(h) with 1 - b, so the exact value is b itself, shown
// to six digits rounded outward.  1e-17 is one double and shows as it is;
// 2^-60 = 8.673617379884035e-19 lies between 8.67361e-19 and 8.67362e-19;
// the least double 5e-324 (4.94066e-324) shows as itself;
// 0.9999999999999999 = 1 - 2^-53 lies between 0.999999 and 1, and its
// complement 2^-53 = 1.1102230246251565e-16 between 1.11022e-16 and
// 1.11023e-16.  The complement of 1e-17 is no double (1 - 1e-17 rounds to
// 1), but lies between 0.999999 and 1.
TEST_F(SoundBoundsTest, BiasesCloseToCertaintyAreAnswered)
{
  const struct
  {
    const char *bias, *assertion, *printed;
  } cases[] = {
    {"1e-17", "!h", "[1e-17,1e-17]"},
    {"8.673617379884035e-19", "!h", "[8.67361e-19,8.67362e-19]"},
    {"5e-324", "!h", "[4.94066e-324,4.94066e-324]"},
    {"0.9999999999999999", "!h", "[0.999999,1]"},
    {"0.9999999999999999", "h", "[1.11022e-16,1.11023e-16]"},
    {"1e-17", "h", "[0.999999,1]"},
  };
  for(const auto &c : cases)
  {
    const std::string body =
      std::string("_Bool h = prob_flip(") + c.bias + "); assert(" + c.assertion + ");";
    static std::map<std::string, std::string> sources;
    const std::string source = header + "int main(void){\n" + body + " return 0; }\n";
    compile(dir, "prog.gb", sources.emplace(source, source).first->second.c_str());
    for(const char *player2 : {"max", "min"})
    {
      run_resultt r = run_velmira(dir, {"-v", "4", "-b", player2, "prog.gb"});
      EXPECT_EQ(r.status, 0) << body << "\n" << r.err;
      EXPECT_EQ(report_value(r.out, std::string(player2) + "imum_bound"), c.printed)
        << body << " -b " << player2;
    }
  }
}

// Six digits rounded outward: the exact value of a loop-free game stays as
// six digits show it, a value between two of them gets both.  A loop whose
// value is a short binary fraction is exact at both ends too: the solution
// of its chain is the value, and one step maps it to itself (the coupon
// collector of two: 3; a geometric wait for 1/4: 4; a fair walk: 1/2,
// whose chain's solution is a few units of the last place off 1/2).
TEST_F(SoundBoundsTest, PrintedOutward)
{
  const struct
  {
    const char *body, *printed;
    bool cost;
  } cases[] = {
    {"_Bool bad = prob_flip(0.7); assert(!bad);", "[0.7,0.7]", false},
    {"_Bool bad = prob_flip(0.6666666666666666); assert(!bad);", "[0.666666,0.666667]", false},
    {"_Bool a = 0, b = 0; while (!(a && b)) { unit_cost(); if (prob_flip(0.5)) a = 1;"
     " else b = 1; }",
     "[3,3]", true},
    {"_Bool h = 0; while (!h) { unit_cost(); h = prob_flip(0.25); }", "[4,4]", true},
    // a fair walk on 0..8 from 4 ends at 0 with 1/2 by symmetry
    {"int x = 4; while (x > 0 && x < 8) { if (prob_flip(0.5)) x = x + 1; else x = x - 1; }"
     " assert(x == 0);",
     "[0.5,0.5]", false},
  };
  for(const auto &c : cases)
  {
    run_resultt r = run(c.body, c.cost);
    EXPECT_EQ(r.status, 0) << c.body << "\n" << r.err;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), c.printed) << c.body;
  }
}

// A fair walk with no cost statement costs 0.  Abstractions in which the
// walk may stay in the loop for ever bound its upper cost by infinity; the
// strategy of the upper bound at such states keeps the walk where the cost
// is infinite, so the states where it parts from the lower strategy are
// refined until the bounds meet.
TEST_F(SoundBoundsTest, WalksWithoutCostsConverge)
{
  for(const char *bound : {"2", "3", "4"})
  {
    const std::string body = std::string("int c = 0; while (c > -") + bound + " && c < " + bound +
      ") { if (prob_flip(0.5)) c++; else c--; }";
    run_resultt r = run(body, true);
    EXPECT_EQ(r.status, 0) << bound << "\n" << r.out << r.err;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0,0]") << bound;
  }
}

// The environment may loop forever for free: at most the cost is
// infinite (the end is never reached; the abstraction, which first lets
// player 1 take the branch, leaves no state to refine until the branch's
// condition is tracked). At least the value iteration would count that
// loop as 0 where a run must end (2 rounds on average), so the run ends
// with an error rather than a bound.
TEST_F(SoundBoundsTest, FreeLoopsOfTheEnvironment)
{
  const std::string source = header +
    "int main(void){ _Bool done = 0; while (!done) {"
    " if (nondet_int()) continue; unit_cost();"
    " done = prob_flip(0.5); } return 0; }\n";
  compile(dir, "prog.gb", source.c_str());
  run_resultt r = run_velmira(dir, {"--cost", "--add-end-states", "prog.gb"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[inf,inf]") << r.out;
  r = run_velmira(dir, {"--cost", "--add-end-states", "-b", "min", "prog.gb"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(has_text(r.out,
                       "error: no progress: the program's player can keep a loop that "
                       "costs nothing"))
    << r.out;
  EXPECT_EQ(report_value(r.out, "minimum_bound"), "<none>") << r.out;

  // a free loop with a free way out costs 0 at least, as the value
  // iteration has it
  const std::string free_exit = header +
    "int main(void){ _Bool stop = 0; while (!stop) { if (nondet_int()) stop = 1; }"
    " return 0; }\n";
  compile(dir, "exit.gb", free_exit.c_str());
  r = run_velmira(dir, {"--cost", "--add-end-states", "-b", "min", "exit.gb"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(report_value(r.out, "minimum_bound"), "[0,0]") << r.out;
}

// A choice that an assumption constrains is made among the values the
// assumption admits, also where the environment minimises: a value that
// fails it makes no run. The exact answers: y == 1 leaves the coin of 1/2
// to fail; a y equal to a coin of 1/2 fails with it; 0 <= x < y < 3
// leaves every pair below 5, so the coin fails with 1/2; y % 3 == 1 holds
// for values above -10 (1 is one), so the coin fails with 1/2; two picks of a value one or two
// above the last both from 0 end at 2 or more; a byte equal to a coin of 0.3 plus 7 is 8 with 0.3;
// a guessed die value against a byte modulo 6 meets it with 43 of 256 bytes at most (values 0 to 3
// have 43 bytes each, 4 and 5 have 42) and 42 at least; n in 2..4 rounds of one unit cost 2 at
// least and 4 at most; a cell chosen 1 or 2 in an array read at a coin's index beside a cell of 1
// reads 1 with 1/2 at least (the choice 2) and 1 at most (the choice 1). Before, the minimising
// environment took a value that fails the assumption and every minimum was 0. A ring of four
// processes that all hold a token, where each step (cost 1) the environment picks a holder, which
// passes its token left with 0.7 and right otherwise, tokens merging, until one is left: 30/7
// steps at least and 10 at most, by policy iteration over the 11 sets of two or more tokens in
// exact fractions. The choice i >= 0 && i < 4 && t[i] had the candidates 0 and 3 only, and where
// neither held a token the minimising environment ended the run (3.64556 for 30/7).
TEST_F(SoundBoundsTest, AssumptionsConstrainTheEnvironmentsChoices)
{
  const std::string assume = "void __ZANDRIC_assume(int);\n";
  const struct
  {
    const char *body;
    bool cost;
    const char *minimum;
    const char *maximum;
  } cases[] = {
    {"int y = nondet_int(); __ZANDRIC_assume(y == 1); _Bool c = prob_flip(0.5);"
     " if (y == 1) assert(!c);",
     false, "[0.5,0.5]", "[0.5,0.5]"},
    {"_Bool c = prob_flip(0.5); int y = nondet_int(); __ZANDRIC_assume(y == c); assert(y == 0);",
     false, "[0.5,0.5]", "[0.5,0.5]"},
    {"int x = nondet_int(); int y = nondet_int(); __ZANDRIC_assume(x < y);"
     " __ZANDRIC_assume(y < 3 && x >= 0); _Bool c = prob_flip(0.5); assert(!(c && x < 5));",
     false, "[0.5,0.5]", "[0.5,0.5]"},
    {"int y = nondet_int(); __ZANDRIC_assume(y % 3 == 1); assert(!(prob_flip(0.5) && y > -10));",
     false, "[0.5,0.5]", "[0.5,0.5]"},
    {"int k = 0, i; for (i = 0; i < 2; i++) { int v = nondet_int();"
     " __ZANDRIC_assume(v > k && v < k + 3); k = v; } assert(!(prob_flip(0.5) && k >= 2));",
     false, "[0.5,0.5]", "[0.5,0.5]"},
    {"_Bool c = prob_flip(0.3); unsigned char u = nondet_int(); __ZANDRIC_assume(u == c + 7);"
     " assert(u != 8);",
     false, "[0.3,0.3]", "[0.3,0.3]"},
    {"int y = nondet_int(); __ZANDRIC_assume(y >= 0 && y <= 5); assert(prob_uchar() % 6 != y);",
     false, "[0.164062,0.164063]", "[0.167968,0.167969]"},
    {"int a[2]; int j = prob_flip(0.5); a[0] = nondet_int();"
     " __ZANDRIC_assume(a[0] >= 1 && a[0] <= 2); a[1] = 1; assert(a[j] != 1);",
     false, "[0.5,0.5]", "[1,1]"},
    {"int n = nondet_int(); int m = n; __ZANDRIC_assume(m >= 2 && m <= 4); int i;"
     " for (i = 0; i < n; i++) unit_cost();",
     true, "[2,2]", "[4,4]"},
    {"_Bool t[4] = {1, 1, 1, 1}; int tokens = 4; while (tokens > 1) { unit_cost();"
     " int i = nondet_int(); __ZANDRIC_assume(i >= 0 && i < 4 && t[i]);"
     " int to = prob_flip(0.7) ? (i + 3) % 4 : (i + 1) % 4; t[i] = 0;"
     " if (t[to]) tokens--; t[to] = 1; }",
     true, "[4.28571,4.28572]", "[9.99999,10.0001]"},
  };
  for(const auto &c : cases)
  {
    compile(dir, "prog.gb",
            (header + assume + "int main(void){ " + c.body + " return 0; }\n").c_str());
    for(const auto &[bound, key, expected] :
        {std::tuple{"min", "minimum_bound", c.minimum}, {"max", "maximum_bound", c.maximum}})
    {
      std::vector<std::string> arguments = {"-v", "4", "-b", bound, "prog.gb"};
      if(c.cost)
        arguments.insert(arguments.begin(), {"--cost", "--add-end-states"});
      const run_resultt r = run_velmira(dir, arguments);
      EXPECT_EQ(r.status, 0) << c.body << " " << bound << "\n" << r.out;
      EXPECT_EQ(report_value(r.out, key), expected) << c.body << " " << bound;
    }
  }

  // cells chosen at the counter of a loop that stays a loop: two values
  // of 1 or 2 sum to 2 or more, so the coin fails with 1/2
  compile(dir, "prog.gb",
          (header + assume +
           "int main(void){ int a[2], i; for (i = 0; i < 2; i++) { a[i] = nondet_int();"
           " __ZANDRIC_assume(a[i] >= 1 && a[i] <= 2); }"
           " assert(!(prob_flip(0.5) && a[0] + a[1] >= 2)); return 0; }\n")
            .c_str());
  const run_resultt r = run_velmira(dir, {"--no-unroll", "-b", "min", "prog.gb"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(report_value(r.out, "minimum_bound"), "[0.5,0.5]") << r.out;
}
