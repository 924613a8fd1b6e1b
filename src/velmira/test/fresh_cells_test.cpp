// Whole runs on C programs that read a cell of a new object before they
// set it on every path. What the cell holds then is the environment's
// choice, like the value of a local declared without one: at most the
// environment picks the value that fails, at least one that does not.
// Before, the abstraction left the contents open to itself, the two
// bounds never met and the run ended in "no progress".
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // the cell fails unless set to 1, which the coin does with 0.5: at most
  // the cell holds 1 already (1), at least anything else (0.5)
  {"heap cell set on a coin",
   "int *p = (int *)malloc(sizeof(int)); if (prob_flip(0.5)) *p = 1; assert(*p != 1);", "[1,1]",
   "[0.5,0.5]"},
  // b is set to 2 with 0.3 and a is 0: fails when b is 2
  {"heap struct member set on a coin",
   "struct S *s = (struct S *)malloc(sizeof(struct S)); s->a = 0;"
   " if (prob_flip(0.3)) s->b = 2; assert(s->b != 2 || s->a != 0);",
   "[1,1]", "[0.3,0.3]"},
  // k is 1 or 2; p[k] = 5, then p[1] = 7 with 0.5; fails when p[1] is 7
  // or p[2] is 5. At most p[1] holds 7 (1); at least p[1] and p[2] hold
  // other values: k = 2 fails, k = 1 fails on the second coin: 3/4
  {"cells of a heap array read at a coin's position",
   "int *p = (int *)malloc(3 * sizeof(int)); int k = prob_flip(0.5) ? 1 : 2; p[k] = 5;"
   " if (prob_flip(0.5)) p[1] = 7; assert(p[1] != 7 && p[2] != 5);",
   "[1,1]", "[0.75,0.75]"},
  // three coins may each set the cell to its round; it keeps 7 when none
  // does: at most 1/8, at least 0
  {"heap cell set in a loop",
   "int *p = (int *)malloc(sizeof(int)); int i;"
   " for (i = 0; i < 3; i++) if (prob_flip(0.5)) *p = i; assert(*p != 7);",
   "[0.125,0.125]", "[0,0]"},
  // Filling loops whose body never runs set nothing, not even the cell at
  // a constant position: p[0] stays the environment's choice, which fails
  // (1) or does not (0). The second loop's end is (signed char)200, -56.
  {"filling loop that runs zero times",
   "int *p = (int *)malloc(2 * sizeof(int)); int i;"
   " for (i = 0; i < 0; i++) { p[0] = 1; p[i] = 1; } assert(p[0] != 1);",
   "[1,1]", "[0,0]"},
  {"filling loop whose end a cast makes negative",
   "int *p = (int *)malloc(2 * sizeof(int)); int i;"
   " for (i = 0; i < (signed char)200; i++) { p[0] = 1; p[i] = 1; } assert(p[0] != 1);",
   "[1,1]", "[0,0]"},
  // The member a is read only through an int pointer made from the void
  // pointer: with 0.5 it is set to 0, otherwise the environment's choice
  // fails (0.5) or does not (0)
  {"member read through an int pointer from a void pointer",
   "void *v = malloc(sizeof(struct S)); struct S *s = (struct S *)v; s->b = 1;"
   " if (prob_flip(0.5)) s->a = 0; int *q = (int *)v; assert(*q == 0);",
   "[0.5,0.5]", "[0,0]"},
};

class FreshCellsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(FreshCellsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
