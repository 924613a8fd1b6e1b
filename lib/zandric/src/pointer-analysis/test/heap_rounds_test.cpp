// Loops over a few named objects run out by the run over the pointers, on
// C compiled by marlcc and inlined into one main: which lose their loops
// and their dereferences, and which the run leaves as they were.
#include <gtest/gtest.h>

#include <string>

#include <goto-programs/goto_inline.h>
#include <goto-programs/written_objects.h>
#include <pointer-analysis/heap_rounds.h>
#include <util/message.h>

#include <testing/marlcc_program.h>
#include <testing/program_jumps.h>

namespace
{

struct rount
{
  unsigned unrolled = 0, backward_jumps = 0, dereferences = 0;
};

rount run_out(const std::string &body)
{
  marlcc_programt program;
  EXPECT_TRUE(program.compile("_Bool prob_flip(double); int nondet_int(void);"
                              " void assert(int);\n"
                              "struct node { struct node *next; int v; };\n"
                              "int main(void) { struct node n0, n1, n2, n3, *p, *q, *r, **pp;"
                              " int k = 0; n0.v = 0; n1.v = 1; n2.v = 2; n3.v = 3; " +
                              body + " return 0; }\n"))
    << program.errors;
  namespacet ns(program.context);
  goto_programt main;
  null_message_handlert handler;
  goto_inline(program.functions, ns, main, handler);
  rount result;
  result.unrolled = unroll_heap_rounds(ns, main);
  result.backward_jumps = program_jumpst(main).backward;
  for(const auto &instruction : main.instructions)
    for(const exprt *e : {static_cast<const exprt *>(&instruction.code), &instruction.guard})
      visit_all(*e,
                [&](const exprt &x)
                {
                  if(x.id() == "dereference")
                    result.dereferences++;
                });
  return result;
}

#define CHAIN "n0.next = &n1; n1.next = &n2; n2.next = &n3; n3.next = 0;"

TEST(HeapRoundsTest, LoopsOverFewObjectsLoseTheirDereferences)
{
  VELMIRA_REQUIRE_MARLCC();
  const struct
  {
    const char *name, *body;
  } cases[] = {
    // the links the loop rewrites are no cycle to the run
    {"reversal",
     CHAIN " q = 0; p = &n0; while (p) { r = p->next; p->next = q; q = p; p = r; }"
           " assert(q->v + q->next->v != 5);"},
    // pp holds one of several links after the coins
    {"unlinking through a pointer to the link",
     CHAIN " p = &n0; pp = &p; while (*pp) { if (prob_flip(0.5)) *pp = (*pp)->next;"
           " else pp = &(*pp)->next; } for (q = p; q; q = q->next) k++; assert(k != 2);"},
    // a pointer chosen by a value the run does not follow
    {"a link chosen by a condition",
     CHAIN " k = nondet_int(); pp = k > 0 ? &n0.next : &n1.next; *pp = 0; assert(n0.next != 0);"},
    // a start chosen among three nodes, a jump for each choice
    {"a node chosen among three",
     CHAIN " k = nondet_int(); r = k == 0 ? &n0 : k == 1 ? &n1 : &n2; k = 0;"
           " for (q = r; q; q = q->next) k++; assert(k != 2);"},
    // a walk that steps to one of two links read through the pointer, as
    // a value the run does not follow chooses
    {"a walk along a chosen link",
     "n0.next = &n1; n1.next = &n2; n2.next = 0; n0.v = nondet_int(); n1.v = nondet_int();"
     " for (p = &n0; p && p->v != 2; p = p->v < 2 ? p->next : p->next->next) k++;"
     " assert(k < 2);"},
  };
  for(const auto &c : cases)
  {
    const rount r = run_out(c.body);
    EXPECT_EQ(r.backward_jumps, 0u) << c.name;
    EXPECT_EQ(r.dereferences, 0u) << c.name;
  }
}

TEST(HeapRoundsTest, WritesTheRunCannotNameLeaveTheProgram)
{
  VELMIRA_REQUIRE_MARLCC();
  const char *const bodies[] = {
    // a write through an address the environment gives
    CHAIN " p = (struct node *)nondet_int(); p->v = 1; for (q = &n0; q; q = q->next) k += q->v;",
    // a write of bytes of another type into a node
    CHAIN " *(char *)&n1 = 1; for (q = &n0; q; q = q->next) k += q->v;",
  };
  for(const char *b : bodies)
  {
    const rount r = run_out(b);
    EXPECT_EQ(r.unrolled, 0u) << b;
    EXPECT_EQ(r.backward_jumps, 1u) << b;
    EXPECT_NE(r.dereferences, 0u) << b;
  }
}

} // namespace
