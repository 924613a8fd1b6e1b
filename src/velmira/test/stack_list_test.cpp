// Whole runs on C programs that walk a list of nodes on the stack, linked
// before the loop. The pointer of the walk may point to any node (and,
// for the pointer analysis, anywhere, once it has read the link of the
// last node), so the program reads a node through a case split over the
// nodes; the weakest preconditions through the walk's step read the next
// node through a link (n1.next->v), which must become the node it links
// to (n2.v): read as a cell of its own, unrelated to the node, it gave the
// refinement predicates that never separated the states (the three-node
// count below took 18 iterations and 30 s, the sum of two nodes gave no
// answer). The exact probabilities follow from the coins named in each
// comment.
#include "program_table.h"

namespace
{

#define NODES "struct node { int v; struct node *next; }; "

const table_programt programs[] = {
  // both coins 1: 1/4
  {"two nodes counted",
   NODES "struct node n1, n2; n1.next = &n2; n2.next = 0; n1.v = prob_flip(0.5);"
         " n2.v = prob_flip(0.5); int s = 0; struct node *p = &n1;"
         " while (p) { if (p->v) s++; p = p->next; } assert(s != 2);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // the middle node never matches, so both coins must be 1: 1/4
  {"three nodes, the matching ones counted",
   NODES "struct node n1, n2, n3; n1.next = &n2; n2.next = &n3; n3.next = 0;"
         " n1.v = prob_flip(0.5); n2.v = 3; n3.v = prob_flip(0.5); int c = 0;"
         " struct node *p = &n1; while (p) { if (p->v == 1) c++; p = p->next; } assert(c != 2);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // both coins 1: 1/4 (each v takes the values 0 and 1, which the
  // refinement tracks rather than the sums of the nodes' fields)
  {"two nodes summed",
   NODES "struct node n1, n2; n1.next = &n2; n2.next = 0; n1.v = prob_flip(0.5);"
         " n2.v = prob_flip(0.5); int s = 0; struct node *p = &n1;"
         " while (p) { s += p->v; p = p->next; } assert(s != 2);",
   "[0.25,0.25]", "-"},
  // all three coins 1: 1/8
  {"three nodes counted",
   NODES "struct node n1, n2, n3; n1.next = &n2; n2.next = &n3; n3.next = 0;"
         " n1.v = prob_flip(0.5); n2.v = prob_flip(0.5); n3.v = prob_flip(0.5); int s = 0;"
         " struct node *p = &n1; while (p) { if (p->v) s++; p = p->next; } assert(s != 3);",
   "[0.125,0.125]", "-"},
};

class StackListTest: public velmira_run_testt
{
};

} // namespace

TEST_F(StackListTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
