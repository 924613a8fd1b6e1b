// The non-deterministic contents written into new objects: which cells of
// an allocation get a value of the environment's choosing, on C compiled by
// marlcc and inlined into one main as the verifier does it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <goto-programs/fresh_allocations.h>
#include <goto-programs/unroll_loops.h>
#include "program_checks.h"

#include <testing/marlcc_program.h>

namespace
{

class FreshAllocationsTest: public ::testing::Test
{
protected:
  // the assignments of choices that the pass writes into main (with
  // unrolled, after the counted loops are unrolled, as the verifier runs
  // the passes)
  std::vector<std::string> fresh_writes(const std::string &body, bool unrolled = false)
  {
    marlcc_programt p;
    goto_programt main;
    compile_inlined(p,
                    "#include <stdlib.h>\n_Bool prob_flip(double); void assert(int);\n"
                    "struct S { int a; int b; int *q; };\n"
                    "struct T { char c[3]; double d; };\n",
                    body, main);
    namespacet ns(p.context);
    if(unrolled)
      unroll_loops(ns, main);
    const unsigned inserted = write_fresh_allocations(ns, main);
    std::vector<std::string> writes;
    for(auto it = main.instructions.begin(); it != main.instructions.end(); ++it)
    {
      std::ostringstream out;
      main.output_instruction(ns, "", out, it);
      // the instruction's line: "   N:   lhs = NONDET(type);"
      std::istringstream lines(out.str());
      for(std::string line; std::getline(lines, line);)
        if(line.find("NONDET") != std::string::npos)
        {
          const std::size_t start = line.find_first_not_of(' ', line.find(':') + 1);
          writes.push_back(line.substr(start, line.rfind(';') - start));
        }
    }
    EXPECT_EQ(inserted, writes.size());
    return writes;
  }

  // a program's body and the choices the pass writes into it
  struct casest
  {
    const char *body;
    std::vector<std::string> writes;
  };
  template<std::size_t n> void expect_writes(const casest (&cases)[n], bool unrolled)
  {
    for(const casest &c : cases)
      EXPECT_EQ(fresh_writes(c.body, unrolled), c.writes) << c.body;
  }
};

TEST_F(FreshAllocationsTest, CellsThatMayBeReadBeforeTheyAreSet)
{
  VELMIRA_REQUIRE_MARLCC();
  const casest cases[] = {
    // set on one side of a branch only
    {"int *p = malloc(sizeof(int)); if (prob_flip(0.5)) *p = 1; assert(*p != 1);",
     {"*((int *)return_value_malloc$1) = NONDET(int)"}},
    // set on both sides of a branch, or before a loop that comes round to
    // the allocation again: nothing to choose
    {"int *p = malloc(sizeof(int)); if (prob_flip(0.5)) *p = 1; else *p = 2; assert(*p != 1);", {}},
    {"int *a[2]; int i; for (i = 0; i < 2; i++) { a[i] = malloc(sizeof(int));"
     " if (prob_flip(0.5)) *a[i] = 1; else *a[i] = 0; } assert(*a[0] + *a[1] != 2);",
     {}},
    {"int *a[2]; int i; for (i = 0; i < 2; i++) { a[i] = malloc(sizeof(int));"
     " if (prob_flip(0.5)) *a[i] = 1; } assert(*a[0] + *a[1] != 2);",
     {"*((int *)return_value_malloc$1) = NONDET(int)"}},
    // set before anything reads or branches: nothing to choose
    {"int *p = malloc(sizeof(int)); *p = 1; if (prob_flip(0.5)) *p = 2; assert(*p != 1);", {}},
    // set through a copy of the pointer into an array at a variable
    // position, then the position moves on
    {"int *a[2]; int i = 0; a[i] = malloc(sizeof(int)); *a[i] = 3; i++; assert(*a[0] == 3);", {}},
    {"int *a[2]; int i = 0; a[i] = malloc(sizeof(int)); i++; *a[i] = 3; assert(*a[0] == 3);",
     {"*((int *)return_value_malloc$1) = NONDET(int)"}},
    // a struct: the members set first need no choice; pointers and floating
    // point keep their contents open
    {"struct S *s = malloc(sizeof(struct S)); s->a = 0; if (prob_flip(0.5)) s->b = 1;"
     " assert(s->a + s->b == 0);",
     {"((struct S *)return_value_malloc$1)->b = NONDET(int)"}},
    {"struct T *t = malloc(sizeof(struct T)); assert(t->c[1] == 0);",
     {"((struct T *)return_value_malloc$1)->c[0] = NONDET(signed char)",
      "((struct T *)return_value_malloc$1)->c[1] = NONDET(signed char)",
      "((struct T *)return_value_malloc$1)->c[2] = NONDET(signed char)"}},
    // an array of two: the second cell is read first
    {"int *a = malloc(2 * sizeof(int)); a[0] = 1; assert(a[1] == 1);",
     {"*((int *)return_value_malloc$1 + 1) = NONDET(int)"}},
    // a read of any dereference ends what is known to be written
    {"int x = 0; int *q = &x; int *p = malloc(sizeof(int)); x = *q; *p = x; assert(*p == 0);",
     {"*((int *)return_value_malloc$1) = NONDET(int)"}},
    // a member that nothing reads needs no choice (a write does not read
    // it, a position computed from it does); a copy of the whole struct,
    // or a read through a pointer of another type, reads every member
    {"struct S *s = malloc(sizeof(struct S)); if (prob_flip(0.5)) s->a = 1; assert(s->q == 0);",
     {}},
    {"int x[2] = {0, 0}; struct S *s = malloc(sizeof(struct S)); s->b = 2; x[s->a & 1] = 1;"
     " assert(x[0] == 0);",
     {"((struct S *)return_value_malloc$1)->a = NONDET(int)"}},
    {"struct S *s = malloc(sizeof(struct S)); struct S c = *s; assert(c.q == 0);",
     {"((struct S *)return_value_malloc$1)->a = NONDET(int)",
      "((struct S *)return_value_malloc$1)->b = NONDET(int)"}},
    {"struct S *s = malloc(sizeof(struct S)); int *w = (int *)s; assert(*w == 0);",
     {"((struct S *)return_value_malloc$1)->a = NONDET(int)",
      "((struct S *)return_value_malloc$1)->b = NONDET(int)"}},
    // a read through a pointer made from a void pointer to the object
    {"void *v = malloc(sizeof(struct S)); struct S *s = (struct S *)v; s->b = 1; int *w = (int *)v;"
     " assert(*w == 0);",
     {"((struct S *)return_value_malloc$1)->a = NONDET(int)"}},
    // too many cells, or a size that is not a constant: left open
    {"int *a = malloc(17 * sizeof(int)); assert(a[16] == 0);", {}},
    {"int n = prob_flip(0.5) + 1; int *a = malloc(n * sizeof(int)); assert(a[0] == 0);", {}},
  };
  expect_writes(cases, false);
}

// A loop that fills the new object at its counter's positions is unrolled
// before the pass: its copies write constant positions, which the walk over
// every path follows. A loop that a coin ends stays a loop, and its cells
// keep a choice.
TEST_F(FreshAllocationsTest, CellsOfCountedLoopsOnceUnrolled)
{
  VELMIRA_REQUIRE_MARLCC();
  const casest cases[] = {
    // filled from the start up to the bound, or from position 1 on
    {"int *a = malloc(3 * sizeof(int)); int i; for (i = 0; i < 3; i++) a[i] = prob_flip(0.5);"
     " assert(a[0] + a[1] + a[2] != 3);",
     {}},
    {"int *a = malloc(3 * sizeof(int)); int i; for (i = 1; i <= 2; i++) a[i] = 0;"
     " assert(a[0] == 0);",
     {"*((int *)return_value_malloc$1) = NONDET(int)"}},
    // the first round reads a[0] after setting it, while a[1] is unset
    {"int *a = malloc(2 * sizeof(int)); int i, s = 0; for (i = 0; i < 2; i++) { a[i] = 1;"
     " s += a[0]; } assert(s == 2);",
     {"*((int *)return_value_malloc$1 + 1) = NONDET(int)"}},
    // members the rounds leave unset
    {"struct S *p = malloc(2 * sizeof(struct S)); int i; for (i = 0; i < 2; i++) { p[i].a = 0;"
     " p[i].q = 0; } assert(p[1].a + p[0].b == 0);",
     {"((struct S *)return_value_malloc$1)->b = NONDET(int)",
      "((struct S *)return_value_malloc$1 + 1)->b = NONDET(int)"}},
    // a loop that runs no round writes nothing; (signed char)200 is -56
    {"int *a = malloc(2 * sizeof(int)); int i; for (i = 0; i < 0; i++) { a[0] = 1; a[i] = 1; }"
     " assert(a[0] != 1);",
     {"*((int *)return_value_malloc$1) = NONDET(int)",
      "*((int *)return_value_malloc$1 + 1) = NONDET(int)"}},
    {"int *a = malloc(2 * sizeof(int)); int i; for (i = 0; i < (signed char)200; i++)"
     " { a[0] = 1; a[i] = 1; } assert(a[0] != 1);",
     {"*((int *)return_value_malloc$1) = NONDET(int)",
      "*((int *)return_value_malloc$1 + 1) = NONDET(int)"}},
    // rounds that a coin ends
    {"int *a = malloc(2 * sizeof(int)); int i = 0; while (i < 2 && prob_flip(0.5)) { a[i] = 1;"
     " i++; } assert(a[1] != 1);",
     {"*((int *)return_value_malloc$1) = NONDET(int)",
      "*((int *)return_value_malloc$1 + 1) = NONDET(int)"}},
  };
  expect_writes(cases, true);
}

} // namespace
