// Whole runs on lists whose nodes a loop of mallocs allocates (and on an
// array of one malloc): once the loop is unrolled, each copy's malloc
// runs once and its node is an object of its own, read like a named
// node. The exact probabilities
// count the coin outcomes that fail the assertion (worked out by hand,
// and over exact fractions for the sum). The checks of dynamic memory
// keep their meaning for such nodes.
#include "program_table.h"

namespace
{

#define NODE "struct node { int v; struct node *next; }; "
// walks the list from head and counts the set marks into k
#define COUNT " int k = 0; struct node *p; for (p = head; p; p = p->next) k += p->v;"

const table_programt lists[] = {
  // three or four of four fair coins: (4 + 1) / 16
  {"four nodes appended through a tail pointer",
   NODE "int i; struct node *head = malloc(sizeof(struct node)), *tail = head;"
        " head->v = prob_flip(0.5); for (i = 1; i < 4; i++) { tail->next ="
        " malloc(sizeof(struct node)); tail = tail->next; tail->v = prob_flip(0.5); }"
        " tail->next = 0;" COUNT " assert(k < 3);",
   "[0.3125,0.3125]", "[0.3125,0.3125]"},
  // three or more of five fair coins: (10 + 5 + 1) / 32
  {"five nodes appended through a tail pointer",
   NODE "int i; struct node *head = malloc(sizeof(struct node)), *tail = head;"
        " head->v = prob_flip(0.5); for (i = 1; i < 5; i++) { tail->next ="
        " malloc(sizeof(struct node)); tail = tail->next; tail->v = prob_flip(0.5); }"
        " tail->next = 0;" COUNT " assert(k < 3);",
   "[0.5,0.5]", "-"},
  // nodes put at the head by a while loop: as the first, 5/16
  {"four nodes put at the head of the list",
   NODE "int i = 0; struct node *head = 0, *n; while (i < 4) { n = malloc(sizeof(struct node));"
        " n->v = prob_flip(0.5); n->next = head; head = n; i++; }" COUNT " assert(k < 3);",
   "[0.3125,0.3125]", "[0.3125,0.3125]"},
  // each v is 0 (1/2), 1 (1/4) or 2 (1/4); the three sum to 3 as 1+1+1
  // (1/64) or as a permutation of 0, 1, 2 (6 * 1/32): 13/64
  {"three nodes of values 0 to 2 summed",
   NODE "int i; struct node *head = 0, *p; int s = 0; for (i = 0; i < 3; i++) {"
        " struct node *n = malloc(sizeof(struct node));"
        " n->v = prob_flip(0.5) ? (prob_flip(0.5) ? 2 : 1) : 0; n->next = head; head = n; }"
        " for (p = head; p; p = p->next) s += p->v; assert(s != 3);",
   "[0.203125,0.203125]", "-"},
  // an array of four ints from one malloc, set by fair coins in a loop
  // and summed: two of four coins, 6/16
  {"four heap cells set in a loop and summed",
   "int *a = malloc(4 * sizeof(int)); int i, s = 0; for (i = 0; i < 4; i++)"
   " a[i] = prob_flip(0.5); for (i = 0; i < 4; i++) s += a[i]; assert(s != 2);",
   "[0.375,0.375]", "[0.375,0.375]"},
};

#define CALLOC "void *calloc(unsigned int, unsigned int);"
#define MEMSET "void *memset(void *, int, unsigned int);"

// Nodes zeroed by calloc or memset, or copied by memcpy: every member is
// 0 (the link the null pointer) or the source's. Before, calloc's allocation was one of chars (a
// walk over its nodes ended the run in a failed assertion of the pointer analysis) and a fill's
// bytes never reached a pointer member (a link set before kept its target, so both bounds of the
// coin's programs were 1).
const table_programt zeroed[] = {
  // the fill on the coin's true side (1/2) makes the link null
  {"link of a local node zeroed by memset",
   NODE MEMSET "struct node n, m; n.next = &m; if (prob_flip(0.5)) memset(&n, 0, sizeof n);"
               " assert(n.next != 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  {"link of a heap node zeroed by memset",
   NODE MEMSET "struct node m, *a = malloc(sizeof(struct node)); a->next = &m;"
               " if (prob_flip(0.5)) memset(a, 0, sizeof(struct node)); assert(a->next != 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the link is null and v is 0 unless the coin of 1/4 sets it
  {"node from calloc",
   NODE CALLOC "struct node *a = calloc(1, sizeof(struct node)); if (prob_flip(0.25)) a->v = 1;"
               " assert(a->next == 0 && a->v == 0);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // three nodes from calloc, each v set on a fair coin, put at the head
  // and walked: none set with 1/8
  {"three nodes from calloc counted",
   NODE CALLOC "int i, k = 0; struct node *head = 0, *p; for (i = 0; i < 3; i++) {"
               " struct node *n = calloc(1, sizeof(struct node)); if (prob_flip(0.5)) n->v = 1;"
               " n->next = head; head = n; } for (p = head; p; p = p->next) k += p->v;"
               " assert(k != 0);",
   "[0.125,0.125]", "[0.125,0.125]"},
  // the copy on the coin's true side (1/2) gives b the link to m; before,
  // its bytes never reached b's link, which stayed null (both bounds 1)
  {"link of a heap node copied by memcpy",
   NODE "void *memcpy(void *, const void *, unsigned int); struct node m,"
        " *a = malloc(sizeof(struct node)), *b = malloc(sizeof(struct node)); a->next = &m;"
        " b->next = 0; if (prob_flip(0.5)) memcpy(b, a, sizeof(struct node));"
        " assert(b->next != &m);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // appended through a tail pointer: the walk is unrolled once calloc's
  // zeros are the links (no answer within a minute before); s is 2 when
  // one of the two coins of 2 shows: 1/2
  {"three nodes from calloc appended and summed",
   NODE CALLOC "int i, s = 0; struct node *head = calloc(1, sizeof(struct node)), *tail = head, *p;"
               " for (i = 0; i < 2; i++) { tail->next = calloc(1, sizeof(struct node));"
               " tail = tail->next; tail->v = prob_flip(0.5) ? 2 : 0; }"
               " for (p = head; p; p = p->next) s += p->v; assert(s != 2);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // c gets a's value and link to b on the coin (1/2), and the walk from c
  // sums 1 + 2; before, the walk was unrolled for the one step the links
  // set by assignments allow, and the bounds were 0
  {"walk from a node that memcpy may link on",
   NODE "void *memcpy(void *, const void *, unsigned int); int k = 0; struct node *p,"
        " *a = malloc(sizeof(struct node)), *b = malloc(sizeof(struct node)),"
        " *c = malloc(sizeof(struct node)); a->v = 1; a->next = b; b->v = 2; b->next = 0;"
        " c->v = 4; c->next = 0; if (prob_flip(0.5)) memcpy(c, a, sizeof(struct node));"
        " for (p = c; p; p = p->next) k += p->v; assert(k != 3);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the count first: calloc(sizeof(int), 2) is two ints as well, a[1]
  // set to 2 on the coin
  {"ints from calloc with the size first",
   CALLOC
   "int *a = calloc(sizeof(int), 2); if (prob_flip(0.5)) a[1] = 2; assert(a[0] + a[1] == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
};

#define FREE "void free(void *);"

// Lists changed in place: once each allocation is an object of its own,
// the run over the pointers copies each instruction for the addresses its
// pointers hold, so every read through a pointer is a named cell. Before,
// these ran for a minute without a bound (the reversal stopped after
// preprocessing), each pass enumerating the case splits of the pointers.
// Exact values by hand, and each also by a gcc build that enumerates the
// coins.
const table_programt in_place[] = {
  // 1,2,x,y reversed to y,x,2,1: y + x == 7 only for x = 3 (1/2) and
  // y = 4 (0.4): 0.2
  {"list reversed in place",
   NODE "int x = prob_flip(0.5) ? 3 : 7, y = prob_flip(0.4) ? 4 : 1, i, v[4];"
        " struct node *h = 0, *prev = 0, *cur, *nx; v[0] = y; v[1] = x; v[2] = 2; v[3] = 1;"
        " for (i = 0; i < 4; i++) { cur = malloc(sizeof(struct node)); cur->v = v[i];"
        " cur->next = h; h = cur; } cur = h;"
        " while (cur) { nx = cur->next; cur->next = prev; prev = cur; cur = nx; }"
        " assert(prev->v + prev->next->v != 7);",
   "[0.2,0.2]", "[0.2,0.2]"},
  // each of four nodes unlinked through pp and freed on a fair coin; two
  // left: 6/16
  {"nodes unlinked through a pointer to the link and freed",
   NODE FREE "struct node *head = 0, *n, **pp; int i, cnt = 0;"
             " for (i = 0; i < 4; i++) { n = malloc(sizeof *n); n->next = head; head = n; }"
             " pp = &head; while (*pp) { if (prob_flip(0.5)) { n = *pp; *pp = n->next; free(n); }"
             " else pp = &(*pp)->next; } for (n = head; n; n = n->next) cnt++; assert(cnt != 2);",
   "[0.375,0.375]", "[0.375,0.375]"},
  // keys 2|5 (1/2), 1|4 (0.3), 3|6 (0.6) inserted in order; the two
  // smallest sum to at most 5 for 2,1,* (0.15), 2,4,3 (0.21) and 5,1,3
  // (0.09): 0.45
  {"sorted insertion through a pointer to the link",
   NODE
   "struct node *head = 0, *n, **pp; int i, k[3];"
   " k[0] = prob_flip(0.5) ? 2 : 5; k[1] = prob_flip(0.3) ? 1 : 4; k[2] = prob_flip(0.6) ? 3 : 6;"
   " for (i = 0; i < 3; i++) { n = malloc(sizeof *n); n->v = k[i]; pp = &head;"
   " while (*pp && (*pp)->v < n->v) pp = &(*pp)->next; n->next = *pp; *pp = n; }"
   " assert(head->v + head->next->v > 5);",
   "[0.449999,0.450001]", "-"},
  // four marks of 1/4 appended through the last link; two set:
  // 6 * 9 / 256
  {"appends through a pointer to the last link",
   NODE "struct node *head, **tail = &head, *n; int i, s = 0;"
        " for (i = 0; i < 4; i++) { n = malloc(sizeof *n); n->v = prob_flip(0.25); *tail = n;"
        " tail = &n->next; } *tail = 0; for (n = head; n; n = n->next) s += n->v; assert(s != 2);",
   "[0.210937,0.210938]", "-"},
  // four keys 2|3, 1|4, 5|0, 6|7 into a search tree: the fourth goes
  // three deep only on 4 and 5 (1/4)
  {"search tree height",
   "struct t { int k; struct t *l, *r; }; struct t *root = 0, **pp, *n; int i, d, h = 0, key[4];"
   " key[0] = prob_flip(0.5) ? 2 : 3; key[1] = prob_flip(0.5) ? 1 : 4;"
   " key[2] = prob_flip(0.5) ? 5 : 0; key[3] = prob_flip(0.5) ? 6 : 7;"
   " for (i = 0; i < 4; i++) { pp = &root; d = 0;"
   " while (*pp) { pp = key[i] < (*pp)->k ? &(*pp)->l : &(*pp)->r; d++; }"
   " n = malloc(sizeof *n); n->k = key[i]; n->l = n->r = 0; *pp = n; if (d > h) h = d; }"
   " assert(h < 3);",
   "[0.25,0.25]", "-"},
  // a doubly linked list of four, each node unlinked on a fair coin; the
  // walks both ways agree, and one node is left with 4/16
  {"doubly linked nodes unlinked",
   "struct d { struct d *prev, *next; }; struct d *head = 0, *tail = 0, *n, *nx;"
   " int i, fwd = 0, back = 0; for (i = 0; i < 4; i++) { n = malloc(sizeof *n); n->next = 0;"
   " n->prev = tail; if (tail) tail->next = n; else head = n; tail = n; }"
   " for (n = head; n; n = nx) { nx = n->next; if (prob_flip(0.5)) {"
   " if (n->prev) n->prev->next = n->next; else head = n->next;"
   " if (n->next) n->next->prev = n->prev; else tail = n->prev; } }"
   " for (n = tail; n; n = n->prev) back++; for (n = head; n; n = n->next) fwd++;"
   " assert(fwd == back && fwd != 1);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // structs linked by &pool[i + 1], four marks on fair coins and a fifth
  // set: two of four coins, 6/16
  {"structs linked by the address of the next element",
   NODE "struct node pool[5], *p; int i, s = 0; for (i = 0; i < 4; i++) {"
        " pool[i].v = prob_flip(0.5); pool[i].next = &pool[i + 1]; } pool[4].v = 1;"
        " pool[4].next = 0; for (p = &pool[0]; p; p = p->next) s += p->v; assert(s != 3);",
   "[0.375,0.375]", "-"},
  // a search by pointers for one of 1, 3, ..., 15 in 1, 3, ..., 13: the
  // keys 1, 5, 9 and 13 are found at the third probe (4/8)
  {"binary search by pointers",
   "int a[7] = {1, 3, 5, 7, 9, 11, 13}; int key = 2 * ((prob_flip(0.5) ? 4 : 0) +"
   " (prob_flip(0.5) ? 2 : 0) + (prob_flip(0.5) ? 1 : 0)) + 1; int *lo = a, *hi = a + 7, *mid;"
   " int probes = 0, found = 0; while (lo < hi) { mid = lo + (hi - lo) / 2; probes++;"
   " if (*mid == key) { found = 1; break; } if (*mid < key) lo = mid + 1; else hi = mid; }"
   " assert(!(found && probes == 3));",
   "[0.5,0.5]", "-"},
  // four nodes of two fair coins each (0 to 3), summed: the sum is 9 or
  // more as often as 3 or less (v to 3 - v), and the 4-tuples of sum at
  // most 3 are C(7, 4) = 35 of 256. The nodes' members are variables
  // once no read goes through a pointer, so the first game is the
  // program's own; before, each pass added a sum and the run gave no
  // answer within a minute.
  {"nodes of values 0 to 3 summed",
   NODE "struct node *head = 0, *n; int i, s = 0; for (i = 0; i < 4; i++) {"
        " n = malloc(sizeof *n); n->v = prob_flip(0.5) + 2 * prob_flip(0.5); n->next = head;"
        " head = n; } for (n = head; n; n = n->next) s += n->v; assert(s < 9);",
   "[0.136718,0.136719]", "-"},
  // three keys of two fair coins into a search tree through a struct t
  // **, then a search for 2 that steps by n = 2 < n->k ? n->l : n->r and
  // counts the nodes it passes: two or more in 32 of the 64 outcomes (a
  // gcc build that runs every coin). The choice between the links is a
  // jump that the run over the pointers follows both ways; before, the
  // search stayed a loop over case splits and gave no answer in a minute.
  {"search tree searched through a chosen link",
   "struct t { int k; struct t *l, *r; }; struct t *root = 0, *n, **pp; int i, cost = 0;"
   " for (i = 0; i < 3; i++) { n = malloc(sizeof *n);"
   " n->k = prob_flip(0.5) + 2 * prob_flip(0.5); n->l = 0; n->r = 0; pp = &root;"
   " while (*pp) pp = n->k < (*pp)->k ? &(*pp)->l : &(*pp)->r; *pp = n; }"
   " for (n = root; n && n->k != 2; n = 2 < n->k ? n->l : n->r) cost++; assert(cost < 2);",
   "[0.5,0.5]", "-"},
};

class HeapListsTest: public velmira_run_testt
{
};

TEST_F(HeapListsTest, ListsChangedInPlaceHaveExactBounds)
{
  expect_exact_bounds(dir, in_place);
}

TEST_F(HeapListsTest, ListsBuiltInLoopsHaveExactBounds)
{
  expect_exact_bounds(dir, lists);
}

TEST_F(HeapListsTest, ZeroedNodesHaveNullLinks)
{
  expect_exact_bounds(dir, zeroed);
}

// Nodes in an allocation of no type (malloc of a byte count): a member is
// read and written through the allocation's bytes, so that every pointer
// to the allocation sees the same value. Before, each pointer read a
// stand-in object of its own: a write through a was never seen through p
// (both bounds 1 in the first program).
const table_programt untyped[] = {
  // v is 1 on the coin of 1/4
  {"member written through one pointer and read through another",
   NODE "struct node *p, *a = malloc(8); a->v = prob_flip(0.25); p = a; assert(p->v == 0);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // the second node's v is 2 on the coin of 1/4, 5 otherwise
  {"two nodes in one allocation",
   NODE "struct node *p, *a = malloc(16); a[0].v = 1; a[1].v = prob_flip(0.25) ? 2 : 5;"
        " p = a + 1; assert(p->v == 5 && a->v == 1);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // the coin of 1/2 sets v to 3 through a, which the pointer to the member
  // sees
  {"member through its address",
   NODE "struct node *a = malloc(8); int *q = &a->v; *q = 4; if (prob_flip(0.5)) a->v = 3;"
        " assert(*q == 4);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the coin of 1/2 swaps the two nodes
  {"nodes of two allocations swapped",
   NODE
   "struct node *a = malloc(8), *b = malloc(8); a->v = 1; b->v = 2;"
   " if (prob_flip(0.5)) { struct node *t = a; a = b; b = t; } assert(a->v == 1 && b->v == 2);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // a points to a named node or, on the coin of 1/2, to the bytes with v 2
  {"named node or node in bytes",
   NODE "struct node m, *a, *b = malloc(8); m.v = 1; b->v = 2; a = prob_flip(0.5) ? &m : b;"
        " assert(a->v == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // the second byte of 258 (0x0102, little endian) is 1, that of 2 is 0:
  // the coin of 1/2 that stores 2 fails
  {"element of an array member",
   "union u { int i; unsigned char c[4]; } *x = malloc(4); x->i = prob_flip(0.5) ? 2 : 258;"
   " assert(x->c[1] == 1);",
   "[0.5,0.5]", "[0.5,0.5]"},
  // bytes zeroed by memset: v is 0 unless the coin of 1/2 sets it
  {"member of zeroed bytes",
   NODE MEMSET "struct node *a = malloc(8); memset(a, 0, 8); if (prob_flip(0.5)) a->v = 7;"
               " assert(a->v == 0);",
   "[0.5,0.5]", "[0.5,0.5]"},
};

TEST_F(HeapListsTest, NodesInUntypedBytesShareTheirMembers)
{
  expect_exact_bounds(dir, untyped);
}

// A link is a pointer, which the bytes do not hold: a walk over such
// nodes ends the run with an error naming the access, where each pointer
// read a stand-in of its own before (and the walk found no bound).
TEST_F(HeapListsTest, LinkInUntypedBytesIsAnError)
{
  compile(dir, "prog.gb",
          "void *malloc(unsigned int); void assert(int);\n"
          "struct node { int v; struct node *next; };\n"
          "int main(void) { struct node *p, *a = malloc(8); int k = 0; a->next = 0; a->v = 0;"
          " for (p = a; p; p = p->next) k += p->v; assert(k == 0); return 0; }\n");
  const run_resultt r = run_velmira(dir, {"prog.gb"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.err.find("error: pointer dereference `"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("memory model not applicable (got `signed char [8]', expected `struct node"
                       " *')"),
            std::string::npos)
    << r.err;
  EXPECT_EQ(r.out.find("maximum_bound"), std::string::npos) << r.out;
}

// Under --do-checks, the failing runs are those of the checks: a use
// after free and a double free on the coin's true side (1/2), a free of
// a local on it (1/2), and none where the node is freed once after its
// last use.
TEST_F(HeapListsTest, ChecksOfDynamicMemoryKeepTheirMeaning)
{
  VELMIRA_REQUIRE_MARLCC();
  const struct
  {
    const char *name, *body, *bound;
  } programs[] = {
    {"use after free",
     "int *h = malloc(sizeof(int)); *h = 1; if (prob_flip(0.5)) free(h);"
     " assert(*h == 1);",
     "[0.5,0.5]"},
    {"use after free in a walk",
     NODE "struct node *a = malloc(sizeof(struct node)), *b = malloc(sizeof(struct node));"
          " a->v = 0; a->next = b; b->v = 1; b->next = 0; if (prob_flip(0.5)) free(b);"
          " int s = 0; struct node *p = a; while (p) { s += p->v; p = p->next; }",
     "[0.5,0.5]"},
    {"double free", "int *h = malloc(sizeof(int)); if (prob_flip(0.5)) free(h); free(h);",
     "[0.5,0.5]"},
    {"free of a local",
     "int x; int *h = malloc(sizeof(int)); int *q = h;"
     " if (prob_flip(0.5)) q = &x; free(q);",
     "[0.5,0.5]"},
    {"correct free",
     "int *h = malloc(sizeof(int)); *h = 1; int y = *h; free(h);"
     " assert(y == 1);",
     "[0,0]"},
    // a walk that frees each node as it goes stays a loop: its pointer
    // may be null where it reads the link, and a free reads nothing past
    // the node, so no check fails
    {"list freed node by node",
     NODE "struct node *h = malloc(sizeof(struct node)), *n; h->next = 0;"
          " while (h) { n = h->next; free(h); h = n; }",
     "[0,0]"},
  };
  for(const auto &p : programs)
  {
    compile(dir, "prog.gb",
            (std::string("_Bool prob_flip(double); void *malloc(unsigned int);"
                         " void free(void *); void assert(int);\nint main(void) { ") +
             p.body + " return 0; }\n")
              .c_str());
    run_resultt r = run_velmira(dir, {"--do-checks", "prog.gb"});
    EXPECT_EQ(r.status, 0) << p.name << "\n" << r.err;
    EXPECT_EQ(report_value(r.out, "maximum_bound"), p.bound) << p.name << "\n" << r.out;
    // the nodes are variables of their own, not dynamic objects
    run_resultt listing = run_velmira(dir, {"--do-checks", "--show-goto-program", "prog.gb"});
    EXPECT_NE(listing.out.find("&heap$1"), std::string::npos) << p.name << "\n" << listing.out;
    EXPECT_EQ(listing.out.find("MALLOC("), std::string::npos) << p.name << "\n" << listing.out;
  }
}

} // namespace
