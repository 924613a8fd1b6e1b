// Whole runs on C programs as users write them (headers, arrays, pointers
// of other types into arrays, function pointers, static locals) whose exact
// probability of a failing assertion is known by enumerating the coins.
#include "program_fixture.h"
#include "run_output.h"

#include <tuple>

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

// Each for loop's first clause declares its own i (an int, then a char),
// which the body's i and the i of main's block shadow or outlive: s is 18
// after the first loop, and 25 after exactly one round of the second,
// whose rounds each need a head: 0.5 * 0.5.
const char *const for_scopes = "_Bool prob_coin(double); void assert(int);\n"
                               "int main(void){ int i = 7, s = 0;\n"
                               "  for (int i = 0; i < 2; i++) { int i = 9; s += i; }\n"
                               "  for (char i = 0; i < 3 && prob_coin(0.5); i++) s += 7;\n"
                               "  assert(s != 25 || i != 7); return 0; }\n";

// Three dice, each thrown from three coins until it shows 1 to 6, summed:
// 18 takes three sixes, 1/216. The sum counts up from 0, and the
// refinement must not spend its passes on sums no run reaches (sum == -1).
const char *const dice_sum = "_Bool prob_coin(double); void assert(int);\n"
                             "int main(void){ int sum = 0, k, d;\n"
                             "  for (k = 0; k < 3; k++) {\n"
                             "    do { d = 1 + prob_coin(0.5) + 2 * prob_coin(0.5)\n"
                             "           + 4 * prob_coin(0.5); } while (d > 6);\n"
                             "    sum = sum + d; }\n"
                             "  assert(sum != 18); return 0; }\n";

// dbl is called with 0.7.
const char *const function_pointer = "#include <assert.h>\n"
                                     "_Bool prob_coin(double);\n"
                                     "static int inc(int x) { return x + 1; }\n"
                                     "static int dbl(int x) { return x * 2; }\n"
                                     "int main(void){ int (*f)(int) = prob_coin(0.3) ? inc : dbl;\n"
                                     "  assert(f(5) == 6); return 0; }\n";

// 70 coins declared in an inner block (the binary lists them as changes to
// the list before), then one more after it: all three of a0, a69 and z
// with 0.5^3 = 0.125.
const std::string many_locals = []
{
  std::string text = "_Bool prob_coin(double);\nvoid assert(int);\n"
                     "int main(void){\n  int n = 0;\n  {\n";
  for(int i = 0; i < 70; i++)
    text += "    _Bool a" + std::to_string(i) + " = prob_coin(0.5);\n";
  return text +
    "    n = a0 + a69;\n  }\n  _Bool z = prob_coin(0.5);\n"
    "  assert(!(n == 2 && z));\n  return 0;\n}\n";
}();

// 100 coins declared in main's block and 300 in a block inside it, so
// that the lists of the inner instructions hold both: a0, b0 and b299 all
// with 0.5^3 = 0.125 (three independent fair coins).
const std::string nested_locals = []
{
  std::string text = "_Bool prob_coin(double);\nvoid assert(int);\nint main(void){\n";
  for(int i = 0; i < 100; i++)
    text += "  _Bool a" + std::to_string(i) + " = prob_coin(0.5);\n";
  text += "  {\n";
  for(int i = 0; i < 300; i++)
    text += "    _Bool b" + std::to_string(i) + " = prob_coin(0.5);\n";
  return text + "    assert(!(a0 && b0 && b299));\n  }\n  return 0;\n}\n";
}();

class CProgramsTest: public velmira_run_testt
{
};

struct program_boundt
{
  const char *program, *bound;
};

// compiles each program in dir and checks its maximum bound
template<std::size_t n>
void expect_maximum_bounds(const temp_dirt &dir, const program_boundt (&cases)[n])
{
  for(const program_boundt &c : cases)
  {
    compile(dir, "prog.gb", c.program);
    run_resultt r = run_velmira(dir, {"prog.gb"});
    EXPECT_EQ(r.status, 0) << c.program << r.out << r.err;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), c.bound) << c.program << r.out;
  }
}

} // namespace

TEST_F(CProgramsTest, ExactBounds)
{
  const program_boundt cases[] = {
    {byte_pointer, "[0.5,0.5]"},
    {table_index, "[0.375,0.375]"},
    {function_pointer, "[0.7,0.7]"},
    {for_scopes, "[0.25,0.25]"},
    {dice_sum, "[0.00462962,0.00462963]"},
    {many_locals.c_str(), "[0.125,0.125]"},
    {nested_locals.c_str(), "[0.125,0.125]"},
  };
  expect_maximum_bounds(dir, cases);
}

// Recursion is unrolled, each level with locals of its own. f(3) == 3
// takes three heads (1/8); even(k) fails for k == 4 (0.3); walk goes one
// level deeper on each head while d < 3, so calls == x + 1 always and x >= 2
// takes two heads (1/4), through a pointer to the caller's local and a
// static local that every level shares. Where the property does not read
// the recursion's parameter, the conditions of the branches tell the
// calls below the unrolling unreachable: f(1) returns 1 when the
// environment says so (at most 1). depth(0) goes down a level on each
// head up to 6, which 2 and 4 levels do not reach, 8 do: 6 heads, 1/64.
// r(n) costs 1 and goes on, or costs 2
// and stops, as the environment chooses: r(3) costs at least 2 (1 + r(2)
// would be 1 + 2) and at most 4 (1 + 1 + 2).
TEST_F(CProgramsTest, RecursionIsUnrolled)
{
  const program_boundt cases[] = {
    {"_Bool prob_flip(double); void assert(int);\n"
     "int f(int n) { int r; if (n <= 0) return 0;\n"
     "  if (prob_flip(0.5)) { r = f(n - 1); return 1 + r; } return f(n - 1); }\n"
     "int main(void) { assert(f(3) != 3); return 0; }\n",
     "[0.125,0.125]"},
    {"_Bool prob_flip(double); void assert(int);\n"
     "int odd(int n);\n"
     "int even(int n) { if (n == 0) return 1; return odd(n - 1); }\n"
     "int odd(int n) { if (n == 0) return 0; return even(n - 1); }\n"
     "int main(void) { int k = 3; if (prob_flip(0.3)) k = 4; assert(!even(k)); return 0; }\n",
     "[0.3,0.3]"},
    {"_Bool prob_flip(double); void assert(int);\n"
     "int calls;\n"
     "void walk(int *x, int d) { static int deepest; calls++; if (d > deepest) deepest = d;\n"
     "  if (d < 3 && prob_flip(0.5)) { (*x)++; walk(x, d + 1); } }\n"
     "int main(void) { int x = 0; walk(&x, 0); assert(x != calls - 1 || x < 2); return 0; }\n",
     "[0.25,0.25]"},
    {"_Bool prob_flip(double); void assert(int);\n"
     "int depth(int d) { if (d >= 6) return d; if (prob_flip(0.5)) return depth(d + 1);\n"
     "  return d; }\n"
     "int main(void) { assert(depth(0) != 6); return 0; }\n",
     "[0.015625,0.015625]"},
    {"int nondet_int(void); void assert(int);\n"
     "int f(int n) { if (n == 0) return 0; int x = nondet_int(); if (x) return 1;\n"
     "  return f(n - 1); }\n"
     "int main(void) { assert(f(1) != 1); return 0; }\n",
     "[1,1]"},
  };
  expect_maximum_bounds(dir, cases);

  compile(dir, "cost.gb",
          "int nondet_int(void); void unit_cost(void);\n"
          "void r(int n) { if (n == 0) return; if (nondet_int()) { unit_cost(); r(n - 1); }\n"
          "  else { unit_cost(); unit_cost(); } }\n"
          "int main(void) { r(3); return 0; }\n");
  for(const auto &[option, key, bound] :
      {std::tuple{"max", "maximum_bound", "[4,4]"}, std::tuple{"min", "minimum_bound", "[2,2]"}})
  {
    const run_resultt r = run_velmira(dir, {"--cost", "--add-end-states", "-b", option, "cost.gb"});
    EXPECT_EQ(r.status, 0) << option << r.out;
    EXPECT_EQ(report_value(r.out, key), bound) << option << r.out;
  }
}

// A recursion on arguments of few values, which coins build, is unrolled
// to the levels its runs take before the abstraction starts, and answers
// as its twin unrolled by hand does, with no pass on fewer levels. fib(n)
// for n = 3 + (0.3) + (0.6) is 3 when n is 4: 0.3 * 0.4 + 0.7 * 0.6. The
// sum of a[0..n-1], four coins of 0.5, 0.3, 0.6 and 0.2 and n 3 or 4 on a
// coin of 0.4, is 2 with 0.6 * 0.41 + 0.4 * 0.298 (two of the first three;
// two of four). The count of ones among n cells of 0.4 through a pointer
// that moves on, n = 3 + (0.5) + (0.5), is 2 with 0.25 * 0.288 + 0.5 *
// 0.3456 + 0.25 * 0.3456. (Exact values also by a gcc build that runs
// every coin.)
TEST_F(CProgramsTest, RecursionOnFewValuesTakesItsLevelsAtOnce)
{
  const program_boundt cases[] = {
    {"_Bool prob_flip(double); void assert(int);\n"
     "int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n"
     "int main(void) { int n = 3; if (prob_flip(0.3)) n++; if (prob_flip(0.6)) n++;\n"
     "  assert(fib(n) != 3); return 0; }\n",
     "[0.539999,0.540001]"},
    {"_Bool prob_flip(double); void assert(int);\n"
     "int a[4];\n"
     "int sum(int n) { if (n == 0) return 0; return a[n - 1] + sum(n - 1); }\n"
     "int main(void) { a[0] = prob_flip(0.5); a[1] = prob_flip(0.3); a[2] = prob_flip(0.6);\n"
     "  a[3] = prob_flip(0.2); assert(sum(3 + prob_flip(0.4)) != 2); return 0; }\n",
     "[0.363999,0.364001]"},
    {"_Bool prob_flip(double); void assert(int);\n"
     "int count(const int *p, int n) { if (n == 0) return 0; return (*p == 1) + count(p + 1, n - "
     "1); }\n"
     "int main(void) { int a[5]; for (int i = 0; i < 5; i++) a[i] = prob_flip(0.4);\n"
     "  assert(count(a, 3 + prob_flip(0.5) + prob_flip(0.5)) != 2); return 0; }\n",
     "[0.331199,0.331201]"},
  };
  for(const program_boundt &c : cases)
  {
    compile(dir, "prog.gb", c.program);
    const run_resultt r = run_velmira(dir, {"-v", "6", "prog.gb"});
    EXPECT_EQ(r.status, 0) << c.program << r.out << r.err;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), c.bound) << c.program << r.out;
    EXPECT_FALSE(has_text(r.out, "more levels are unrolled")) << c.program << r.out;
  }
}

// A recursion over nodes that malloc made, whose depth the links decide:
// after a game at 2 levels reached a call below them, the runs at more
// levels ask the analysis of the program's values, over the program
// whose reads through the links are named cells, whether a call below
// them is reached, and the first where none is plays its game. Four keys
// of two fair coins into a search tree (iteratively, and recursively),
// its height 4 (a chain) in 96 of the 256 outcomes (a gcc build that runs
// every coin). Before, the runs went to 4 and then 8 levels, and at 8 the
// refinement grew without an answer within a minute.
#define TREE                                                                                       \
  "void *malloc(unsigned int); _Bool prob_flip(double); void assert(int);\n"                       \
  "struct t { int k; struct t *l, *r; };\n"                                                        \
  "int height(struct t *t) { if (!t) return 0;\n"                                                  \
  "  int a = height(t->l), b = height(t->r); return 1 + (a > b ? a : b); }\n"
TEST_F(CProgramsTest, RecursionOverHeapNodesTakesTheLevelsItsLinksNeed)
{
  const program_boundt cases[] = {
    {TREE "int main(void) { struct t *root = 0, **pp, *n; for (int i = 0; i < 4; i++) {\n"
          "  int k = prob_flip(0.5) + 2 * prob_flip(0.5); pp = &root;\n"
          "  while (*pp) pp = k < (*pp)->k ? &(*pp)->l : &(*pp)->r;\n"
          "  n = malloc(sizeof *n); n->k = k; n->l = 0; n->r = 0; *pp = n; }\n"
          "  assert(height(root) < 4); return 0; }\n",
     "[0.375,0.375]"},
    {TREE "struct t *ins(struct t *t, int k) {\n"
          "  if (!t) { t = malloc(sizeof *t); t->k = k; t->l = 0; t->r = 0; return t; }\n"
          "  if (k < t->k) t->l = ins(t->l, k); else t->r = ins(t->r, k); return t; }\n"
          "int main(void) { struct t *root = 0;\n"
          "  for (int i = 0; i < 4; i++) root = ins(root, prob_flip(0.5) + 2 * prob_flip(0.5));\n"
          "  assert(height(root) < 4); return 0; }\n",
     "[0.375,0.375]"},
  };
  expect_maximum_bounds(dir, cases);
}

// A recursion on a coin has no depth that every run keeps to: the run
// ends with an error rather than the bounds of the unrolled program.
TEST_F(CProgramsTest, RecursionDeeperThanTheUnrollingIsRefused)
{
  compile(dir, "prog.gb",
          "_Bool prob_flip(double); void assert(int);\n"
          "int g(void) { if (prob_flip(0.5)) return 1 + g(); return 0; }\n"
          "int main(void) { assert(g() < 3); return 0; }\n");
  const run_resultt r = run_velmira(dir, {"prog.gb"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(has_text(r.out, "error: the program may recurse deeper than velmira unrolls it"))
    << r.out;
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "<none>") << r.out;
}

// The C library's models of mutexes and locks take and release them in
// atomic sections, which in a program of one thread change no state; the
// models' own claims stay (unlocking a mutex that is not held fails), and
// pthread_exit ends the program. Each bound follows from the coin: x is 1
// with 0.2 (0.4 under the write lock); the mutex is not held at the
// unlock with 0.7; a second trylock finds the mutex taken; the program
// ends before x = 1 with 0.5.
TEST_F(CProgramsTest, ThreadLibraryModels)
{
  const struct
  {
    const char *body, *bound;
  } cases[] = {
    {"pthread_mutex_t m;\nint main(void) { int x = 0; pthread_mutex_lock(&m);\n"
     "  if (prob_flip(0.2)) x = 1; pthread_mutex_unlock(&m); assert(x == 0); return 0; }\n",
     "[0.2,0.2]"},
    {"pthread_mutex_t m;\nint main(void) { if (prob_flip(0.3)) pthread_mutex_lock(&m);\n"
     "  pthread_mutex_unlock(&m); return 0; }\n",
     "[0.7,0.7]"},
    {"pthread_mutex_t m;\nint main(void) { pthread_mutex_init(&m, 0);\n"
     "  int first = pthread_mutex_trylock(&m); int second = pthread_mutex_trylock(&m);\n"
     "  assert(first == 0 && second != 0); return 0; }\n",
     "[0,0]"},
    {"pthread_rwlock_t l;\nint main(void) { int x = 0; pthread_rwlock_wrlock(&l);\n"
     "  if (prob_flip(0.4)) x = 1; pthread_rwlock_unlock(&l); assert(x == 0); return 0; }\n",
     "[0.4,0.4]"},
    {"int main(void) { int x = 0; if (prob_flip(0.5)) pthread_exit(0); x = 1;\n"
     "  assert(x == 0); return 0; }\n",
     "[0.5,0.5]"},
  };
  for(const auto &c : cases)
  {
    const std::string program = std::string("#include <pthread.h>\n"
                                            "_Bool prob_flip(double); void assert(int);\n") +
      c.body;
    compile(dir, "prog.gb", program.c_str());
    run_resultt r = run_velmira(dir, {"prog.gb"});
    EXPECT_EQ(r.status, 0) << program << r.out << r.err;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), c.bound) << program << r.out;
  }
}

// Program words related to a non-deterministic int: each such relation
// was a diagram of 2^32 nodes ("out of decision-diagram memory"). The
// environment picks y equal to x (x < y || y < x fails with 1 whatever
// the coin), and the second int so that y + n == 7 for every y in 0..10,
// where the coin then rescues with 0.3: 0.7. (x < y kept with 1/2, and
// two Knuth-Yao dice with a + b != 7, whose refinements take seconds, are
// in bench/velmira/run.sh.)
TEST_F(CProgramsTest, WordsAgainstANondeterministicInt)
{
  const program_boundt cases[] = {
    {"_Bool prob_flip(double); int nondet_int(void); void assert(int);\n"
     "int main(void) { int x = nondet_int(); int y = nondet_int();\n"
     "  if (prob_flip(0.5)) y = x; assert(x < y || y < x); return 0; }\n",
     "[1,1]"},
    {"_Bool prob_flip(double); int nondet_int(void); void assert(int);\n"
     "int main(void) { int y = nondet_int(); if (y < 0 || y > 10) return 0;\n"
     "  int z = y + nondet_int(); if (prob_flip(0.3)) z = 5; assert(z != 7); return 0; }\n",
     "[0.7,0.7]"},
  };
  expect_maximum_bounds(dir, cases);
}

// Sums that alternate a term with its negation, x - x + x - ...: the
// simplifier cancels each x against one -x, where the sorted sum (every x
// before every -x) made the bit-level partial sums multiply x (200 terms ran
// out of decision-diagram memory). s is 0 for every x (100 pairs), and t,
// 101 times c and 100 times -c, each c promoted to int, is c; so the
// assertion fails exactly when the coin shows 1: 0.25.
TEST_F(CProgramsTest, AlternatingSumsCancel)
{
  auto alternating = [](const char *term, int terms)
  {
    std::string sum = term;
    for(int k = 1; k < terms; k++)
      sum += std::string(k % 2 == 1 ? " - " : " + ") + term;
    return sum;
  };
  const std::string program =
    "_Bool prob_flip(double); int nondet_int(void); void assert(int);\n"
    "int main(void) { int x = nondet_int(); unsigned char c = nondet_int();\n"
    "  int s = " +
    alternating("x", 200) + ";\n  int t = " + alternating("c", 201) +
    ";\n"
    "  assert(s + prob_flip(0.25) == 0 && t == c); return 0; }\n";
  compile(dir, "prog.gb", program.c_str());
  run_resultt r = run_velmira(dir, {"prog.gb"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(report_value(r.out, "maximum_bound"), "[0.25,0.25]") << r.out;
}

// A chain y = x == 0 ? 1 : x == 1 ? 2 : ... : 0 of 40 conditionals over a
// non-deterministic x: its abstraction has one guard per x == i, no two of
// which hold together, and they share their player-1 code. y == 37 exactly
// for x == 36, and then the assertion fails when the coin (true with 0.6)
// comes up false: the largest probability is 0.4 (x == 36), the smallest 0
// (any other x).
TEST_F(CProgramsTest, ConditionalChainOverAChoice)
{
  std::string program = "_Bool prob_flip(double); int nondet_int(void); void assert(int);\n"
                        "int main(void) { int x = nondet_int();\n  int y =";
  for(int i = 0; i < 40; i++)
    program += " x == " + std::to_string(i) + " ? " + std::to_string(i + 1) + " :";
  program += " 0;\n  assert(y != 37 || prob_flip(0.6)); return 0; }\n";
  compile(dir, "prog.gb", program.c_str());
  const struct
  {
    const char *mode, *key, *bound;
  } cases[] = {{"max", "maximum_bound", "[0.4,0.4]"}, {"min", "minimum_bound", "[0,0]"}};
  for(const auto &c : cases)
  {
    run_resultt r = run_velmira(dir, {"-b", c.mode, "prog.gb"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(report_value(r.out, c.key), c.bound) << r.out;
  }
}
