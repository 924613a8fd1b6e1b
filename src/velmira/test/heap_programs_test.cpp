// Whole runs on C programs that set cells of the heap and read them,
// directly or through pointers that may point to one of several cells or
// locals. The exact probability of a failing assertion follows from the
// coins: each program fails on the runs named in its comment.
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // the cell holds 5 when it is read: 0
  {"heap cell set and read", "int *h = (int *)malloc(sizeof(int)); *h = 5; assert(*h == 5);",
   "[0,0]", "[0,0]"},
  // the cell is set to 6 on the coin's true side: 0.5
  {"heap cell overwritten on a coin",
   "int *h = (int *)malloc(sizeof(int)); *h = 5; if (prob_flip(0.5)) *h = 6; assert(*h == 5);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // s->b is another cell of the same object: s->a fails on the coin: 0.5
  {"heap struct member overwritten on a coin",
   "struct S *s = (struct S *)malloc(sizeof(struct S)); s->a = 1; s->b = 2;"
   " if (prob_flip(0.5)) s->a = 3; assert(s->a == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // a struct of the heap that holds a struct: h->s.b is set to 3 on the
  // coin's true side, h->c stays 2: 0.5
  {"heap nested struct member overwritten on a coin",
   "struct T { struct S s; int c; } *h = (struct T *)malloc(sizeof(struct T)); h->s.b = 1;"
   " h->c = 2; if (prob_flip(0.5)) h->s.b = 3; assert(h->s.b == 1 && h->c == 2);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the address of a member of a heap struct is the struct's address plus
  // the member's offset (0 for a, 4 for b): never fails
  {"address of the first member of a heap struct",
   "struct S *h = (struct S *)malloc(sizeof(struct S)); int *q = &h->a; assert(q == (int *)h);",
   "[0,0]", "[0,0]"},
  {"address of the second member of a heap struct",
   "struct S *h = (struct S *)malloc(sizeof(struct S)); int *q = &h->b;"
   " assert((char *)q == (char *)h + 4);",
   "[0,0]", "-"},
  // writes through a pointer of another type than the cell read: the int
  // pointer names h->b, set to 5 on the coin's true side: 0.5
  {"int write into a member of a heap struct",
   "struct S *h = (struct S *)malloc(sizeof(struct S)); h->a = 0; h->b = 0; int *ip = &h->b;"
   " if (prob_flip(0.5)) *ip = 5; assert(h->b == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the int pointer names h1->b, or on the coin's true side h2->b of
  // another heap struct: h1->b is 5 when the coin is false: 0.5
  {"int write into a member of one of two heap structs",
   "struct S *h1 = (struct S *)malloc(sizeof(struct S)); struct S *h2 = (struct S *)malloc("
   "sizeof(struct S)); h1->b = 0; h2->b = 0; int *ip = &h1->b; if (prob_flip(0.5)) ip = &h2->b;"
   " *ip = 5; assert(h1->b == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // a pointer read from a heap struct reaches the int cell of another
  // allocation, set to 2 on the coin's true side: 0.5
  {"read through a pointer held in a heap struct",
   "struct T { int v; int *q; } *a = (struct T *)malloc(sizeof(struct T));"
   " int *c = (int *)malloc(sizeof(int)); *c = 1; a->q = c; if (prob_flip(0.5)) *c = 2;"
   " assert(*a->q == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // a loop walks a list of two heap nodes and sums 1 + 2, or 1 + 3 when
  // the coin sets the second node to 3: 0.5 (the minimum is the same and
  // takes as long again)
  {"walk through a list on the heap",
   "struct N { int v; struct N *next; }; struct N *a = (struct N *)malloc(sizeof(struct N));"
   " struct N *b = (struct N *)malloc(sizeof(struct N)); a->v = 1; a->next = b; b->v = 2;"
   " b->next = 0; if (prob_flip(0.5)) b->v = 3; int sum = 0; struct N *p = a;"
   " while (p) { sum = sum + p->v; p = p->next; } assert(sum == 3);",
   "[0.5,0.5]", "-"},
  // a loop counts the nodes of a list of three heap nodes: always 3, so
  // never fails (the abstraction deadlocked once the walk had predicates
  // over cells two and three pointers deep)
  {"walk through a list of three heap nodes",
   "struct N { int v; struct N *next; }; struct N *a = (struct N *)malloc(sizeof(struct N));"
   " struct N *b = (struct N *)malloc(sizeof(struct N));"
   " struct N *c = (struct N *)malloc(sizeof(struct N)); a->next = b; b->next = c; c->next = 0;"
   " int n = 0; struct N *p = a; while (p != 0) { n++; p = p->next; } assert(n == 3);",
   "[0,0]", "[0,0]"},
  // the coin ends the list after its second node (n == 2) on its false
  // side: 0.5
  {"walk through a list of three heap nodes linked on a coin",
   "struct N { int v; struct N *next; }; struct N *a = (struct N *)malloc(sizeof(struct N));"
   " struct N *b = (struct N *)malloc(sizeof(struct N));"
   " struct N *c = (struct N *)malloc(sizeof(struct N)); a->next = b;"
   " if (prob_flip(0.5)) b->next = c; else b->next = 0; c->next = 0;"
   " int n = 0; struct N *p = a; while (p != 0) { n++; p = p->next; } assert(n == 3);",
   "[0.5,0.5]", "-"},
  // the environment links a to b (three nodes, never fails) or to c (two
  // nodes, fails): the minimum is 0 (the image of the choice took the
  // pointers and facts of every predicate into its decision diagram and
  // ran out of memory)
  {"walk through a list whose first link the environment chooses",
   "struct N { int v; struct N *next; }; struct N *a = (struct N *)malloc(sizeof(struct N));"
   " struct N *b = (struct N *)malloc(sizeof(struct N));"
   " struct N *c = (struct N *)malloc(sizeof(struct N)); c->next = 0; b->next = c;"
   " if (nondet_int()) a->next = b; else a->next = c;"
   " int n = 0; struct N *p = a; while (p != 0) { n++; p = p->next; } assert(n == 3);",
   "-", "[0,0]"},
  // it names h->a, so h->b stays 0: 0
  {"int write into another member of a heap struct",
   "struct S *h = (struct S *)malloc(sizeof(struct S)); h->a = 0; h->b = 0; int *ip = &h->a;"
   " if (prob_flip(0.5)) *ip = 5; assert(h->b == 0);",
   "[0,0]", "[0,0]"},
  // a member of a heap struct read through an int pointer: h->b is 8 on
  // the coin's true side: 0.5
  {"int read of a member of a heap struct",
   "struct S *h = (struct S *)malloc(sizeof(struct S)); h->a = 1; h->b = 7;"
   " if (prob_flip(0.5)) h->b = 8; int *ip = &h->b; assert(*ip == 7);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // bytes of a heap int written through a char pointer (little-endian):
  // the low byte makes it 1, the second byte 256, on the coin's true side
  {"char write into a heap int",
   "int *h = (int *)malloc(sizeof(int)); *h = 0; char *cp = (char *)h;"
   " if (prob_flip(0.5)) *cp = 1; assert(*h == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"char write at offset 1 into a heap int",
   "int *h = (int *)malloc(sizeof(int)); *h = 0; char *cp = (char *)h;"
   " if (prob_flip(0.5)) cp[1] = 1; assert(*h == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the heap int is 0 or 256 afterwards: never fails
  {"char write at offset 1 into a heap int, both values allowed",
   "int *h = (int *)malloc(sizeof(int)); *h = 0; char *cp = (char *)h;"
   " if (prob_flip(0.5)) cp[1] = 1; assert(*h == 0 || *h == 256);",
   "[0,0]", "[0,0]"},
  // through arithmetic on an integer (u + 4 - 4), which the value sets do
  // not follow, the pointer may point anywhere in the heap: the write
  // reaches the cell on the coin's true side: 0.5
  {"heap write through a pointer the value sets cannot follow",
   "int *h = (int *)malloc(sizeof(int)); *h = 0; unsigned long u = (unsigned long)h;"
   " u = u + 4; u = u - 4; int *p = (int *)u; if (prob_flip(0.5)) *p = 1; assert(*h == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the cell is set to 1 on the coin's true side and read through such a
  // pointer, or written and read through it: 0.5
  {"heap read through a pointer the value sets cannot follow",
   "int *h = (int *)malloc(sizeof(int)); *h = 0; unsigned long u = (unsigned long)h;"
   " u = u + 4; u = u - 4; int *p = (int *)u; if (prob_flip(0.5)) *h = 1; assert(*p == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"heap write and read through a pointer the value sets cannot follow",
   "int *h = (int *)malloc(sizeof(int)); *h = 0; unsigned long u = (unsigned long)h;"
   " u = u + 4; u = u - 4; int *p = (int *)u; if (prob_flip(0.5)) *p = 1; assert(*p == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // whichever cell q points to is written and read: 0
  {"write and read through a pointer to one of two heap cells",
   "int *h1 = (int *)malloc(sizeof(int)); int *h2 = (int *)malloc(sizeof(int)); int *q = h1;"
   " if (prob_flip(0.5)) q = h2; *q = 5; assert(*q == 5);",
   "[0,0]", "[0,0]"},
  {"write and read through a pointer to a heap cell or a local",
   "int x = 0; int *h = (int *)malloc(sizeof(int)); int *q = h; if (prob_flip(0.5)) q = &x;"
   " *q = 5; assert(*q == 5);",
   "[0,0]", "[0,0]"},
  {"write and read through a pointer among two heap cells and a local",
   "int x = 0; int *h1 = (int *)malloc(sizeof(int)); int *h2 = (int *)malloc(sizeof(int));"
   " int *q = h1; if (prob_flip(0.5)) q = h2; else if (prob_flip(0.5)) q = &x;"
   " *q = 5; assert(*q == 5);",
   "[0,0]", "[0,0]"},
  // the write reaches h1 when q stays there, with 0.5: h1 is read directly
  {"write through a pointer to one of two heap cells, one read directly",
   "int *h1 = (int *)malloc(sizeof(int)); int *h2 = (int *)malloc(sizeof(int)); *h1 = 1;"
   " *h2 = 2; int *q = h1; if (prob_flip(0.5)) q = h2; *q = 3; assert(*h1 == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // both cells hold 5: 0
  {"read through a pointer to one of two set heap cells",
   "int *h1 = (int *)malloc(sizeof(int)); int *h2 = (int *)malloc(sizeof(int)); *h1 = 5;"
   " *h2 = 5; int *q = h1; if (prob_flip(0.5)) q = h2; assert(*q == 5);",
   "[0,0]", "[0,0]"},
  // two cells of different values: q moves to h2, which holds 2, with 0.5
  {"read through a pointer to one of two heap cells",
   "int *h1 = (int *)malloc(sizeof(int)); int *h2 = (int *)malloc(sizeof(int)); *h1 = 1;"
   " *h2 = 2; int *q = h1; if (prob_flip(0.5)) q = h2; assert(*q == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // q reaches h3, which holds 2, when the first coin is false and the
  // second true: 0.25
  {"read through a pointer to one of three heap cells",
   "int *h1 = (int *)malloc(sizeof(int)); int *h2 = (int *)malloc(sizeof(int));"
   " int *h3 = (int *)malloc(sizeof(int)); *h1 = 1; *h2 = 1; *h3 = 2; int *q = h1;"
   " if (prob_flip(0.5)) q = h2; else if (prob_flip(0.5)) q = h3; assert(*q == 1);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // the local holds 1, the cell 2: q stays at x with 0.5
  {"read through a pointer to a heap cell or a local",
   "int x = 1; int *h = (int *)malloc(sizeof(int)); *h = 2; int *q = &x;"
   " if (prob_flip(0.5)) q = h; assert(*q == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // q reaches y, which holds 2, when the first coin is false and the
  // second true: 0.25
  {"read through a pointer among a heap cell and two locals",
   "int x = 1, y = 2; int *h = (int *)malloc(sizeof(int)); *h = 1; int *q = h;"
   " if (prob_flip(0.5)) q = &x; else if (prob_flip(0.5)) q = &y; assert(*q == 1);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // three nodes appended through a tail pointer and counted: always 3, so
  // 1. The allocation's image leaves the new link free and reads the link
  // it may point to as a value of its own, which gives a state (the link
  // to its own node, that node's link null) that the next image has no
  // move for; before, "Deadlock states detected"
  {"list appended through a tail pointer",
   "struct N { struct N *next; } *h, *t, *n; int s = 0;"
   " h = (struct N *)malloc(sizeof(struct N)); h->next = 0; t = h;"
   " n = (struct N *)malloc(sizeof(struct N)); n->next = 0; t->next = n; t = n;"
   " n = (struct N *)malloc(sizeof(struct N)); n->next = 0; t->next = n; t = n;"
   " for (n = h; n; n = n->next) s++; assert(s != 3);",
   "[1,1]", "[1,1]"},
  // two nodes appended in a loop and counted, always 2, so 1; their v is
  // never read and gets no value of the environment's (before, its images
  // ran out of decision-diagram memory)
  {"list of nodes whose member nothing reads",
   "struct N { int v; struct N *next; } *h = 0, *t = 0, *n; int i, s = 0;"
   " for (i = 0; i < 2; i++) { n = (struct N *)malloc(sizeof(struct N)); n->next = 0;"
   " if (t) t->next = n; else h = n; t = n; }"
   " for (n = h; n; n = n->next) s++; assert(s != 2);",
   "[1,1]", "[1,1]"},
  // the same nodes appended while a coin allows, up to three: two nodes are
  // two heads and then a tail, 1/8; the loop stays a loop, and the v that
  // nothing reads gets no value of the environment's (with one, its images
  // run out of decision-diagram memory)
  {"list of nodes appended while a coin allows, whose member nothing reads",
   "struct N { int v; struct N *next; } *h = 0, *t = 0, *n; int k = 0, s = 0;"
   " while (k < 3 && prob_flip(0.5)) { n = (struct N *)malloc(sizeof(struct N)); n->next = 0;"
   " if (t) t->next = n; else h = n; t = n; k++; }"
   " for (n = h; n; n = n->next) s++; assert(s != 2);",
   "[0.125,0.125]", "-"},
  // nodes appended while a coin allows, up to two, each v set on a coin
  // before anything reads it, summed: two nodes (1/4) with two heads (1/4)
  // fail, 1/16; the walk over every path from the allocation finds v set
  // first, so it gets no value of the environment's (with one, the images
  // run out of decision-diagram memory)
  {"list of nodes appended while a coin allows, each member set first",
   "struct N { int v; struct N *next; } *h = 0, *t = 0, *n; int k = 0, s = 0;"
   " while (k < 2 && prob_flip(0.5)) { n = (struct N *)malloc(sizeof(struct N));"
   " n->v = prob_flip(0.5); n->next = 0; if (t) t->next = n; else h = n; t = n; k++; }"
   " for (n = h; n; n = n->next) s += n->v; assert(s < 2);",
   "[0.0625,0.0625]", "-"},
};

// Heap cells read at an index that a choice gives: the predicate after
// the choice reads a cell through a pointer that the choice moves, whose
// value before the choice names another cell.
const table_programt chosen_index_programs[] = {
  // a[k] is a[1] == 2 when the coin gives k = 1: 0.5
  {"heap cell at an index a coin chooses",
   "int *a = (int *)malloc(2 * sizeof(int)); a[0] = 1; a[1] = 2; int k = prob_flip(0.5);"
   " assert(a[k] == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // k = 0, 1, 2 with 1/4, 1/2, 1/4; only a[1] is 2: 0.5
  {"heap cell at an index two coins sum",
   "int *a = (int *)malloc(3 * sizeof(int)); a[0] = 1; a[1] = 2; a[2] = 1;"
   " int k = prob_flip(0.5) + prob_flip(0.5); assert(a[k] == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // p[1].a is 2, chosen when the coin gives k = 1: 0.5
  {"member of a heap struct at an index a coin chooses",
   "struct S *p = (struct S *)malloc(2 * sizeof(struct S)); p[0].a = 1; p[1].a = 2;"
   " int k = prob_flip(0.5); assert(p[k].a == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // q = a + k names a[1] == 2 when the coin gives k = 1: 0.5
  {"heap cell through a pointer a coin moves",
   "int *a = (int *)malloc(2 * sizeof(int)); a[0] = 1; a[1] = 2; int k = prob_flip(0.5);"
   " int *q = a + k; assert(*q == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the environment's k is 0 (a[0] == 1 holds) or, for any other value, 1
  // (a[1] == 2 fails): at most 1 (at least 0, which the image of the wide
  // choice does not reach within the decision-diagram memory)
  {"heap cell at an index the environment chooses",
   "int *a = (int *)malloc(2 * sizeof(int)); a[0] = 1; a[1] = 2; int k = nondet_int();"
   " if (k != 0) k = 1; assert(a[k] == 1);",
   "[1,1]", "-"},
  // k in range reads a[0] == 1 (holds) or a[1] == 2 (fails); any other k
  // returns: at most 1, at least 0. The values out of range name cells
  // outside the object, whose contents tell the strategies apart but
  // change no bound once the range test is tracked.
  {"heap cell at a wide index that a range test bounds",
   "int *a = (int *)malloc(2 * sizeof(int)); a[0] = 1; a[1] = 2; int k = nondet_int();"
   " if (k < 0 || k > 1) return 0; assert(a[k] == 1);",
   "[1,1]", "[0,0]"},
  {"heap cell of three at a wide index that a range test bounds",
   "int *a = (int *)malloc(3 * sizeof(int)); a[0] = 1; a[1] = 1; a[2] = 2; int k = nondet_int();"
   " if (k < 0 || k >= 3) return 0; assert(a[k] == 1);",
   "[1,1]", "[0,0]"},
  // the Boolean is 0 (a[0] == 1 holds) or 1 (a[1] == 2 fails)
  {"heap cell at an index a chosen Boolean gives",
   "int *a = (int *)malloc(2 * sizeof(int)); a[0] = 1; a[1] = 2; _Bool c = nondet_int();"
   " int k = (int)c; assert(a[k] == 1);",
   "[1,1]", "[0,0]"},
};

class HeapProgramsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(HeapProgramsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}

TEST_F(HeapProgramsTest, CellsAtAChosenIndex)
{
  expect_exact_bounds(dir, chosen_index_programs);
}

// Under -A mtbdd the image of the coin, taken over the states the game
// before reached there, left the lower strategy without a successor under
// one value at a state the game now reaches, and no predicate mended it
// ("no progress"): the images are then taken again over all states. q
// names a[1] == 2 when the coin gives k = 1: 0.5.
TEST_F(HeapProgramsTest, CoinMovedPointerUnderTheDiagramEngine)
{
  static const table_programt moved = chosen_index_programs[3];
  ASSERT_STREQ(moved.name, "heap cell through a pointer a coin moves");
  static const std::string source = table_source(moved);
  compile(dir, "prog.gb", source.c_str());
  for(const auto &[option, key] : {std::pair{"max", "maximum_bound"}, {"min", "minimum_bound"}})
  {
    run_resultt r = run_velmira(dir, {"-A", "mtbdd", "-b", option, "prog.gb"});
    EXPECT_EQ(r.status, 0) << option << "\n" << r.out;
    EXPECT_EQ(report_value(r.out, key), "[0.5,0.5]") << option << "\n" << r.out;
  }
}

// The choices of player 1 in the image of a wide choice were numbered by
// where their diagrams lay in memory, which changes from run to run: the
// ties of the game broke otherwise, and the same run took 4 or 5
// iterations, or ran out of memory. Each run here must give the same
// answer in as many iterations. a[k] is 1 for k = 0 whatever the coin
// gives: 0 at least.
TEST_F(HeapProgramsTest, WideChoiceAnswersAlikeInEveryRun)
{
  static const table_programt coin_cell = {
    "coin-set cell read at a chosen index",
    "int *a = (int *)malloc(2 * sizeof(int)); a[0] = 1; a[1] = prob_flip(0.5) ? 1 : 2;"
    " int k = nondet_int(); if (k < 0 || k > 1) return 0; assert(a[k] == 1);",
    "-", "[0,0]"};
  static const std::string source = table_source(coin_cell);
  compile(dir, "prog.gb", source.c_str());
  std::string first;
  for(int run = 0; run < 4; run++)
  {
    const run_resultt r = run_velmira(dir, {"-b", "min", "prog.gb"});
    EXPECT_EQ(r.status, 0) << run << "\n" << r.out;
    EXPECT_EQ(report_value(r.out, "minimum_bound"), coin_cell.minimum) << run << "\n" << r.out;
    const std::string iterations = report_value(r.out, "velmira_cegar_iterations");
    if(run == 0)
      first = iterations;
    EXPECT_EQ(iterations, first) << run << "\n" << r.out;
  }
}

// A coin links a to b (three nodes, never fails) or to c (two nodes,
// fails): 0.5, also when predicates spread without the path's conditions.
// Under -R normal the predicates c == a and c == NULL became tracked just
// after the coin, whose image did not assume what the value sets know
// (three mallocs name three objects), so states with c == a reached
// a->next = c, whose image does, and the game had states without a
// successor ("Deadlock states detected"). The decision-diagram image of
// the coin assumed nothing of the value sets either, and with the facts
// it later meets p->next->next == NULL, whose case split compares the
// pointer a->next read through a with every other pointer: its diagrams
// filled the memory, so that image is enumerated.
TEST_F(HeapProgramsTest, CoinSetLinkUnderEveryPropagation)
{
  static const table_programt coin_link = {
    "coin-set link",
    "struct N { int v; struct N *next; }; struct N *a = (struct N *)malloc(sizeof(struct N));"
    " struct N *b = (struct N *)malloc(sizeof(struct N));"
    " struct N *c = (struct N *)malloc(sizeof(struct N)); c->next = 0; b->next = c;"
    " if (prob_flip(0.5)) a->next = b; else a->next = c;"
    " int n = 0; struct N *p = a; while (p != 0) { n++; p = p->next; } assert(n == 3);",
    "[0.5,0.5]", "-"};
  static const std::string source = table_source(coin_link);
  compile(dir, "prog.gb", source.c_str());
  for(const char *engine : {"sat", "mtbdd"})
  {
    const run_resultt r = run_velmira(dir, {"-R", "normal", "-A", engine, "prog.gb"});
    EXPECT_EQ(r.status, 0) << engine << "\n" << r.out;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), coin_link.maximum) << engine << "\n" << r.out;
  }
}
