// Whole runs on C programs that read tables nothing changes after their
// initialisation (their reads become the constants, and the predicates
// over them conditions on the positions read), and on pointers into an
// array of structs whose constant offsets fold. Each comment says how the
// exact probability of a failing assertion follows from the coins; "-"
// marks a bound form the program does not check.
#include <string>
#include <vector>

#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // From 0 the walk ends in -1 (0 -> 1 -> -1), -2 (0 -> 2 -> -2) or -3
  // (2 -> 3 -> -3), and 1 -> 0, 3 -> 1 return: with p(s) the probability
  // of ending in -3 from s, p0 = (p1 + p2)/2, p1 = p0/2, p2 = p3/2,
  // p3 = (1 + p1)/2, so p0 = 2/11 = 0.181818...
  {"walk through a constant table of structs",
   "struct step { int heads; int tails; };"
   " static const struct step next[4] = { {1, 2}, {-1, 0}, {3, -2}, {-3, 1} };"
   " int s = 0; while (s >= 0) { if (prob_flip(0.5)) s = next[s].heads;"
   " else s = next[s].tails; } assert(s != -3);",
   "[0.181818,0.181819]", "[0.181818,0.181819]"},
  // Knuth and Yao's die in a two-dimensional table: each face 1/6
  {"die in a two-dimensional table",
   "static const int next[7][2] = {{1, 2}, {3, 4}, {5, 6}, {1, -1}, {-2, -3}, {-4, -5}, {2, -6}};"
   " int s = 0; while (s >= 0) { if (prob_flip(0.5)) s = next[s][0]; else s = next[s][1]; }"
   " assert(s != -3);",
   "[0.166666,0.166667]", "-"},
  // a table the program never writes, not const: x counts the heads of
  // seven coins modulo 5, and is 3 after exactly three heads, 35/128
  {"successor table that nothing writes",
   "static int succ[5] = {1, 2, 3, 4, 0}; int x = 0; int k;"
   " for (k = 0; k < 7; k++) if (prob_flip(0.5)) x = succ[x]; assert(x != 3);",
   "[0.273437,0.273438]", "-"},
  // the same through a pointer to the table: x counts the heads of five
  // coins modulo 4 and is 2 after two heads, 10/32
  {"table read through a pointer",
   "static const int t[4] = {1, 2, 3, 0}; const int *p = t; int x = 0; int k;"
   " for (k = 0; k < 5; k++) if (prob_flip(0.5)) x = p[x]; assert(x != 2);",
   "[0.3125,0.3125]", "-"},
  // a table of pointers: a is incremented by all three rounds with 1/8
  {"table of pointers",
   "static int a = 0, b = 0; static int *const tab[2] = {&a, &b}; int k;"
   " for (k = 0; k < 3; k++) { int i = prob_flip(0.5); *tab[i] = *tab[i] + 1; }"
   " assert(a != 3);",
   "[0.125,0.125]", "-"},
  // a read outside the table is zero: the environment's i decides
  {"read outside a table",
   "static const int t[3] = {5, 6, 7}; int i = nondet_int(); int v = t[i]; assert(v != 0);",
   "[1,1]", "[0,0]"},
  // written once more through a pointer: not a table with known contents
  {"table written through a pointer",
   "static int t[2] = {0, 0}; int *p = t; if (prob_flip(0.5)) p[1] = 1; assert(t[1] == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // *q is pts[2].b, or pts[1].a with 0.4: either way the sum is 3, and the
  // assertion fails when the second coin does, 1/2
  {"pointers into an array of structs",
   "static struct S pts[4]; static struct S *e; static int *q; static int i;"
   " for (i = 0; i < 4; i++) { pts[i].a = 0; pts[i].b = 0; } e = &pts[2]; q = &e->b;"
   " if (prob_flip(0.4)) q = &(e - 1)->a; *q = 3;"
   " assert(pts[1].a + pts[2].b != 3 || prob_flip(0.5));",
   "[0.5,0.5]", "-"},
};

class TablesTest: public velmira_run_testt
{
};

} // namespace

TEST_F(TablesTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}

// Tables beyond the size that the images flatten (1000 elements) go to
// the theory of arrays, up to the largest table whose reads the
// predicates split (4096 elements) and above it. t, 2 at position 2 and 1
// elsewhere, read at two coins' index i (uniform over 0..3) is 2 at i = 2
// alone: 1/4. A string of
// n characters, 'b' at position 1 and 'a' elsewhere, read at a coin's
// index, is 'b' with 1/2. All ones read at the environment's index is 0
// outside the table alone (as in the flattening): the maximum 1, the
// minimum 0.
TEST_F(TablesTest, LargeTablesAndStrings)
{
  auto elements = [](std::size_t n, auto element)
  {
    std::string text;
    for(std::size_t k = 0; k < n; k++)
      text += (k == 0 ? "" : ", ") + element(k);
    return text;
  };
  std::vector<std::string> bodies;
  for(std::size_t n : {1001, 4096, 4097})
  {
    const std::string size = std::to_string(n);
    bodies.push_back("static const int t[" + size + "] = {" +
                     elements(n, [](std::size_t k) { return std::string(k == 2 ? "2" : "1"); }) +
                     "}; int i = prob_flip(0.5) + 2 * prob_flip(0.5); assert(t[i] != 2);");
  }
  for(std::size_t n : {1000, 4096})
    bodies.push_back("const char *s = \"a" + std::string("b") + std::string(n - 2, 'a') +
                     "\"; int i = prob_flip(0.5); assert(s[i] == 'a');");
  bodies.push_back("static const int t[1001] = {" +
                   elements(1001, [](std::size_t) { return std::string("1"); }) +
                   "}; int i = nondet_int(); assert(t[i] != 0);");

  const table_programt programs[] = {
    {"table of 1001 elements", bodies[0].c_str(), "[0.25,0.25]", "[0.25,0.25]"},
    {"table of 4096 elements", bodies[1].c_str(), "[0.25,0.25]", "-"},
    {"table of 4097 elements", bodies[2].c_str(), "[0.25,0.25]", "-"},
    {"string of 1000 characters", bodies[3].c_str(), "[0.5,0.5]", "[0.5,0.5]"},
    {"string of 4096 characters", bodies[4].c_str(), "[0.5,0.5]", "-"},
    {"large table read outside", bodies[5].c_str(), "[1,1]", "[0,0]"},
  };
  expect_exact_bounds(dir, programs);
}
