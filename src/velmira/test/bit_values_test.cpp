// Whole runs on values built from coins bit by bit over a counted loop and
// then tested modulo a number. The preconditions of the remainder grow with
// every round ((2 * x + 1) % 3, ((2 * x + 1) * 2) % 3, ...), as
// wrap-around keeps them apart; the variable takes few values at each
// location (x < 2^i after i rounds), which are tracked instead. After n
// rounds x is uniform over 0 .. 2^n - 1, so the assertion x % m != 0 fails
// with the share of the multiples of m among those values; "-" marks a
// bound the table does not check (without a non-deterministic choice both
// are the same).
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // five bits: 0, 3, ..., 30 are 11 of the 32 values
  {"five bits modulo 3",
   "unsigned int x = 0; int i; for (i = 0; i < 5; i++) x = x * 2 + prob_flip(0.5);"
   " assert(x % 3 != 0);",
   "[0.34375,0.34375]", "[0.34375,0.34375]"},
  // 0, 5, ..., 30: 7 of 32
  {"five bits modulo 5",
   "unsigned int x = 0; int i; for (i = 0; i < 5; i++) x = x * 2 + prob_flip(0.5);"
   " assert(x % 5 != 0);",
   "[0.21875,0.21875]", "-"},
  // a signed int: 0, 7, 14, 21, 28 are 5 of 32
  {"five bits of a signed int modulo 7",
   "int x = 0; int i; for (i = 0; i < 5; i++) x = 2 * x + prob_flip(0.5); assert(x % 7 != 0);",
   "[0.15625,0.15625]", "-"},
  // six bits: 0, 5, ..., 60 are 13 of 64
  {"six bits modulo 5",
   "unsigned int x = 0; int i; for (i = 0; i < 6; i++) x = x * 2 + prob_flip(0.5);"
   " assert(x % 5 != 0);",
   "[0.203125,0.203125]", "-"},
  // bit i set by the coin of round i: the same five bits, 11 of 32
  {"bits shifted into place",
   "unsigned int x = 0; int i; for (i = 0; i < 5; i++) { _Bool b = prob_flip(0.5);"
   " x = x + (b << i); } assert(x % 3 != 0);",
   "[0.34375,0.34375]", "-"},
  // doubled by a sum and incremented on the coin: 11 of 32
  {"bits as a sum and an increment",
   "unsigned int x = 0; int i; for (i = 0; i < 5; i++) { x = x + x; if (prob_flip(0.5)) x++; }"
   " assert(x % 3 != 0);",
   "[0.34375,0.34375]", "-"},
  // from 2^31 the first doubling wraps to 0 (without wrap-around x would
  // be 2^36 + y for five bits y, and 2^36 % 3 == 1 would give the 10 y
  // with y % 3 == 2): x is five bits again, 11 of 32
  {"bits after a wrap-around",
   "unsigned int x = 2147483648u; int i; for (i = 0; i < 5; i++) x = x * 2 + prob_flip(0.5);"
   " assert(x % 3 != 0);",
   "[0.34375,0.34375]", "-"},
};

class BitValuesTest: public velmira_run_testt
{
};

} // namespace

TEST_F(BitValuesTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
