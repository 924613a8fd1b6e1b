// Whole runs on C programs that keep cells allocated in a loop in an array
// of pointers, set each cell in the loop and read the cells afterwards.
// One allocation site gives a new object on each pass; the abstraction of
// the allocation, of the write into the array and of the coin after them
// must agree on what the heap can be, or some reachable state has no
// successor ("Deadlock states detected", as all three programs ended
// before). The exact probabilities follow from the coins named in each
// comment.
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // cell 0 holds 0 and cell 1 holds 1: never fails
  {"cells of a loop set to their positions",
   "int *a[2]; int i; for (i = 0; i < 2; i++) { a[i] = (int *)malloc(sizeof(int)); *a[i] = i; }"
   " assert(*a[0] != *a[1]);",
   "[0,0]", "-"},
  // fails when both coins are 1: 1/4, whatever the environment does
  {"two cells of a loop set on coins",
   "int *a[2]; int i; for (i = 0; i < 2; i++) { a[i] = (int *)malloc(sizeof(int));"
   " *a[i] = prob_flip(0.5); } assert(*a[0] == 0 || *a[1] == 0);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // fails when all three coins are 1: 1/8
  {"three cells of a loop set on coins",
   "int *a[3]; int i; for (i = 0; i < 3; i++) { a[i] = (int *)malloc(sizeof(int));"
   " *a[i] = prob_flip(0.5); } assert(*a[0] == 0 || *a[1] == 0 || *a[2] == 0);",
   "[0.125,0.125]", "-"},
};

class HeapCellsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(HeapCellsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
