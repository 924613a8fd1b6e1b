// Whole runs on C programs whose arrays are read and written only at
// constant indices: their cells are variables of their own, and the runs
// answer as fast as the same programs written with scalars. Each comment
// derives the exact probability by hand.
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // Four processes in a ring from 1100, two rounds, each taking a coin
  // (0.4 for 1) where it equals its left neighbour and the neighbour's
  // value otherwise. Round one gives 0a1b (a, b the coins of processes 1
  // and 3); round two leaves no process equal to its left neighbour only
  // from 0010 (to 0101: 0.6 * 0.4) and from 0111 (to 1010: 0.4 * 0.6):
  // (0.36 + 0.16) * 0.24 = 78/625 = 0.1248.
  {"a ring of four processes in array cells, two rounds unrolled by hand",
   "int x[4] = {1, 1, 0, 0}, n[4];"
   " n[0] = x[0] == x[3] ? prob_flip(0.4) : x[3]; n[1] = x[1] == x[0] ? prob_flip(0.4) : x[0];"
   " n[2] = x[2] == x[1] ? prob_flip(0.4) : x[1]; n[3] = x[3] == x[2] ? prob_flip(0.4) : x[2];"
   " x[0] = n[0]; x[1] = n[1]; x[2] = n[2]; x[3] = n[3];"
   " n[0] = x[0] == x[3] ? prob_flip(0.4) : x[3]; n[1] = x[1] == x[0] ? prob_flip(0.4) : x[0];"
   " n[2] = x[2] == x[1] ? prob_flip(0.4) : x[1]; n[3] = x[3] == x[2] ? prob_flip(0.4) : x[2];"
   " x[0] = n[0]; x[1] = n[1]; x[2] = n[2]; x[3] = n[3];"
   " assert(x[0] == x[3] || x[1] == x[0] || x[2] == x[1] || x[3] == x[2]);",
   "[0.124799,0.124801]", "[0.124799,0.124801]"},
  // cell k holds k + 1 with 0.3, else 0: the sum is 5 from cells {1, 4}
  // or {2, 3}, each 0.3^2 * 0.7^2: 2 * 0.0441 = 441/5000
  {"four cells set on coins and summed one by one",
   "int a[4], s = 0; a[0] = prob_flip(0.3) ? 1 : 0; a[1] = prob_flip(0.3) ? 2 : 0;"
   " a[2] = prob_flip(0.3) ? 3 : 0; a[3] = prob_flip(0.3) ? 4 : 0;"
   " s += a[0]; s += a[1]; s += a[2]; s += a[3]; assert(s != 5);",
   "[0.0881999,0.0882001]", "-"},
  // the copy keeps each cell: c[2] is 2 and c[0] is 1 when both fair
  // coins are 1, 1/4
  {"cells of a member array copied with their structure",
   "struct R { int c[3]; } r, q; r.c[0] = prob_flip(0.5); r.c[1] = prob_flip(0.5);"
   " r.c[2] = r.c[0] + r.c[1]; q = r; assert(q.c[2] != 2 || q.c[0] != 1);",
   "[0.25,0.25]", "[0.25,0.25]"},
};

class ConstantCellsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(ConstantCellsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
