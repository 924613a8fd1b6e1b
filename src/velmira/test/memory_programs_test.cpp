// Whole runs on C programs that reach memory through other pointer types,
// integers, unions and the heap, or through pointers that may point to one
// of several objects. The exact probability of a failing assertion follows
// from the coins: each program fails on the runs named in its comment. "-"
// marks a bound form the program does not check.
#include "program_fixture.h"
#include "run_output.h"

#include <tuple>

namespace
{

struct programt
{
  const char *name;
  const char *body; // the body of main, before "return 0;"
  const char *maximum, *minimum;
};

const programt programs[] = {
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
  // a pointer passed through an integer points anywhere: the write makes x
  // non-deterministic, which fails on the coin's true side (0.5) at worst;
  // at best the environment writes 0 again, so the minimum is not checked
  {"write through a pointer passed as an integer",
   "int x = 0; unsigned long u = (unsigned long)&x; int *p = (int *)u;"
   " if (prob_flip(0.5)) *p = 1; assert(x == 0);",
   "[0.5,0.5]", "-"},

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
   "[0.5,0.5]", "[0.5,0.5]"},
  // q stays at s when both coins are false: 0.5 * 0.5
  {"write through a pointer to one of three structs",
   "struct S s, t, u; s.a = 0; t.a = 0; u.a = 0; struct S *q = &s;"
   " if (prob_flip(0.5)) q = &t; else if (prob_flip(0.5)) q = &u;"
   " q->a = 5; assert(s.a == 0);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // the environment chooses the target: s (fails) at most, t at least
  {"write through a pointer the environment chooses",
   "struct S s, t; s.a = 0; t.a = 0; struct S *q = &s; if (nondet_int()) q = &t;"
   " q->a = 5; assert(s.a == 0);",
   "[1,1]", "[0,0]"},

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
  // the bits of 1.0f are 0x3f800000: 0.5
  {"union float member",
   "union { float f; unsigned u; } x; x.u = 0;"
   " if (prob_flip(0.5)) x.f = 1.0f; assert(x.u == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},

  // reads and writes through a pointer to one of several members
  // q points to s.a with 0.5, where y is 0
  {"read through a pointer to one of two members",
   "struct S s; s.a = 0; s.b = 1; int *q = &s.b; if (prob_flip(0.5)) q = &s.a;"
   " int y = *q; assert(y == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"write through a pointer to one of two members",
   "struct S s; s.a = 0; s.b = 0; int *q = &s.b; if (prob_flip(0.5)) q = &s.a;"
   " *q = 5; assert(s.a == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // q stays at s.b when both coins are false: 0.25
  {"read through a pointer to one of three members",
   "struct S s, t; s.a = 1; s.b = 2; t.a = 3; int *q = &s.b; if (prob_flip(0.5)) q = &s.a;"
   " else if (prob_flip(0.5)) q = &t.a; int y = *q; assert(y != 2);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // only the write into t.a (0.5 * 0.5) leaves s as it was: 0.75
  {"write through a pointer to one of three members",
   "struct S s, t; s.a = 0; s.b = 0; t.a = 0; int *q = &s.b; if (prob_flip(0.5)) q = &s.a;"
   " else if (prob_flip(0.5)) q = &t.a; *q = 5; assert(s.a == 0 && s.b == 0);",
   "[0.75,0.75]", "[0.75,0.75]"},
  {"write through a pointer to the member the environment chooses",
   "struct S s; s.a = 0; s.b = 0; int *q = &s.b; if (nondet_int()) q = &s.a;"
   " *q = 5; assert(s.a == 0);",
   "[1,1]", "[0,0]"},

  // reads and writes through a pointer into an array of structs
  // q moves to arr[1] with 0.5, and arr[0].a stays 0 then
  {"write through a pointer to one of two struct elements",
   "struct S arr[2]; arr[0].a = 0; arr[1].a = 0; struct S *q = &arr[0];"
   " if (prob_flip(0.5)) q = &arr[1]; q->a = 5; assert(arr[0].a == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"read through a pointer to one of two struct elements",
   "struct S arr[2]; arr[0].a = 1; arr[1].a = 2; struct S *q = &arr[0];"
   " if (prob_flip(0.5)) q = &arr[1]; int y = q->a; assert(y == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // q stays at arr[0] when both coins are false: 0.25
  {"write through a pointer to one of three struct elements",
   "struct S arr[3]; arr[0].a = 0; arr[1].a = 0; arr[2].a = 0; struct S *q = &arr[0];"
   " if (prob_flip(0.5)) q = &arr[1]; else if (prob_flip(0.5)) q = &arr[2];"
   " q->a = 5; assert(arr[0].a == 0);",
   "[0.25,0.25]", "[0.25,0.25]"},
  {"write through a pointer to the struct element the environment chooses",
   "struct S arr[2]; arr[0].a = 0; arr[1].a = 0; struct S *q = &arr[0];"
   " if (nondet_int()) q = &arr[1]; q->a = 5; assert(arr[0].a == 0);",
   "[1,1]", "[0,0]"},
  // one of the two increments happens with 0.5, and q is arr[1] then
  {"write through an incremented pointer to a struct element",
   "struct S arr[3]; arr[0].b = 0; arr[1].b = 0; arr[2].b = 0; struct S *q = arr;"
   " if (prob_flip(0.5)) q++; if (prob_flip(0.5)) q++; q->b = 5; assert(arr[1].b == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
};

std::string source(const programt &p)
{
  return std::string("_Bool prob_flip(double); int nondet_int(void); void *malloc(unsigned int);\n"
                     "void assert(int);\n"
                     "struct S { int a; int b; };\n"
                     "int main(void) { ") +
    p.body + " return 0; }\n";
}

class MemoryProgramsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(MemoryProgramsTest, ExactBounds)
{
  // the sources live as long as the compiled binaries are kept
  static std::vector<std::string> sources;
  if(sources.empty())
    for(const programt &p : programs)
      sources.push_back(source(p));

  for(std::size_t i = 0; i < sources.size(); i++)
  {
    const programt &p = programs[i];
    compile(dir, "prog.gb", sources[i].c_str());
    for(const auto &[option, key, bound] :
        {std::tuple{"max", "maximum_bound", p.maximum}, {"min", "minimum_bound", p.minimum}})
    {
      if(std::string(bound) == "-")
        continue;
      run_resultt r = run_velmira(dir, {"-b", option, "prog.gb"});
      EXPECT_EQ(r.status, 0) << p.name << " -b " << option << "\n" << r.err;
      EXPECT_EQ(report_value(r.out, key), bound) << p.name << " -b " << option << "\n" << r.out;
    }
  }
}
