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
};

class CellSumsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(CellSumsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
