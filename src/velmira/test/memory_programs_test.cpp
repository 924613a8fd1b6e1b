// Whole runs on C programs that reach memory through other pointer types,
// integers and unions (the heap has a test of its own). The exact
// probability of a failing assertion follows from the coins: each program
// fails on the runs named in its comment. "-" marks a bound form the
// program does not check.
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // a large array costs per position the program reaches, not per cell
  // (flattened, this one took 30 s and 4.5 GB): the coin lands in a[5]
  // when i is 5, which the environment picks at most (0.5) and avoids at
  // least (0)
  {"coin written at a chosen position of a large array",
   "int a[100000]; a[5] = 0; int i = nondet_int(); if (i < 0 || i >= 100000) return 0;"
   " a[i] = prob_flip(0.5); assert(a[5] == 0);",
   "[0.5,0.5]", "[0,0]"},
  // byte writes and reads through another pointer type (little-endian)
  // x's low byte is set on the first coin's true side: 0.5
  {"char write into an int",
   "int x = 0; char *cp = (char *)&x; if (prob_flip(0.5)) *cp = 1;"
   " assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the second byte, x becomes 256: 0.5
  {"char write at offset 1",
   "int x = 0; char *cp = (char *)&x; if (prob_flip(0.5)) cp[1] = 1;"
   " assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // x is 256 on the true side, whose second byte is 1: 0.5
  {"char read at offset 1",
   "int x = 0; if (prob_flip(0.5)) x = 256; char *cp = (char *)&x;"
   " assert(cp[1] == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the low byte of x is read: 0.5
  {"char read of an int",
   "int x = 0; if (prob_flip(0.5)) x = 1; char *cp = (char *)&x;"
   " assert(*cp == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // cp stays &x when both coins are false: 0.5 * 0.5
  {"char write among three ints",
   "int x = 0, y = 0, z = 0; char *cp = (char *)&x; if (prob_flip(0.5)) cp = (char *)&y;"
   " else if (prob_flip(0.5)) cp = (char *)&z; *cp = 1; assert(x == 0);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // the int pointer writes s.a, or at offset 4 s.b: 0.5 each
  {"int write into a struct",
   "struct S s; s.a = 0; s.b = 0; int *p = (int *)&s;"
   " if (prob_flip(0.5)) *p = 1; assert(s.a == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"int write into a struct at offset 4",
   "struct S s; s.a = 0; s.b = 0; int *p = (int *)&s;"
   " if (prob_flip(0.5)) p[1] = 1; assert(s.b == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"int read of a struct",
   "struct S s; s.a = 0; s.b = 0; if (prob_flip(0.5)) s.a = 1;"
   " int *p = (int *)&s; assert(*p == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // a pointer passed through an integer points where the address did: x
  // is set on the coin's true side: 0.5
  {"write through a pointer passed as an integer",
   "int x = 0; unsigned long u = (unsigned long)&x; int *p = (int *)u;"
   " if (prob_flip(0.5)) *p = 1; assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"char write through a pointer passed as an integer",
   "int x = 0; unsigned long u = (unsigned long)&x; char *cp = (char *)u;"
   " if (prob_flip(0.5)) *cp = 1; assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // 0 is written into x, which holds 0: never fails
  {"write of the same value through a pointer passed as an integer",
   "int x = 0; unsigned long u = (unsigned long)&x; int *p = (int *)u;"
   " if (prob_flip(0.5)) *p = 0; assert(x == 0);",
   "[0,0]", "[0,0]"},
  // the integer holds &x or, on the coin's true side, &y, and is copied
  // before it is made a pointer again: x is set when the coin is false: 0.5
  {"write through a copy of an integer holding one of two addresses",
   "int x = 0, y = 0; unsigned long u = (unsigned long)&x; if (prob_flip(0.5))"
   " u = (unsigned long)&y; unsigned long v = u; char *cp = (char *)v; *cp = 1; assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // through arithmetic on the integer (u + 4 - 4), which the value sets
  // do not follow, the pointer may point into any object whose address is
  // taken or into the heap: the write reaches x on the coin's true side
  // (0.5), or writes the 0 it holds (0), and y is never x (0)
  {"write through a pointer the value sets cannot follow",
   "int x = 0; unsigned long u = (unsigned long)&x; u = u + 4; u = u - 4; int *p = (int *)u;"
   " if (prob_flip(0.5)) *p = 1; assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"write of the same value through a pointer the value sets cannot follow",
   "int x = 0; unsigned long u = (unsigned long)&x; u = u + 4; u = u - 4; int *p = (int *)u;"
   " if (prob_flip(0.5)) *p = 0; assert(x == 0);",
   "[0,0]", "[0,0]"},
  {"write through a pointer the value sets cannot follow into another local",
   "int x = 0, y = 0; unsigned long u = (unsigned long)&y; u = u + 4; u = u - 4;"
   " int *p = (int *)u; if (prob_flip(0.5)) *p = 1; assert(x == 0);",
   "[0,0]", "[0,0]"},
  // the second int of s, by the offset in the pointer: 0.5
  {"write at offset 4 through a pointer the value sets cannot follow",
   "struct S s; s.a = 0; s.b = 0; unsigned long u = (unsigned long)&s; u = u + 4; u = u - 4;"
   " int *p = (int *)u; if (prob_flip(0.5)) p[1] = 1; assert(s.b == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // x is 1 on the coin's true side, and the pointer reads it: 0.5
  {"read through a pointer the value sets cannot follow",
   "int x = 0; if (prob_flip(0.5)) x = 1; unsigned long u = (unsigned long)&x; u = u + 4;"
   " u = u - 4; int *p = (int *)u; assert(*p == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},

  // unions: every member begins at the union's first bit
  // v.u = 5 also sets v.i to 5 on the coin's true side: 0.5
  {"union member read after a write to another member",
   "union U { int i; unsigned u; } v; v.i = 0; if (prob_flip(0.5)) v.u = 5; assert(v.i == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // -1 written as int is 0xffffffff as unsigned, not 5: 0.5
  {"union member of the same bits",
   "union U { int i; unsigned u; } v; v.u = 5;"
   " if (prob_flip(0.5)) v.i = -1; assert(v.u == 5);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // 257's low byte is 1: 0.5
  {"union narrower member",
   "union { int i; char c; } w; w.i = 0; if (prob_flip(0.5)) w.i = 257;"
   " assert(w.c == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the low byte of i becomes 1, its other bytes stay 0: 0.5
  {"union wider member",
   "union { int i; char c; } w; w.i = 0; if (prob_flip(0.5)) w.c = 1;"
   " assert(w.i == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // an integer member as wide as a pointer holds the address written: the
  // pointer member read after it is &x (0.5 for the coin's write), or on
  // the coin's true side &x in place of &y, which the write then reaches
  {"union pointer member read after an address in the integer member",
   "int x = 0; union { int *p; unsigned long u; } w; w.u = (unsigned long)&x; int *q = w.p;"
   " if (prob_flip(0.5)) *q = 1; assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"union pointer member overwritten by an address in the integer member",
   "int x = 0, y = 0; union { int *p; unsigned long u; } w; w.p = &y;"
   " if (prob_flip(0.5)) w.u = (unsigned long)&x; int *q = w.p; *q = 1; assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // a _Bool and an enumeration take bytes of their own: the member after
  // one has another address, and so has every element of an array of
  // _Bool; arr[1] is set only when q stays at it, 0.5
  {"member after a _Bool", "struct B { _Bool b; int x; } s; assert((char *)&s.x != (char *)&s.b);",
   "[0,0]", "-"},
  {"member after an enumeration",
   "enum E { A, B }; struct T { enum E e; int x; } t; assert((char *)&t.x != (char *)&t.e);",
   "[0,0]", "-"},
  {"write through a pointer into an array of _Bool",
   "_Bool arr[3]; arr[1] = 0; arr[2] = 0; _Bool *q = &arr[2]; if (prob_flip(0.5)) q = &arr[1];"
   " *q = 1; assert(arr[1] == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the coin chooses the address the pointer member holds; read back
  // through the integer member and made a pointer again it is the same
  // address, so the write reaches x on the coin's true side: 0.5
  {"union integer member read after a chosen address in the pointer member",
   "int x = 0, y = 0; union { int *p; unsigned long u; } w;"
   " w.p = prob_flip(0.5) ? &x : &y; int *q = (int *)w.u; *q = 1; assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the same address written as an integer and written through the pointer
  // member: 0.5
  {"union pointer member read after a chosen address in the integer member",
   "int x = 0, y = 0; union { int *p; unsigned long u; } w;"
   " w.u = (unsigned long)(prob_flip(0.5) ? &x : &y); *w.p = 1; assert(x == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the bits of 1.0f are 0x3f800000: 0.5
  {"union float member",
   "union { float f; unsigned u; } x; x.u = 0;"
   " if (prob_flip(0.5)) x.f = 1.0f; assert(x.u == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
};

class MemoryProgramsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(MemoryProgramsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
