// Whole runs on C programs that read and write through pointers which may
// point to one of several elements of an array of structs or of an array
// of arrays, into arrays through other pointer types, or to pointers: no
// write may be lost and no two of them confused. The exact probability of
// a failing assertion follows from the coins (and, for -b min, from the
// choices of nondet_int), as each comment says. Without nondet_int both
// bounds are one, and most such programs are run with -b max only ("-").
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // reads and writes through a pointer into an array of structs
  // q moves to arr[1] with 0.5, and arr[0].a stays 0 then
  {"write through a pointer to one of two struct elements",
   "struct S arr[2]; arr[0].a = 0; arr[1].a = 0; struct S *q = &arr[0];"
   " if (prob_flip(0.5)) q = &arr[1]; q->a = 5; assert(arr[0].a == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"read through a pointer to one of two struct elements",
   "struct S arr[2]; arr[0].a = 1; arr[1].a = 2; struct S *q = &arr[0];"
   " if (prob_flip(0.5)) q = &arr[1]; int y = q->a; assert(y == 1);",
   "[0.5,0.5]", "-"},
  // q stays at arr[0] when both coins are false: 0.25
  {"write through a pointer to one of three struct elements",
   "struct S arr[3]; arr[0].a = 0; arr[1].a = 0; arr[2].a = 0; struct S *q = &arr[0];"
   " if (prob_flip(0.5)) q = &arr[1]; else if (prob_flip(0.5)) q = &arr[2];"
   " q->a = 5; assert(arr[0].a == 0);",
   "[0.25,0.25]", "-"},
  {"write through a pointer to the struct element the environment chooses",
   "struct S arr[2]; arr[0].a = 0; arr[1].a = 0; struct S *q = &arr[0];"
   " if (nondet_int()) q = &arr[1]; q->a = 5; assert(arr[0].a == 0);",
   "[1,1]", "[0,0]"},
  // one of the two increments happens with 0.5, and q is arr[1] then
  {"write through an incremented pointer to a struct element",
   "struct S arr[3]; arr[0].b = 0; arr[1].b = 0; arr[2].b = 0; struct S *q = arr;"
   " if (prob_flip(0.5)) q++; if (prob_flip(0.5)) q++; q->b = 5; assert(arr[1].b == 0);",
   "[0.5,0.5]", "-"},
  // the element of an element: q = &arr[1].b reads arr[1].b, never fails
  {"read through a pointer to a member of a struct element",
   "struct S arr[2]; arr[0].b = 0; arr[1].b = 1; int *q = &arr[1].b; assert(*q == 1);", "[0,0]",
   "-"},
  // q is &arr[1].b with 0.5, else &arr[0].a or &arr[0].b
  {"read through a pointer to one of three members of struct elements",
   "struct S arr[2]; arr[0].a = 1; arr[0].b = 2; arr[1].b = 3; int *q = &arr[0].b;"
   " if (prob_flip(0.5)) q = &arr[1].b; else if (prob_flip(0.5)) q = &arr[0].a;"
   " int y = *q; assert(y != 3);",
   "[0.5,0.5]", "-"},
  {"write through a pointer to one of three members of struct elements",
   "struct S arr[2]; arr[0].a = 0; arr[0].b = 0; arr[1].b = 0; int *q = &arr[0].b;"
   " if (prob_flip(0.5)) q = &arr[1].b; else if (prob_flip(0.5)) q = &arr[0].a;"
   " *q = 5; assert(arr[1].b == 0);",
   "[0.5,0.5]", "-"},

  // struct T { struct S s; int c; } has 12 bytes: &arr[1].c is at 20, and
  // q points there with 0.5
  {"write through a pointer to a member of one of two nested struct elements",
   "struct T { struct S s; int c; } arr[2]; arr[0].s.b = 0; arr[1].c = 0; int *q = &arr[0].s.b;"
   " if (prob_flip(0.5)) q = &arr[1].c; *q = 5; assert(arr[1].c == 0);",
   "[0.5,0.5]", "-"},

  // arrays of arrays: the offset selects the row and the column
  // q = &arr[1][3] reads what was written there: never fails
  {"read through a char pointer into an array of arrays",
   "char arr[2][4], *q = &arr[1][3]; arr[1][3] = 2; assert(*q == 2);", "[0,0]", "[0,0]"},
  // q is &arr[1][3] with 0.5, else &arr[1][0] or &arr[0][1]
  {"read through a pointer to one of three elements of an array of arrays",
   "char arr[2][4]; arr[0][1] = 1; arr[1][0] = 2; arr[1][3] = 3; char *q = &arr[0][1];"
   " if (prob_flip(0.5)) q = &arr[1][3]; else if (prob_flip(0.5)) q = &arr[1][0];"
   " char y = *q; assert(y != 3);",
   "[0.5,0.5]", "-"},
  {"write through a pointer to one of three elements of an array of arrays",
   "char arr[2][4]; arr[0][1] = 0; arr[1][0] = 0; arr[1][3] = 0; char *q = &arr[0][1];"
   " if (prob_flip(0.5)) q = &arr[1][3]; else if (prob_flip(0.5)) q = &arr[1][0];"
   " *q = 1; assert(arr[1][3] == 0);",
   "[0.5,0.5]", "-"},
  {"write through a pointer to the element of an array of arrays the environment chooses",
   "char arr[2][4]; arr[0][1] = 0; arr[1][3] = 0; char *q = &arr[0][1];"
   " if (nondet_int()) q = &arr[1][3]; *q = 1; assert(arr[1][3] == 0);",
   "[1,1]", "[0,0]"},

  // elements read and written through another pointer type (little-endian)
  // byte 5 of int a[2] is the second byte of a[1] = 256: never fails
  {"char read of an element of an int array",
   "int a[2]; a[0] = 0; a[1] = 256; char *cp = (char *)a; assert(cp[5] == 1);", "[0,0]", "-"},
  // bytes 4 to 7 of the char array are the int 1: never fails
  {"int read of a char array",
   "char buf[8]; buf[0] = 0; buf[1] = 0; buf[2] = 0; buf[3] = 0; buf[4] = 1; buf[5] = 0;"
   " buf[6] = 0; buf[7] = 0; int *ip = (int *)buf; assert(ip[1] == 1);",
   "[0,0]", "-"},
  // cp[2] (0.5 * 0.5) is in a[0], cp[5] in a[1]: 0.25
  {"char write into one of two elements of an int array",
   "int a[2]; a[0] = 0; a[1] = 0; char *cp = (char *)a; if (prob_flip(0.5)) cp[5] = 1;"
   " else if (prob_flip(0.5)) cp[2] = 1; assert(a[0] == 0);",
   "[0.25,0.25]", "-"},
  // byte 12 of struct S arr[2] is the first byte of arr[1].b: 0.5
  {"char write into a member of a struct element",
   "struct S arr[2]; arr[0].a = 0; arr[0].b = 0; arr[1].a = 0; arr[1].b = 0;"
   " char *cp = (char *)arr; if (prob_flip(0.5)) cp[12] = 1; assert(arr[1].b == 0);",
   "[0.5,0.5]", "-"},
  {"unsigned write into the member of a struct element the environment chooses",
   "struct S arr[2]; arr[0].a = 0; arr[1].b = 0; unsigned *u = (unsigned *)&arr[0].a;"
   " if (nondet_int()) u = (unsigned *)&arr[1].b; *u = 1; assert(arr[1].b == 0);",
   "[1,1]", "[0,0]"},

  // pointers to pointers: a void * that holds an int * is read as one
  {"read through a void pointer to a pointer",
   "int x = 0; void *foo = (void *)&x; void **bar = &foo; assert(**(int **)bar == 0);", "[0,0]",
   "[0,0]"},
  // foo holds &y with 0.5, where the value read is 1
  {"read through a void pointer to one of two pointers",
   "int x = 0, y = 1; void *foo = (void *)&x; if (prob_flip(0.5)) foo = (void *)&y;"
   " void **bar = &foo; assert(**(int **)bar == 0);",
   "[0.5,0.5]", "-"},
  {"write through a void pointer to one of two pointers",
   "int x = 0, y = 0; void *foo = (void *)&x; if (prob_flip(0.5)) foo = (void *)&y;"
   " void **bar = &foo; **(int **)bar = 5; assert(x == 0);",
   "[0.5,0.5]", "-"},

  // a pointer to a first member cast back to its structure reads and
  // writes the structure: the coin writes s.b (or o.in.y, or the union's
  // int) with 0.5
  {"write through a pointer to a first member cast back to its struct",
   "struct S s = {1, 2}; struct S *back = (struct S *)&s.a; if (prob_flip(0.5)) back->b = 7;"
   " assert(s.b != 7);",
   "[0.5,0.5]", "-"},
  {"write through a member's address moved back to the start of its struct",
   "struct S s = {1, 2}; struct S *back = (struct S *)((char *)&s.b - 4);"
   " if (prob_flip(0.5)) back->b = 7; assert(s.b != 7 && back->a == 1);",
   "[0.5,0.5]", "-"},
  {"write through a pointer to a nested first member cast back",
   "struct W { int k; struct S in; } w = {5, {1, 2}};"
   " struct S *ip = (struct S *)&w.in.a; if (prob_flip(0.5)) ip->b = 9;"
   " assert(w.in.b != 9 && w.k == 5);",
   "[0.5,0.5]", "-"},
  {"write through a union member cast back to its union",
   "union U { int i; unsigned u; } w; w.i = 3; union U *up = (union U *)&w.i;"
   " if (prob_flip(0.5)) up->u = 8; assert(w.i != 8);",
   "[0.5,0.5]", "-"},

  // pointers to whole arrays: &a points to the array, *p is it again
  // the coin picks a[1] with 0.5
  {"write through the address of a whole array",
   "int a[3] = {0, 0, 0}; int (*p)[3] = &a; (*p)[prob_flip(0.5)] = 5; assert(a[1] != 5);",
   "[0.5,0.5]", "-"},
  // g[1] when the coin is true (0.5), then its element 1 or 2 (0.5): 1/4
  {"write through the address of a row of a two-dimensional array",
   "int g[2][3] = {{0, 0, 0}, {0, 0, 0}}; int (*row)[3] = &g[prob_flip(0.5)];"
   " (*row)[1 + prob_flip(0.5)] = 7; assert(g[1][1] != 7);",
   "[0.25,0.25]", "-"},
  // read at the sum of two coins, which is 1 with 1/2
  {"read through the address of an array at the sum of two coins",
   "int a[3] = {1, 2, 3}; int (*p)[3] = &a; int k = prob_flip(0.5) + prob_flip(0.5);"
   " assert((*p)[k] != 2);",
   "[0.5,0.5]", "-"},
  // &a + 1 lies one whole array (12 bytes) past &a, and *&a is a
  {"the size and the end of an array through its address",
   "int a[3]; assert(sizeof(*&a) == 12); assert((char *)(&a + 1) - (char *)&a == 12);"
   " assert((void *)&a == (void *)a);",
   "[0,0]", "[0,0]"},
};

class ArrayAliasingTest: public velmira_run_testt
{
};

} // namespace

TEST_F(ArrayAliasingTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
