// Whole runs on programs that write arrays at computed positions of few
// values: a walk marking the cells of a grid it visits, a sort that swaps
// at the position of a minimum, a coin drawn into the cell the environment
// picks. Each write is one of the cells the position may reach, so the
// arrays become cells that the program's own state tracks. The two
// larger programs gave no answer within a minute while their arrays stayed
// whole. Each comment says how the exact value follows.
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // Each step a coin moves to the other cell of the row or of the column:
  // the four cells form a cycle that a fair walk goes round, whose cover
  // time from any cell is n (n - 1) / 2 = 6 steps for n = 4.
  {"a walk on a 2x2 grid until every cell is visited",
   "void unit_cost(void); _Bool visited[2][2] = {{1, 0}, {0, 0}}; int x = 0, y = 0, n = 1;"
   " while (n < 4) { unit_cost(); if (prob_flip(0.5)) x = 1 - x; else y = 1 - y;"
   " if (!visited[x][y]) { visited[x][y] = 1; n++; } }",
   "[6,6]", "-", true},
  // The environment picks the cell each of two coins is drawn into; the
  // run fails when a cell holds 1. Two cells: 1 - 1/4; one cell twice:
  // the last coin, 1/2.
  {"coins drawn into the cells the environment picks",
   "void __ZANDRIC_assume(int); _Bool s[3] = {0, 0, 0}; int r, k; for (r = 0; r < 2; r++) { k = "
   "nondet_int();"
   " __ZANDRIC_assume(k >= 0 && k < 3); s[k] = prob_flip(0.5); }"
   " assert(!(s[0] || s[1] || s[2]));",
   "[0.75,0.75]", "[0.5,0.5]"},
  // Selection sort of four values of two coins each, a swap counted where
  // the minimum is not in place: 97/64 swaps, as a gcc build that
  // enumerates all 256 draws computes.
  {"selection sort counting its swaps",
   "void unit_cost(void); int a[4], i, j, m, t; for (i = 0; i < 4; i++) a[i] = prob_flip(0.5) * 2 "
   "+ prob_flip(0.5);"
   " for (i = 0; i < 3; i++) { m = i; for (j = i + 1; j < 4; j++) if (a[j] < a[m]) m = j;"
   " if (m != i) { unit_cost(); t = a[i]; a[i] = a[m]; a[m] = t; } }",
   "[1.51562,1.51563]", "-", true},
  // Five steps on a 2x4 grid, two coins a direction, a step off the grid
  // staying: five cells or more visited with 45/512, as a gcc build that
  // enumerates all 1024 draws computes.
  {"a walk of five steps on a 2x4 grid marking its cells",
   "_Bool visited[2][4] = {{1, 0, 0, 0}, {0, 0, 0, 0}}; int x = 0, y = 0, s, i, j, n = 0;"
   " for (s = 0; s < 5; s++) { int d = prob_flip(0.5) * 2 + prob_flip(0.5);"
   " if (d == 0 && x > 0) x--; else if (d == 1 && x < 1) x++;"
   " else if (d == 2 && y > 0) y--; else if (d == 3 && y < 3) y++; visited[x][y] = 1; }"
   " for (i = 0; i < 2; i++) for (j = 0; j < 4; j++) n += visited[i][j]; assert(n < 5);",
   "[0.0878906,0.0878907]", "-"},
};

class ComputedCellsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(ComputedCellsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
