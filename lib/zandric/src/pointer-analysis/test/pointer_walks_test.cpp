// Walks of a pointer along a field, on C compiled by marlcc and inlined
// into one main: which become as many copies of their rounds as the
// value sets find steps to null, and which stay loops.
#include <gtest/gtest.h>

#include <string>

#include <goto-programs/goto_inline.h>
#include <pointer-analysis/pointer_walks.h>
#include <util/message.h>

#include <testing/marlcc_program.h>
#include <testing/program_jumps.h>

namespace
{

struct walkedt
{
  unsigned walks = 0;
  // the tests of the walker, one a round, and the jumps back
  unsigned conditional_jumps = 0, backward_jumps = 0;
};

walkedt walk(const std::string &links,
             const std::string &loop = "for (p = &n0; p; p = p->next)"
                                       " k += p->mark;")
{
  marlcc_programt program;
  EXPECT_TRUE(program.compile("_Bool prob_flip(double); int nondet_int(void);"
                              " void assert(int);\n"
                              "struct node { struct node *next; int mark; };\n"
                              "int main(void) { struct node n0, n1, n2, n3, *p; int k = 0; " +
                              links + " " + loop + " assert(k < 3); return 0; }\n"))
    << program.errors;
  namespacet ns(program.context);
  goto_programt main;
  null_message_handlert handler;
  goto_inline(program.functions, ns, main, handler);
  walkedt result;
  result.walks = unroll_pointer_walks(ns, main);
  const program_jumpst jumps(main);
  result.conditional_jumps = jumps.conditional;
  result.backward_jumps = jumps.backward;
  return result;
}

TEST(PointerWalksTest, WalksToNullBecomeOneCopyARound)
{
  VELMIRA_REQUIRE_MARLCC();
  // four nodes in a row: four rounds test the walker, the fifth finds it
  // null
  const walkedt chain = walk("n0.next = &n1; n1.next = &n2; n2.next = &n3; n3.next = 0;");
  EXPECT_EQ(chain.walks, 1u);
  EXPECT_EQ(chain.backward_jumps, 0u);
  EXPECT_EQ(chain.conditional_jumps, 4u);

  // a coin skips n1: the longest path has three nodes
  const walkedt skip = walk("n0.next = prob_flip(0.5) ? &n1 : &n2; n1.next = &n2; n2.next = 0;");
  EXPECT_EQ(skip.walks, 1u);
  EXPECT_EQ(skip.conditional_jumps, 3u);

  // a while loop that steps at its end
  const walkedt loop =
    walk("n0.next = &n1; n1.next = 0;", "p = &n0; while (p != 0) { k += p->mark; p = p->next; }");
  EXPECT_EQ(loop.walks, 1u);
  EXPECT_EQ(loop.backward_jumps, 0u);
}

TEST(PointerWalksTest, WalksThatStayLoops)
{
  VELMIRA_REQUIRE_MARLCC();
  const char *const links[] = {
    // a cycle
    "n0.next = &n1; n1.next = &n0;",
    // a link the environment sets to anything
    "n0.next = (struct node *)nondet_int();",
  };
  for(const char *l : links)
  {
    const walkedt w = walk(l);
    EXPECT_EQ(w.walks, 0u) << l;
    EXPECT_EQ(w.backward_jumps, 1u) << l;
  }

  // a round that may come back without a step
  const walkedt skipped = walk("n0.next = &n1; n1.next = 0;",
                               "p = &n0; while (p) { k++; if (prob_flip(0.5)) continue;"
                               " p = p->next; }");
  EXPECT_EQ(skipped.walks, 0u);
}

} // namespace
