// Whole runs on small finite programs whose first game tracks the
// program's own state: the values of the variables the assertion depends
// on, a byte choice read through a mask, an integer choice read in
// comparisons with constants, and variables written through a pointer
// that points at a few of them, and values that are few only together.
// Each took tens of seconds or more, the refinement adding one predicate
// at a time; the first game now answers.
// Each comment says how the exact probability follows from the coins
// (worked out over exact fractions); "-" marks a bound form the program
// does not check.
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // Craps with dice drawn by rejection from three random bits (each face
  // 1/6): a first sum of 7 or 11 wins (8/36), 2, 3 or 12 loses, and a
  // point p is thrown again until p (wins) or 7; with w(p) = P(p) / (P(p)
  // + 1/6), the win is 8/36 + sum over the points of P(p) w(p) = 244/495.
  // The assertion fails when the player wins.
  {"craps by rejection from masked bytes",
   "unsigned char prob_uchar(void); int s = 0, point, d, k; _Bool win;"
   " for (k = 0; k < 2; k++) { do d = prob_uchar() & 7; while (d >= 6); s += d + 1; }"
   " if (s == 7 || s == 11) win = 1; else if (s == 2 || s == 3 || s == 12) win = 0;"
   " else { point = s; for (;;) { s = 0;"
   " for (k = 0; k < 2; k++) { do d = prob_uchar() & 7; while (d >= 6); s += d + 1; }"
   " if (s == point) { win = 1; break; } if (s == 7) { win = 0; break; } } }"
   " assert(!win);",
   "[0.492929,0.49293]", "-"},
  // An election of three for at most three rounds: process 0 draws its id
  // from the environment's choice masked to 0..3, the others from two
  // coins; the largest ids stay. An exact solver over the explicit game
  // (the regression suite's p6_ir_adv) gives more than one left with at
  // most 127/4096 and at least 1/64.
  {"election with ids masked from the environment's choice",
   "_Bool act[3] = {1, 1, 1}; int id[3]; int r, i, n = 3, mx;"
   " for (r = 0; r < 3 && n > 1; r++) { mx = -1;"
   " for (i = 0; i < 3; i++) { if (!act[i]) continue;"
   " if (i == 0) id[i] = nondet_int() & 3; else id[i] = prob_flip(0.5) * 2 + prob_flip(0.5);"
   " if (id[i] > mx) mx = id[i]; }"
   " n = 0; for (i = 0; i < 3; i++) { if (act[i] && id[i] != mx) act[i] = 0; n += act[i]; } }"
   " assert(n == 1);",
   "[0.0310058,0.0310059]", "[0.015625,0.015625]"},
  // The environment's k picks p's target by ranges (a, b or c); a coin of
  // 0.3 adds 5 through p, one of 0.5 moves p to c, and 3 is added through
  // p. a + 2b + 3c starts at 14 and grows by 5 and 3 times the weights of
  // the targets: it reaches 24 after the 5 wherever it lands on b or c,
  // and after the 5 on a only when the 3 lands on c. The environment's
  // best is 0.3, its worst 0.3 * 0.5.
  {"writes through a pointer the environment aims by ranges",
   "int a = 1, b = 2, c = 3; int *p = &a; int k = nondet_int(); if (k > 0) p = &b;"
   " if (k > 100) p = &c; if (prob_flip(0.3)) *p += 5; if (prob_flip(0.5)) p = &c; *p += 3;"
   " assert(a + 2 * b + 3 * c < 24);",
   "[0.3,0.3]", "[0.15,0.15]"},
  // Fast dice rollers: v doubles and c gathers a coin until v reaches the
  // die's size n, and then either c < n is the face or both drop by n. The
  // face is uniform (each c < n of a round comes from one sequence of
  // coins, all sequences of a round equally likely), so a 3 of a die of 6
  // is 1/6 and a 5 of a die of 5 is 1/5. Each of v, c and r alone grows
  // without bound in an analysis of its own values; only together are
  // they few.
  {"fast dice roller of 6 rolls a 3",
   "int v = 1, c = 0, r = -1; while (r < 0) { v = 2 * v; c = 2 * c + prob_flip(0.5);"
   " if (v >= 6) { if (c < 6) r = c + 1; else { v = v - 6; c = c - 6; } } }"
   " assert(r != 3);",
   "[0.166666,0.166667]", "-"},
  {"fast dice roller of 5 rolls a 5",
   "int v = 1, c = 0, r = -1; while (r < 0) { v = 2 * v; c = 2 * c + prob_flip(0.5);"
   " if (v >= 5) { if (c < 5) r = c + 1; else { v = v - 5; c = c - 5; } } }"
   " assert(r < 5);",
   "[0.199999,0.200001]", "-"},
  // Herman's ring of 9 from 1 0 0 1 0 0 1 0 0 with coins of 0.4, until one
  // token is left (with probability 1 on a ring of odd size): a rotation by
  // three maps the start to itself and the rounds commute with it, so the
  // last token lies in each block of three positions with probability
  // 1/3. The assertion fails when it lies at 0, 1 or 2. Where the ring
  // counts its tokens the seed tracks 10240 states (its bits, the count
  // and a coin), beyond a budget of 2^12.
  {"Herman ring of 9 counting its tokens",
   "_Bool x[9] = {1, 0, 0, 1, 0, 0, 1, 0, 0}, n[9]; int i, t;"
   " for (;;) { t = 0; for (i = 0; i < 9; i++) t += x[i] == x[(i + 8) % 9]; if (t == 1) break;"
   " for (i = 0; i < 9; i++) n[i] = x[i] == x[(i + 8) % 9] ? prob_flip(0.4) : x[(i + 8) % 9];"
   " for (i = 0; i < 9; i++) x[i] = n[i]; }"
   " assert(x[0] != x[8] && x[1] != x[0] && x[2] != x[1]);",
   "[0.333333,0.333334]", "-"},
};

class FiniteStateTest: public velmira_run_testt
{
};

} // namespace

TEST_F(FiniteStateTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
