// Whole runs on C programs that sum cells of an array or members of a
// structure, each set from a coin or a constant. The preconditions of the
// sum over the writes into the cells gave the sums over every subset of
// the cells (a[1] + a[2] + a[3] == 1, ...), twice as many with each cell:
// none of the array programs below gave an answer within 90 s. Each cell
// takes few values, and the refinement tracks those instead. Each comment
// derives the exact probability from the coins.
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // two heads among four fair coins: 6 of 16 outcomes, 3/8
  {"four cells set on coins in a loop, summed at once",
   "static int a[4]; int i, s; for (i = 0; i < 4; i++) a[i] = prob_flip(0.5);"
   " s = a[0] + a[1] + a[2] + a[3]; assert(s != 2);",
   "[0.375,0.375]", "-"},
  // three heads among three fair coins: 1/8
  {"three cells set on coins in a loop, summed in a second loop",
   "static int a[3]; int i, s = 0; for (i = 0; i < 3; i++) a[i] = prob_flip(0.5);"
   " for (i = 0; i < 3; i++) s = s + a[i]; assert(s != 3);",
   "[0.125,0.125]", "[0.125,0.125]"},
  // each cell is 2, and s is 6 when all three coins add theirs: 1/8
  {"cells set in the loop that sums them on coins",
   "static int a[3]; int i, s = 0; for (i = 0; i < 3; i++) { a[i] = 2;"
   " if (prob_flip(0.5)) s = s + a[i]; } assert(s != 6);",
   "[0.125,0.125]", "-"},
  // 2a + b + c + d is 3 when a is set and one of the three others is
  // (1/2 * 3/8), or a is not and all three are (1/2 * 1/8): 1/4
  {"members of a structure set on coins, summed one by one",
   "struct T { int a; int b; int c; int d; } r; r.a = prob_flip(0.5); r.b = prob_flip(0.5);"
   " r.c = prob_flip(0.5); r.d = prob_flip(0.5); int s = 0; if (r.a) s = s + 2; s = s + r.b;"
   " s = s + r.c; s = s + r.d; assert(s != 3);",
   "[0.25,0.25]", "-"},
  // cells of a local array that a coin may leave unset: at most the
  // environment's values fail (1), at least only the two coins do (1/4);
  // the cells' values, 1 alone, are not all they can hold
  {"cells of a local array set on coins or left unset, summed",
   "int a[2]; int i; for (i = 0; i < 2; i++) if (prob_flip(0.5)) a[i] = 1;"
   " assert(a[0] + a[1] != 2);",
   "[1,1]", "[0.25,0.25]"},
  // three throws of a fair four-sided die (two coins) mark their cells:
  // three different cells with 4 * 3 * 2 of 64 outcomes, 3/8; the
  // initialiser of a local array gives its cells their first values, and
  // a Boolean cell counted as a number is 0 or 1
  {"cells of a local array with an initialiser, marked at positions coins give, counted",
   "int seen[4] = {0, 0, 0, 0}; int k, n = 0, i;"
   " for (k = 0; k < 3; k++) seen[prob_flip(0.5) + 2 * prob_flip(0.5)] = 1;"
   " for (i = 0; i < 4; i++) n += seen[i]; assert(n != 3);",
   "[0.375,0.375]", "-"},
  {"Boolean cells marked at positions coins give, counted",
   "_Bool seen[4] = {0, 0, 0, 0}; int k, n = 0, i;"
   " for (k = 0; k < 3; k++) seen[prob_flip(0.5) + 2 * prob_flip(0.5)] = 1;"
   " for (i = 0; i < 4; i++) n += seen[i]; assert(n != 3);",
   "[0.375,0.375]", "-"},

  // cells read and written through pointers that walk the array: the
  // pointers take few addresses at each place, and the refinement tracks
  // the cells at those addresses. Two heads among four fair coins: 3/8
  {"cells set on coins, summed through a pointer that walks the array",
   "int a[4]; int *p; int i, s = 0; for (i = 0; i < 4; i++) a[i] = prob_flip(0.5);"
   " for (p = a; p < a + 4; p++) s += *p; assert(s != 2);",
   "[0.375,0.375]", "-"},
  // reversed, a[0] is the third coin and a[1] the second: 1/4
  {"cells set on coins, reversed by two pointers that meet",
   "int a[3]; int i; for (i = 0; i < 3; i++) a[i] = prob_flip(0.5); int *l = a, *r = a + 2;"
   " while (l < r) { int t = *l; *l = *r; *r = t; l++; r--; }"
   " assert(!(a[0] == 1 && a[1] == 0));",
   "[0.25,0.25]", "-"},
  // each struct adds its coin and 1: the sum is 3 with one head in two
  // coins, 1/2
  {"members of structs set on coins, summed through a pointer that walks them",
   "struct S pts[2]; struct S *q; int s = 0;"
   " for (q = pts; q < pts + 2; q++) { q->a = prob_flip(0.5); q->b = 1; }"
   " for (q = pts; q < pts + 2; q++) s += q->a + q->b; assert(s != 3);",
   "[0.5,0.5]", "-"},
  // the environment moves p on (up to a[2]) before each coin: two heads
  // on two cells fail, 1/4 at most; keeping p still never fails
  {"cells set on coins through a pointer the environment moves",
   "int a[3] = {0, 0, 0}; int *p = a; int k; for (k = 0; k < 2; k++) {"
   " if (nondet_int() && p < a + 2) p++; if (prob_flip(0.5)) *p = 1; }"
   " assert(a[0] + a[1] + a[2] != 2);",
   "[0.25,0.25]", "[0,0]"},
};

class CellSumsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(CellSumsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
