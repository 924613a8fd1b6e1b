// The unrolling of loops whose rounds the program fixes, on C compiled by
// marlcc and inlined into one main as the verifier does it: which loops
// become copies of their bodies, what the copies read, and which stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <goto-programs/unroll_loops.h>
#include "program_checks.h"

#include <testing/marlcc_program.h>
#include <testing/program_jumps.h>

namespace
{

struct unrolledt
{
  unsigned loops = 0;
  // the instructions, one line each, without comments and target numbers
  std::vector<std::string> lines;
  // the origin of the instruction of each line (see unrolled_origin)
  std::vector<std::string> origins;
  // the jumps to an instruction at or before them
  unsigned backward_jumps = 0;
  // the jumps with a condition
  unsigned conditional_jumps = 0;

  bool has(const std::string &text) const
  {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &l) { return l.find(text) != std::string::npos; });
  }
  // the origins of the lines with the text
  std::set<std::string> origins_of(const std::string &text) const
  {
    std::set<std::string> result;
    for(std::size_t k = 0; k < lines.size(); k++)
      if(lines[k].find(text) != std::string::npos)
        result.insert(origins[k]);
    return result;
  }
  unsigned count(const std::string &text) const
  {
    return unsigned(std::count_if(lines.begin(), lines.end(),
                                  [&](const std::string &l)
                                  { return l.find(text) != std::string::npos; }));
  }
};

unrolledt unroll_within(const std::string &body, const unroll_limitst &limits)
{
  marlcc_programt p;
  goto_programt main;
  compile_inlined(p,
                  "#include <stdlib.h>\n#include <string.h>\n"
                  "_Bool prob_flip(double); int nondet_int(void); void assert(int);\n"
                  "struct node { struct node *next; int mark; };\n",
                  "int i, j, r, n, s = 0, x[4], a[8]; _Bool h = 0; " + body, main);
  namespacet ns(p.context);
  unrolledt result;
  result.loops = unroll_loops(ns, main, limits);
  const program_jumpst jumps(main);
  result.conditional_jumps = jumps.conditional;
  result.backward_jumps = jumps.backward;
  for(auto it = main.instructions.begin(); it != main.instructions.end(); ++it)
  {
    std::ostringstream out;
    main.output_instruction(ns, "", out, it);
    std::istringstream text(out.str());
    for(std::string line; std::getline(text, line);)
    {
      const std::size_t start = line.find_first_not_of(' ');
      if(start == std::string::npos || line.compare(start, 2, "//") == 0)
        continue;
      const std::size_t colon = line.find(": ");
      result.lines.push_back(colon != std::string::npos && colon < 8 ? line.substr(colon + 2)
                                                                     : line.substr(start));
      result.origins.push_back(unrolled_origin(*it).as_string());
    }
  }
  return result;
}

unrolledt unroll(const std::string &body, unsigned budget = unroll_limitst().added_instructions,
                 bool beyond_arrays_zero = false)
{
  unroll_limitst limits;
  limits.added_instructions = budget;
  limits.beyond_arrays_zero = beyond_arrays_zero;
  return unroll_within(body, limits);
}

TEST(UnrollLoopsTest, CountedLoopsBecomeCopiesWithTheirCounterAsConstant)
{
  VELMIRA_REQUIRE_MARLCC();
  // the cell of each copy is folded, and the counter keeps its last value
  const unrolledt ring = unroll("for (i = 0; i < 4; i++) x[(i + 3) % 4] = i; assert(i == 4);");
  EXPECT_EQ(ring.loops, 1u);
  EXPECT_EQ(ring.backward_jumps, 0u);
  EXPECT_EQ(ring.conditional_jumps, 0u);
  for(const char *cell : {"x[3] = 0", "x[0] = 1", "x[1] = 2", "x[2] = 3", "i = 4"})
    EXPECT_TRUE(ring.has(cell)) << cell;
  EXPECT_FALSE(ring.has("(i + 3)"));

  // counting down, with a step of 3, and a do-while: the rounds the
  // condition admits, no more
  const unrolledt down = unroll("for (i = 9; i > 0; i -= 3) s += i; assert(s == 18);");
  EXPECT_EQ(down.loops, 1u);
  EXPECT_EQ(down.count("s = "), 4u); // s = 0, then 9, 6 and 3
  EXPECT_TRUE(down.has("i = 0"));
  const unrolledt do_while = unroll("i = 0; do { a[i] = i; i++; } while (i < 3);");
  EXPECT_EQ(do_while.loops, 1u);
  EXPECT_EQ(do_while.backward_jumps, 0u);
  EXPECT_TRUE(do_while.has("a[2] = 2"));
  EXPECT_FALSE(do_while.has("a[3]"));

  // break and continue stay jumps out of their copies; the continue of
  // the round it folds away
  const unrolledt jumps = unroll("for (i = 0; i < 3; i++) { if (i == 1) continue;"
                                 " if (prob_flip(0.5)) break; s += i; } assert(s != 2);");
  EXPECT_EQ(jumps.loops, 1u);
  EXPECT_EQ(jumps.backward_jumps, 0u);
  EXPECT_EQ(jumps.count("PROB("), 2u); // rounds 0 and 2
  EXPECT_EQ(jumps.conditional_jumps, 2u);
}

TEST(UnrollLoopsTest, BoundsFromTheFewValuesOfAVariableGiveGuardedCopies)
{
  VELMIRA_REQUIRE_MARLCC();
  // n is 2 to 6: rounds 0 and 1 always run, 2 to 5 are guarded, 6 never
  const unrolledt coins = unroll("n = 2 + prob_flip(0.5) + prob_flip(0.5) + 2 * prob_flip(0.5);"
                                 " for (i = 0; i < n; i++) a[i] = 0;");
  EXPECT_EQ(coins.loops, 1u);
  EXPECT_EQ(coins.backward_jumps, 0u);
  EXPECT_EQ(coins.conditional_jumps, 4u);
  EXPECT_TRUE(coins.has("a[5] = 0"));
  EXPECT_FALSE(coins.has("a[6]"));

  // the same bound from an assumption on the environment's choice
  const unrolledt chosen = unroll("n = nondet_int(); __ZANDRIC_assume(n >= 2 && n <= 6);"
                                  " for (i = 0; i < n; i++) a[i] = 0;");
  EXPECT_EQ(chosen.loops, 1u);
  EXPECT_EQ(chosen.conditional_jumps, 4u);

  // a bound of any value leaves the loop
  const unrolledt any = unroll("n = nondet_int(); for (i = 0; i < n; i++) s++;");
  EXPECT_EQ(any.loops, 0u);
  EXPECT_EQ(any.backward_jumps, 1u);
}

TEST(UnrollLoopsTest, LoopsOverArraysToACountThatALoopComputes)
{
  VELMIRA_REQUIRE_MARLCC();
  // Each round the n processes still in draw a coin and those with heads
  // stay: n is the count of the loop before, which runs to n itself. The
  // loops over x end within its four cells, so n is at most 4 and every
  // loop but the one that a coin ends becomes guarded copies.
  const unrolledt rounds = unroll("n = 4; while (n > 1) { for (i = 0; i < n; i++)"
                                  " x[i] = prob_flip(0.5); s = 0; for (i = 0; i < n; i++)"
                                  " if (x[i]) s++; n = s; }");
  EXPECT_EQ(rounds.loops, 2u);
  EXPECT_EQ(rounds.backward_jumps, 1u);
  EXPECT_TRUE(rounds.has("x[3] = "));
  EXPECT_FALSE(rounds.has("x[4]"));
  EXPECT_FALSE(rounds.has("x[i]"));

  // a count that loops with a known bound compute bounds the loops after
  // it, in the copies of an outer loop and after that loop
  const unrolledt after = unroll("n = 4; for (r = 0; r < 2; r++) { s = 0;"
                                 " for (i = 0; i < n; i++) if (prob_flip(0.5)) s++; n = s;"
                                 " for (i = 0; i < n; i++) x[i] = i; }"
                                 " for (i = 0; i < n; i++) h = !h;");
  EXPECT_EQ(after.backward_jumps, 0u);
  EXPECT_TRUE(after.has("x[3] = 3;"));

  // a bound of any value leaves the loop as it was, without copies
  const unrolledt any = unroll("n = nondet_int(); for (i = 0; i < n; i++) x[i] = 0;");
  EXPECT_EQ(any.loops, 0u);
  EXPECT_EQ(any.backward_jumps, 1u);
  EXPECT_FALSE(any.has("x[0]"));
}

TEST(UnrollLoopsTest, NestedLoopsUnrollFromTheInsideOut)
{
  VELMIRA_REQUIRE_MARLCC();
  const unrolledt nested = unroll("for (r = 0; r < 2; r++) for (i = 0; i < 3; i++) x[i] += r;");
  EXPECT_EQ(nested.loops, 2u);
  EXPECT_EQ(nested.backward_jumps, 0u);
  EXPECT_TRUE(nested.has("x[2] = x[2];"));
  EXPECT_TRUE(nested.has("x[2] = 1 + x[2];"));
  // the six copies of the inner body come from one instruction, the
  // outer loop's counter from another
  const std::set<std::string> cell = nested.origins_of("x[2] = ");
  EXPECT_EQ(cell.size(), 1u);
  EXPECT_EQ(nested.origins_of("x[0] = "), cell);
  EXPECT_FALSE(cell.begin()->empty());
  const std::set<std::string> counter = nested.origins_of("r = 1;");
  EXPECT_EQ(nested.origins_of("r = 2;"), counter);
  EXPECT_EQ(counter.size(), 1u);
  EXPECT_NE(counter, cell);
  EXPECT_EQ(nested.origins_of("r = 0;"), std::set<std::string>{""});

  // an inner bound that the outer counter sets; s counts too: 0 + 1 + 2
  // + 3 rounds
  const unrolledt triangle = unroll("for (i = 0; i < 4; i++) for (j = 0; j < i; j++) s++;");
  EXPECT_EQ(triangle.backward_jumps, 0u);
  EXPECT_EQ(triangle.conditional_jumps, 0u);
  EXPECT_EQ(triangle.count("s = "), 7u);
  EXPECT_TRUE(triangle.has("s = 6;"));

  // an outer counted loop around a loop that a coin ends: the outer one
  // unrolls, each copy keeping the inner loop
  const unrolledt around =
    unroll("for (r = 0; r < 3; r++) { h = 0; while (!h) h = prob_flip(0.5); }");
  EXPECT_EQ(around.loops, 1u);
  EXPECT_EQ(around.backward_jumps, 3u);
}

TEST(UnrollLoopsTest, LoopsThatStayLoops)
{
  VELMIRA_REQUIRE_MARLCC();
  const char *const cases[] = {
    // a coin ends it
    "while (!h) h = prob_flip(0.5);",
    // the counter moves by a coin in the body
    "for (i = 0; i < 4; i++) if (prob_flip(0.5)) i++;",
    // the counter's address is taken: a write through q changes it
    "int *q = &i; for (i = 0; i < 4; i++) *q = *q;",
    // the counter comes round to an earlier value
    "i = 0; while (s < 10) { s += prob_flip(0.5); i = 1 - i; }",
    // a jump into the body from before the loop
    "i = 0; goto inside; for (; i < 3; i++) { s++; inside: s--; }",
  };
  for(const char *body : cases)
  {
    const unrolledt u = unroll(body);
    EXPECT_EQ(u.loops, 0u) << body;
    EXPECT_GT(u.backward_jumps, 0u) << body;
  }

  // over the budget of added instructions
  EXPECT_EQ(unroll("for (i = 0; i < 100000; i++) s += i; assert(s);").loops, 0u);
  EXPECT_EQ(unroll("for (i = 0; i < 10; i++) s += i; assert(s);", 5).loops, 0u);
  EXPECT_EQ(unroll("for (i = 0; i < 10; i++) s += i; assert(s);", 40).loops, 1u);
}

// A loop whose counter only counts its rounds would become copies that
// differ in nothing: it stays a loop. Where the counter is read otherwise,
// takes more values than the refiner tracks at once, the loop runs one
// round, the body holds a loop, or steps an integer that no test of it
// bounds by constants, the loop unrolls as before.
TEST(UnrollLoopsTest, LoopsThatOnlyCountTheirRounds)
{
  VELMIRA_REQUIRE_MARLCC();
  const struct
  {
    const char *body;
    unsigned loops;
  } cases[] = {
    // the rounds of a ring, and a walk of at most 12 steps that the
    // environment may stop
    {"for (r = 0; r < 8; r++) h = h != prob_flip(0.5); assert(h);", 0},
    {"s = 2; n = 0; while (n < 12) { if (nondet_int()) break;"
     " if (prob_flip(0.5)) s++; else s--; n++; if (s < 0 || s > 5) break; } assert(s != 4);",
     0},
    // a walk by the steps the environment picks, and the bits of a ring
    // in a byte with its tokens: integers computed from other integers
    {"for (r = 0; r < 4; r++) { i = nondet_int() % 3; if (prob_flip(0.5)) s = s + i; }"
     " assert(s != -5);",
     0},
    {"for (r = 0; r < 3; r++) { j = ~(s ^ (s << 1 | s >> 2)) & 7;"
     " i = prob_flip(0.5) | (prob_flip(0.5) ? 2 : 0) | (prob_flip(0.5) ? 4 : 0);"
     " s = (j & i | ~j & (s << 1 | s >> 2)) & 7; } assert(s != 7);",
     0},
    // read after the loop, read by the body, an index
    {"for (r = 0; r < 8; r++) h = h != prob_flip(0.5); assert(h || r != 8);", 1},
    {"for (r = 0; r < 8; r++) if (prob_flip(0.5)) s = r;", 1},
    {"for (r = 0; r < 4; r++) x[r] = prob_flip(0.5);", 1},
    // 17 values; one round; a sum that no test bounds
    {"for (r = 0; r < 16; r++) h = h != prob_flip(0.5); assert(h);", 1},
    {"for (r = 0; r < 1; r++) h = h != prob_flip(0.5); assert(h);", 1},
    {"for (r = 0; r < 5; r++) s += prob_flip(0.5) ? 3 : 1; assert(s != 7);", 1},
    // around a loop that stays a loop
    {"for (r = 0; r < 3; r++) { h = 0; while (!h) h = prob_flip(0.5); }", 1},
  };
  for(const auto &c : cases)
  {
    const unrolledt u = unroll(c.body);
    EXPECT_EQ(u.loops, c.loops) << c.body;
    if(c.loops == 0)
    {
      EXPECT_EQ(u.backward_jumps, 1u) << c.body;
    }
  }
}

TEST(UnrollLoopsTest, LibraryLoopsAndAllocationsUnrollAtTheirCall)
{
  VELMIRA_REQUIRE_MARLCC();
  // the loops of the models at a call with a constant size
  const unrolledt copies = unroll("int b[2] = {0, 0}; if (prob_flip(0.5)) memcpy(b, x, sizeof b);"
                                  " else memset(b, 0, sizeof b); s = memcmp(b, x, sizeof(int));");
  EXPECT_EQ(copies.backward_jumps, 0u);
  EXPECT_GE(copies.loops, 3u);

  // four rounds of malloc are four allocations
  const unrolledt list = unroll("struct node *head = malloc(sizeof(struct node)), *t = head;"
                                " for (i = 1; i < 4; i++) { t->next = malloc(sizeof(struct node));"
                                " t = t->next; }");
  EXPECT_EQ(list.loops, 1u);
  EXPECT_EQ(list.count("MALLOC("), 4u);
}

TEST(UnrollLoopsTest, MemcmpOfStructsReadsEveryByteOfTheMembers)
{
  VELMIRA_REQUIRE_MARLCC();
  // each byte of a member, its first one among them, is the member
  // shifted and converted: no read through an address stays
  const unrolledt bytes = unroll("struct q { short a; int b; } u, w; u.a = prob_flip(0.5);"
                                 " u.b = prob_flip(0.5); w = u; w.b = 1;"
                                 " s = memcmp(&u, &w, sizeof u);");
  EXPECT_EQ(bytes.backward_jumps, 0u);
  EXPECT_FALSE(bytes.has("*("));
  EXPECT_EQ(bytes.count("u.b"), 5u); // its write and its four bytes
}

TEST(UnrollLoopsTest, LibraryScansOverAWrittenBufferEndAtItsSize)
{
  VELMIRA_REQUIRE_MARLCC();
  // strcat and strlen scan a buffer that either branch wrote: their
  // rounds within the buffer and the first beyond it, whose read is 0,
  // end every run; strcat's write at the end it found is a write of the
  // cell there (beyond the buffer, none)
  const std::string scans = "char buf[6]; if (prob_flip(0.5)) strcpy(buf, \"ab\");"
                            " else strcpy(buf, \"xyz\"); strcat(buf, \"q\");"
                            " s = strlen(buf) + strcmp(buf, \"abq\");";
  const unrolledt cells = unroll(scans, unroll_limitst().added_instructions, true);
  EXPECT_EQ(cells.backward_jumps, 0u);
  EXPECT_FALSE(cells.has("*(&buf[0] +"));
  EXPECT_TRUE(cells.has("buf[3] = i == 3 ? 113 : buf[3];"));
  EXPECT_FALSE(cells.has("buf[6]"));
  // where bounds checks will read beyond the buffer, the scans stay loops
  const unrolledt checked = unroll(scans, unroll_limitst().added_instructions, false);
  EXPECT_GE(checked.backward_jumps, 2u);
  EXPECT_TRUE(checked.has("*(&buf[0] + "));
}

#define DUMP(u)                                                                                    \
  for(const auto &l : (u).lines)                                                                   \
    std::cerr << l << "\n";
TEST(UnrollLoopsTest, PositionsOfFewValuesReachTheirCells)
{
  VELMIRA_REQUIRE_MARLCC();
  // a write at a position of two values writes each cell it may reach,
  // a read chooses among them; a byte inside an int is the int shifted
  const unrolledt u = unroll("i = prob_flip(0.5) ? 1 : 2; a[i] = 5; s = a[i + 1];"
                             " x[0] = nondet_int(); r = ((unsigned char *)x)[1];"
                             " n = nondet_int(); a[n] = 1;");
  EXPECT_TRUE(u.has("a[1] = i == 1 ? 5 : a[1];"));
  EXPECT_TRUE(u.has("a[2] = i == 2 ? 5 : a[2];"));
  EXPECT_TRUE(u.has("s = i == 1 ? a[2] : a[3];"));
  EXPECT_TRUE(u.has("r = (int)((unsigned char)((unsigned int)(x[0]) >> 8));"));
  // a position of any value stays
  EXPECT_TRUE(u.has("a[n] = 1;"));
  // and so does one of more values than the limit
  unroll_limitst one_value;
  one_value.position_values = 1;
  const unrolledt limited = unroll_within("i = prob_flip(0.5) ? 1 : 2; a[i] = 5;", one_value);
  EXPECT_TRUE(limited.has("a[i] = 5;"));
  EXPECT_FALSE(limited.has("a[1] = i == 1"));

  // several positions, and a position over several variables: each
  // combination of their values names a cell, one that two combinations
  // reach is reached under either; a condition reads the cells too
  const unrolledt grid = unroll("_Bool g[2][3] = {{0, 0, 0}, {0, 0, 0}}; i = prob_flip(0.5);"
                                " j = prob_flip(0.5) ? 2 : 0; g[i][j] = 1; r = prob_flip(0.5);"
                                " a[i + r] = 7; if (g[1][j] || a[i + 1] > 2) s = 1;");
  EXPECT_TRUE(grid.has("g[1][2] = i == 1 && j == 2 ? TRUE : g[1][2];"));
  EXPECT_EQ(grid.count("] = i == "), 4u);
  EXPECT_TRUE(grid.has("a[1] = r == 1 && i == 0 || r == 0 && i == 1 ? 7 : a[1];") ||
              grid.has("a[1] = i == 0 && r == 1 || i == 1 && r == 0 ? 7 : a[1];"));
  EXPECT_EQ(grid.count("a[1] = "), 1u);
  EXPECT_TRUE(grid.has("IF j == 0 ? g[1][0] : g[1][2] THEN"));
  EXPECT_TRUE(grid.has("IF (i == 0 ? a[1] : a[2]) > 2 THEN"));
  EXPECT_FALSE(grid.has("g[i]"));
  // (with fewer allowed than the combinations, the write stays)
  unroll_limitst three;
  three.position_values = 3;
  EXPECT_TRUE(unroll_within("_Bool g[2][3] = {{0, 0, 0}, {0, 0, 0}}; i = prob_flip(0.5);"
                            " j = prob_flip(0.5) ? 2 : 0; g[i][j] = 1;",
                            three)
                .has("g[i][j] = TRUE;"));

  // a coin written at a position is drawn into the one cell it reaches,
  // each cell on a branch of its own
  const unrolledt coin = unroll("_Bool c[4]; i = prob_flip(0.5) ? 1 : 3; c[i] = prob_flip(0.5);"
                                " x[i] = nondet_int();");
  EXPECT_TRUE(coin.has("c[1] = PROB(_Bool, 0.5);"));
  EXPECT_TRUE(coin.has("c[3] = PROB(_Bool, 0.5);"));
  EXPECT_TRUE(coin.has("x[3] = NONDET(int);"));
  EXPECT_TRUE(coin.has("IF !(i == 3) THEN"));
  EXPECT_FALSE(coin.has("[i]"));
  // the bytes that an overlapping move copies still make whole cells
  const unrolledt moved = unroll("x[0] = 1; x[1] = 2; x[2] = 3; x[3] = 4;"
                                 " memmove(x + 1, x, 3 * sizeof(int)); s = x[3];");
  EXPECT_TRUE(moved.has("x[3] = x[2];"));
  EXPECT_FALSE(moved.has(">> 24"));
}

} // namespace
