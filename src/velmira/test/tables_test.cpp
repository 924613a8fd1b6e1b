// Whole runs on C programs that read tables nothing changes after their
// initialisation (their reads become the constants, and the predicates
// over them conditions on the positions read), and on pointers into an
// array of structs whose constant offsets fold. Each comment says how the
// exact probability of a failing assertion follows from the coins; "-"
// marks a bound form the program does not check.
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
