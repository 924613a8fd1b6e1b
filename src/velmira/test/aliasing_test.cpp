// Whole runs on C programs that read and write through pointers which may
// point to one of several structs or members of one struct: no write may be
// lost and no two of them confused. The exact probability of a failing
// assertion follows from the coins (and, for -b min, from the choices of
// nondet_int), as each comment says. Without nondet_int both bounds are
// one, and most such programs are run with -b max only ("-").
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // writes through a pointer to one of several structs
  // q points to t with 0.5, and the write into t leaves s.a at 0
  {"write through a pointer to one of two structs",
   "struct S s, t; s.a = 0; t.a = 0; struct S *q = &s; if (prob_flip(0.5)) q = &t;"
   " q->a = 5; assert(s.a == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the written struct is chosen in the expression itself: s with 0.5
  {"write through a chosen address",
   "struct S s, t; s.a = 0; t.a = 0; (prob_flip(0.5) ? &s : &t)->a = 5;"
   " assert(s.a == 0);",
   "[0.5,0.5]", "-"},
  // q stays at s when both coins are false: 0.5 * 0.5
  {"write through a pointer to one of three structs",
   "struct S s, t, u; s.a = 0; t.a = 0; u.a = 0; struct S *q = &s;"
   " if (prob_flip(0.5)) q = &t; else if (prob_flip(0.5)) q = &u;"
   " q->a = 5; assert(s.a == 0);",
   "[0.25,0.25]", "-"},
  // the environment chooses the target: s (fails) at most, t at least
  {"write through a pointer the environment chooses",
   "struct S s, t; s.a = 0; t.a = 0; struct S *q = &s; if (nondet_int()) q = &t;"
   " q->a = 5; assert(s.a == 0);",
   "[1,1]", "[0,0]"},
  // q points to a heap struct with 0.5, and s.a stays 0 then
  {"write through a pointer to a struct or a heap struct",
   "struct S s; s.a = 0; struct S *q = &s;"
   " if (prob_flip(0.5)) q = (struct S *)malloc(sizeof(struct S)); q->a = 5; assert(s.a == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"write through a pointer to a struct or a heap struct the environment chooses",
   "struct S s; s.a = 0; struct S *q = &s;"
   " if (nondet_int()) q = (struct S *)malloc(sizeof(struct S)); q->a = 5; assert(s.a == 0);",
   "[1,1]", "[0,0]"},
  // r = &q->b is the address of a member of q's struct: t.b with 0.5
  {"write through the address of a member of one of two structs",
   "struct S s, t; s.b = 0; t.b = 0; struct S *q = &s; if (prob_flip(0.5)) q = &t;"
   " int *r = &q->b; *r = 5; assert(s.b == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"address of a member of one of two structs",
   "struct S s, t; struct S *q = &s; if (prob_flip(0.5)) q = &t; int *r = &q->b;"
   " assert(r == &s.b);",
   "[0.5,0.5]", "-"},
  {"read through the address of a member of one of two structs",
   "struct S s, t; s.b = 0; t.b = 0; struct S *q = &s; if (prob_flip(0.5)) q = &t;"
   " int *r = &q->b; assert(*r == 0);",
   "[0,0]", "-"},

  // reads and writes through a pointer to one of several members
  // q points to s.a with 0.5, where y is 0
  {"read through a pointer to one of two members",
   "struct S s; s.a = 0; s.b = 1; int *q = &s.b; if (prob_flip(0.5)) q = &s.a;"
   " int y = *q; assert(y == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"write through a pointer to one of two members",
   "struct S s; s.a = 0; s.b = 0; int *q = &s.b; if (prob_flip(0.5)) q = &s.a;"
   " *q = 5; assert(s.a == 0);",
   "[0.5,0.5]", "-"},
  // q stays at s.b when both coins are false: 0.25
  {"read through a pointer to one of three members",
   "struct S s, t; s.a = 1; s.b = 2; t.a = 3; int *q = &s.b; if (prob_flip(0.5)) q = &s.a;"
   " else if (prob_flip(0.5)) q = &t.a; int y = *q; assert(y != 2);",
   "[0.25,0.25]", "-"},
  // only the write into t.a (0.5 * 0.5) leaves s as it was: 0.75
  {"write through a pointer to one of three members",
   "struct S s, t; s.a = 0; s.b = 0; t.a = 0; int *q = &s.b; if (prob_flip(0.5)) q = &s.a;"
   " else if (prob_flip(0.5)) q = &t.a; *q = 5; assert(s.a == 0 && s.b == 0);",
   "[0.75,0.75]", "-"},
  {"write through a pointer to the member the environment chooses",
   "struct S s; s.a = 0; s.b = 0; int *q = &s.b; if (nondet_int()) q = &s.a;"
   " *q = 5; assert(s.a == 0);",
   "[1,1]", "[0,0]"},
};

class AliasingTest: public velmira_run_testt
{
};

} // namespace

TEST_F(AliasingTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
