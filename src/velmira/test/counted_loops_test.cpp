// Whole runs on C programs whose loops run a number of rounds the program
// fixes, or a few-valued variable bounds, over arrays and the library's
// copies, and on walks along the links of a few nodes: the loops become
// copies of their bodies with constant indices, one target a round.
// Each comment says how the exact probability of a failing assertion
// follows from the coins (worked out over exact fractions); "-" marks a
// bound form the program does not check.
#include "program_table.h"

namespace
{

const table_programt programs[] = {
  // Four processes in a ring from 1100, two rounds: a process equal to
  // its left neighbour draws a coin of 0.4, the others copy the
  // neighbour. Enumerating the 2^4 draws of each round from each state
  // leaves no process equal to its left neighbour with 78/625 = 0.1248.
  {"ring of four processes",
   "int x[4] = {1, 1, 0, 0}, n[4]; int r, i; for (r = 0; r < 2; r++) {"
   " for (i = 0; i < 4; i++) n[i] = x[i] == x[(i + 3) % 4] ? prob_flip(0.4) : x[(i + 3) % 4];"
   " for (i = 0; i < 4; i++) x[i] = n[i]; }"
   " assert(x[0] == x[3] || x[1] == x[0] || x[2] == x[1] || x[3] == x[2]);",
   "[0.124799,0.124801]", "-"},
  // Three bits in a ring from 000, eight rounds of the same shape; the
  // round counter counts only, so the loop stays a loop. From three equal
  // bits every bit draws a coin of 0.8 and they stay equal with 0.8^3 +
  // 0.2^3 = 0.52; otherwise one token is left, and one stays one. Not
  // stable after eight rounds: 0.52^8 = 0.00534597...
  {"rounds of a ring of three bits",
   "_Bool x0 = 0, x1 = 0, x2 = 0; int r; for (r = 0; r < 8; r++) {"
   " _Bool n0 = x0 == x2 ? prob_flip(0.8) : x2; _Bool n1 = x1 == x0 ? prob_flip(0.8) : x0;"
   " _Bool n2 = x2 == x1 ? prob_flip(0.8) : x1; x0 = n0; x1 = n1; x2 = n2; }"
   " assert(!(x0 == x1 && x1 == x2));",
   "[0.00534597,0.00534598]", "-"},
  // Five steps of a walk from 0, each by nondet_int() % 3 (-2 to 2, the
  // environment's pick) on a fair coin; the walk is an integer computed
  // from the environment's steps, so the loop stays a loop (its copies took
  // over a minute). Three heads of the five coins take x to -6 at most, so
  // -7 needs four heads at least, 6/32 = 3/16; backward induction over
  // exact fractions on (position, steps left) gives the best picks that
  // value, reaching -7 with every four heads.
  {"walk by the steps the environment picks",
   "int x = 0, i; for (i = 0; i < 5; i++) { int s = nondet_int() % 3;"
   " if (prob_flip(0.5)) x = x + s; } assert(x != -7);",
   "[0.1875,0.1875]", "-"},
  // n is 2 + c1 + c2 + 2 c3, so 2 to 6; the loop zeroes the first n of six
  // ones and the sum is 6 - n, 2 exactly when n is 4: coins 110 or 001,
  // 2/8
  {"zeroing loop to a bound of coins, then a sum",
   "int a[6] = {1, 1, 1, 1, 1, 1}; int n = 2 + prob_flip(0.5) + prob_flip(0.5)"
   " + 2 * prob_flip(0.5); int i, s = 0; for (i = 0; i < n; i++) a[i] = 0;"
   " for (i = 0; i < 6; i++) s += a[i]; assert(s != 2);",
   "[0.25,0.25]", "[0.25,0.25]"},
  // b ends 456 with 1/2, 000 with 1/4 and 056 with 1/4: b[1] is 5 and b[2]
  // 6 with 3/4
  {"memcpy and memset of a few ints",
   "void *memcpy(void *, const void *, unsigned int); void *memset(void *, int, unsigned int);"
   " int a[3] = {4, 5, 6}, b[3] = {0, 0, 0}; if (prob_flip(0.5)) memcpy(b, a, sizeof a);"
   " else if (prob_flip(0.5)) memset(b, 0, sizeof b); else memcpy(b + 1, a + 1, 2 * sizeof(int));"
   " assert(b[1] != 5 || b[2] != 6);",
   "[0.75,0.75]", "-"},
  // the environment chooses 1 to 3 rounds of a coin: two heads have 0,
  // 1/4 and 3/8 for one, two and three rounds
  {"rounds the environment chooses",
   "int n = nondet_int(), i, s = 0; __ZANDRIC_assume(n >= 1 && n <= 3);"
   " for (i = 0; i < n; i++) s += prob_flip(0.5); assert(s != 2);",
   "[0.375,0.375]", "[0,0]"},
  // a walk over four named nodes, each marked by a fair coin: three or
  // more marks of four, 5/16
  {"walk over four named nodes",
   "struct node { struct node *next; int mark; } n0, n1, n2, n3, *p; int k = 0;"
   " n0.next = &n1; n1.next = &n2; n2.next = &n3; n3.next = 0; n0.mark = prob_flip(0.5);"
   " n1.mark = prob_flip(0.5); n2.mark = prob_flip(0.5); n3.mark = prob_flip(0.5);"
   " for (p = &n0; p; p = p->next) k += p->mark; assert(k < 3);",
   "[0.3125,0.3125]", "-"},
  // a coin links n0 to n1 or straight to n2: two marks of the three
  // nodes have 1/2, of the two 1/4, so 1/2 * 1/2 + 1/2 * 1/4 = 3/8
  {"walk whose first link a coin chooses",
   "struct node { struct node *next; int mark; } n0, n1, n2, *p; int k = 0;"
   " n0.next = prob_flip(0.5) ? &n1 : &n2; n1.next = &n2; n2.next = 0;"
   " n0.mark = prob_flip(0.5); n1.mark = prob_flip(0.5); n2.mark = prob_flip(0.5);"
   " for (p = &n0; p; p = p->next) k += p->mark; assert(k < 2);",
   "[0.375,0.375]", "[0.375,0.375]"},
};

// Arrays of structs, two-dimensional arrays, member arrays, positions
// like i % 3 and N - 1 - i, and the library's copies, fills, comparisons
// and strings on constant sizes, beside int scalars that answer as fast:
// the copies of the library become assignments of whole parts.
const table_programt shapes[] = {
  // The ring of four from 1100 in int scalars, two rounds (as the array
  // version in counted_loops_test): 78/625. Equalities of the ints are
  // their values 0 and 1, as they are for cells.
  {"ring of four int scalars",
   "int x0 = 1, x1 = 1, x2 = 0, x3 = 0, n0, n1, n2, n3, r;"
   " for (r = 0; r < 2; r++) { n0 = x0 == x3 ? prob_flip(0.4) : x3;"
   " n1 = x1 == x0 ? prob_flip(0.4) : x0; n2 = x2 == x1 ? prob_flip(0.4) : x1;"
   " n3 = x3 == x2 ? prob_flip(0.4) : x2; x0 = n0; x1 = n1; x2 = n2; x3 = n3; }"
   " assert(x0 == x3 || x1 == x0 || x2 == x1 || x3 == x2);",
   "[0.124799,0.124801]", "-"},
  // process i + 1 is up with 0.6; the largest id up is 2 when 2 is up and
  // 3 is not: 0.6 * 0.4 = 6/25
  {"array of structs",
   "struct p { int id; _Bool up; } p[3]; int i, best = 0;"
   " for (i = 0; i < 3; i++) { p[i].id = i + 1; p[i].up = prob_flip(0.6); }"
   " for (i = 0; i < 3; i++) if (p[i].up && p[i].id > best) best = p[i].id;"
   " assert(best != 2);",
   "[0.24,0.240001]", "-"},
  // the cells of an array of structs become their members: each cell adds
  // 2 for a head and 1 for a tail, so the sum is 5 for two tails of three,
  // 3/8 (about 4 s while the cells stayed structs, 0.3 s as members)
  {"members of the cells of an array of structs summed",
   "struct c { int v; int w; } c[3]; int i, s = 0;"
   " for (i = 0; i < 3; i++) { c[i].v = prob_flip(0.5); c[i].w = 1 - c[i].v; }"
   " for (i = 0; i < 3; i++) s += c[i].v * 2 + c[i].w; assert(s != 5);",
   "[0.375,0.375]", "[0.375,0.375]"},
  // whole cells copied between split cells: t[i] is s[(i + 1) % 3] on a
  // head, else s[i], so t[0].a is 1 or 0, t[1].a 2 or 1, t[2].a 0 or 2;
  // t[0].a == t[1].a for heads, tails on the first two (1/4), t[1].a ==
  // t[2].a for heads, tails on the last two (1/4), never both: 1/2
  {"whole structs copied between the cells of an array",
   "struct p { int a; int b; } s[3], t[3]; int i;"
   " for (i = 0; i < 3; i++) { s[i].a = i; s[i].b = prob_flip(0.5); }"
   " for (i = 0; i < 3; i++) t[i] = s[i].b ? s[(i + 1) % 3] : s[i];"
   " assert(t[0].a != t[1].a && t[1].a != t[2].a);",
   "[0.5,0.5]", "-"},
  // two rows of three fair coins, some row all ones: 1 - (7/8)^2 = 15/64
  {"two-dimensional array in nested loops",
   "int g[2][3], i, j, rows = 0; for (i = 0; i < 2; i++) for (j = 0; j < 3; j++)"
   " g[i][j] = prob_flip(0.5); for (i = 0; i < 2; i++) { int all = 1;"
   " for (j = 0; j < 3; j++) if (!g[i][j]) all = 0; rows += all; } assert(rows == 0);",
   "[0.234375,0.234375]", "-"},
  // cells 1, 3, 5 each kept with 1/2 in a member array: the sum is 4 only
  // from {1, 3}, 1/8
  {"array member of a struct",
   "struct bank { int total; int acc[3]; } b; int i; b.total = 0;"
   " for (i = 0; i < 3; i++) b.acc[i] = prob_flip(0.5) ? 2 * i + 1 : 0;"
   " for (i = 0; i < 3; i++) b.total += b.acc[i]; assert(b.total != 4);",
   "[0.125,0.125]", "-"},
  // rounds 0 to 6 but 4 add a coin to a[i % 3]: a[0] gets those of 0, 3
  // and 6, two of three heads 3/8
  {"continue and a position i % 3",
   "int a[3] = {0, 0, 0}, i; for (i = 0; i < 7; i++) { if (i == 4) continue;"
   " a[i % 3] += prob_flip(0.5); } assert(a[0] != 2);",
   "[0.375,0.375]", "-"},
  // the first set cell of four coins of 0.3 is the third: 0.7^2 * 0.3
  {"break out of a search",
   "int a[4], i, k = -1; for (i = 0; i < 4; i++) a[i] = prob_flip(0.3);"
   " for (i = 0; i < 4; i++) if (a[i]) { k = i; break; } assert(k != 2);",
   "[0.146999,0.147]", "-"},
  // b is a reversed by b[N - 1 - i] in a loop counting down: b[0] + b[1]
  // is a[3] + a[2], 5 when both coins keep them, 1/4
  {"reversal counting down",
   "int a[4], b[4], i; for (i = 0; i < 4; i++) a[i] = prob_flip(0.5) ? i : 0;"
   " for (i = 3; i >= 0; i--) b[4 - 1 - i] = a[i]; assert(b[0] + b[1] != 5);",
   "[0.25,0.25]", "-"},
  // an unsigned char counter 1 ..= 4, each value kept with 1/2: the sum 5
  // from {1, 4} or {2, 3}, 2/16
  {"unsigned char counter to an inclusive bound",
   "unsigned char i; int s = 0; for (i = 1; i <= 4; i++) s += prob_flip(0.5) ? i : 0;"
   " assert(s != 5);",
   "[0.125,0.125]", "-"},
  // b.y is 2 when the copy happens (1/2), a.x still 1 when the fill does
  // not (1/2): 2 + 1 = 3 with 1/4
  {"memcpy and memset of structs",
   "void *memcpy(void *, const void *, unsigned int); void *memset(void *, int, unsigned int);"
   " struct S a = {1, 2}, b = {0, 0}; if (prob_flip(0.5)) memcpy(&b, &a, sizeof a);"
   " if (prob_flip(0.5)) memset(&a, 0, sizeof a); assert(b.b + a.a != 3);",
   "[0.25,0.25]", "-"},
  // moved up (1/2): 1 1 2 3, moved down: 2 3 4 4; then a[0] is -1 from
  // bytes 0xff with 1/4; a[0] + a[1] is 2 for up without the fill (3/8)
  // and for down with it (1/8): 1/2, as gcc computes the four outcomes
  {"overlapping memmove of ints both ways and a fill of 0xff",
   "void *memmove(void *, const void *, unsigned int); void *memset(void *, int, unsigned int);"
   " int a[4] = {1, 2, 3, 4}; if (prob_flip(0.5)) memmove(a + 1, a, 3 * sizeof(int));"
   " else memmove(a, a + 1, 3 * sizeof(int)); if (prob_flip(0.25)) memset(a, 255, sizeof(int));"
   " assert(a[0] + a[1] != 2);",
   "[0.5,0.5]", "-"},
  // "abc" against "axc" (0.3) compares below; "aby" (0.5 of the rest)
  // above: memcmp < 0 with 3/10
  {"memcmp of char arrays",
   "int memcmp(const void *, const void *, unsigned int); char a[4] = \"abc\", b[4] = \"abc\";"
   " if (prob_flip(0.3)) b[1] = 'x'; if (prob_flip(0.5)) a[2] = 'y';"
   " assert(memcmp(a, b, 4) >= 0);",
   "[0.3,0.3]", "-"},
  // the second branch (1/2) gives n 5 + 1 (strcmp("abc", "abd") < 0) and
  // buf[0] 'h', which a second coin keeps: 1/4
  {"strcpy, strncpy, strlen and strcmp of literals",
   "char *strcpy(char *, const char *); char *strncpy(char *, const char *, unsigned int);"
   " unsigned int strlen(const char *); int strcmp(const char *, const char *);"
   " char buf[8]; int n; if (prob_flip(0.5)) { strcpy(buf, \"abc\"); n = strlen(\"abc\"); }"
   " else { strncpy(buf, \"hello\", 8); n = strlen(\"hello\") + (strcmp(\"abc\", \"abd\") < 0); }"
   " if (prob_flip(0.5)) buf[0] = 'x'; assert(!(n == 6 && buf[0] == 'h' && buf[7] == 0));",
   "[0.25,0.25]", "-"},
};

// Loops that unroll to arithmetic without coins, each asserting the value
// that gcc -m32 computes for s (printed by the same body): a wrong round,
// step or last value fails the assertion on every run.
const table_programt computed[] = {
  // an unsigned char counter wraps from 255 to 0 on the way to 4
  {"counter that wraps",
   "unsigned char c; int s = 0; for (c = 250; c != 4; c++) s += c;"
   " assert(s == 1521);",
   "[0,0]", "-"},
  {"signed char counter stepping by 3",
   "signed char c; int s = 0; for (c = 120; c > 100; c += 3) s = s * 3 + c; assert(s == 1575);",
   "[0,0]", "-"},
  {"do-while counting down",
   "int i = 7, s = 1; do { s = s * 2 + i; i -= 2; } while (i > 0);"
   " assert(s == 99);",
   "[0,0]", "-"},
  {"inner break and outer break",
   "int i, j, s = 0; for (i = 0; i < 5; i++) { for (j = i; j < 6; j++) { if (j == 4) break;"
   " s += i * j + 1; } if (s > 30) break; } assert(s == 35);",
   "[0,0]", "-"},
  {"continue",
   "int i, s = 0; for (i = 0; i < 9; i++) { if (i % 3 == 1) continue; s = s * 2 - i; }"
   " assert(s == -96);",
   "[0,0]", "-"},
  {"two counters that meet",
   "int i, j, s = 0; for (i = 0, j = 10; i < j; i++, j--) s += j - i; assert(s == 30);", "[0,0]",
   "-"},
};

// Rounds of a synchronous election: each round every process still in
// draws an id from two coins (2 * prob_flip(0.5) + prob_flip(low)), and
// those with the largest id stay in. With the loops over all processes
// the processes out are marked in active[]; with loops to the number n
// still in, the n survivors are cells 0 to n - 1 of the next round, a
// count that bounds the next round's loops. Where environment is set it
// chooses the id of process 0 in each round before the coins (an id of
// 0 to 3). The exact values: with two processes a round ends the election
// unless both ids are the same, with a fair low coin 1/4, so the expected
// rounds are 1 / (1 - 1/4) = 4/3 and two rounds leave both in with
// (1/4)^2 = 1/16. With a low coin of 0.3, process 1 draws the id c with
// 0.35 for c = 0 or 2 and 0.15 for 1 or 3, so an environment choosing c
// keeps both in with 0.35 at most and 0.15 at least: expected rounds of
// 1 / 0.65 = 20/13 and 1 / 0.85 = 20/17. Each round costs one unit.
//
// Three processes with fair coins: a round leaves one with 3 * 1/4 *
// sum over v of (v/4)^2 = 21/32 (the largest id v drawn once), two with 3
// * (1/4)^2 * sum over v of v/4 = 9/32 and all three with 4 * (1/4)^3 =
// 1/16. The expected rounds E satisfy E = 1 + 9/32 * 4/3 + E/16, so E =
// 22/15; two rounds leave more than one with 9/32 * 1/4 + 1/16 * 11/32 =
// 47/512. With process 0's id c chosen, two processes are left with 3/16,
// 4/16, 5/16 and 6/16 for c = 0 .. 3, and three with 1/16 for every c
// (two left tie with 1/4 whichever they are): at most E = 1 + 6/16 * 4/3
// + E/16, E = 8/5, at least E = 1 + 3/16 * 4/3 + E/16, E = 4/3. Two
// rounds with process 0's id chosen leave more than one with at most 6/16 *
// 1/4 + 1/16 * 7/16 = 31/256 (the second round of three keeps more than
// one with 6/16 + 1/16 at most) and at least 3/16 * 1/4 + 1/16 * 4/16 =
// 1/16.
std::string election(int processes, bool to_count, bool environment, const char *low,
                     const char *rounds)
{
  const std::string n = std::to_string(processes);
  const std::string draw = std::string("2 * prob_flip(0.5) + prob_flip(") + low + ")";
  const std::string id = environment
    ? "if (i == 0) { id[0] = nondet_int();"
      " __ZANDRIC_assume(id[0] >= 0 && id[0] <= 3); } else id[i] = " +
      draw + ";"
    : "id[i] = " + draw + ";";
  std::string body = "int id[" + n + "], active[" + n + "], i, r, k, max, n = " + n + ";" +
    " for (i = 0; i < " + n + "; i++) active[i] = 1; " + rounds + " { unit_cost();";
  if(to_count)
    body += " for (i = 0; i < n; i++) { " + id + " } max = -1;" +
      " for (i = 0; i < n; i++) if (id[i] > max) max = id[i]; k = 0;" +
      " for (i = 0; i < n; i++) if (id[i] == max) k++; n = k; }";
  else
    body += " for (i = 0; i < " + n + "; i++) if (active[i]) { " + id + " } max = -1;" +
      " for (i = 0; i < " + n + "; i++) if (active[i] && id[i] > max) max = id[i]; n = 0;" +
      " for (i = 0; i < " + n + "; i++) if (active[i] && id[i] == max) n++; else active[i] = 0; }";
  return "_Bool prob_flip(double); int nondet_int(void); void unit_cost(void);\n"
         "void assert(int);\n"
         "int main(void) { " +
    body + " assert(n == 1); return 0; }\n";
}

class CountedLoopsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(CountedLoopsTest, ElectionRounds)
{
  // the expected rounds until one is left (the cost of a round each), or
  // the probability that more than one is left after two rounds
  const char *const until_one = "while (n > 1)";
  const char *const two_rounds = "for (r = 0; r < 2 && n > 1; r++)";
  const struct
  {
    const char *name;
    std::string source;
    bool cost;
    const char *maximum, *minimum;
  } cases[] = {
    {"rounds over all processes", election(2, false, false, "0.5", until_one), true,
     "[1.33333,1.33334]", "-"},
    {"rounds to the count", election(2, true, false, "0.5", until_one), true, "[1.33333,1.33334]",
     "-"},
    {"rounds to the count, process 0 chosen", election(2, true, true, "0.3", until_one), true,
     "[1.53846,1.53847]", "[1.17647,1.17648]"},
    {"two rounds to the count", election(2, true, false, "0.5", two_rounds), false,
     "[0.0625,0.0625]", "-"},
    // the ids of the processes out are read no more: forgotten where a
    // process leaves, they no longer tell the abstract states apart
    {"two rounds over all processes", election(2, false, false, "0.5", two_rounds), false,
     "[0.0625,0.0625]", "-"},
    // three processes: the ids, max and the count have few values each,
    // which the refinement tracks instead of the comparisons between them;
    // process 0's id has them once the assumption after its choice bounds
    // it, and the ids declared without a value have 0 before the first
    // round draws them
    {"three processes, rounds over all", election(3, false, false, "0.5", until_one), true,
     "[1.46666,1.46667]", "-"},
    {"three processes, two rounds to the count", election(3, true, false, "0.5", two_rounds), false,
     "[0.0917968,0.0917969]", "-"},
    {"three processes, rounds over all, process 0 chosen",
     election(3, false, true, "0.5", until_one), true, "[1.59999,1.60001]", "[1.33333,1.33334]"},
    // a spurious path that fails at a test of active[i] had every other
    // round's test of it fail in turn, one refinement each, until the
    // condition became tracked at all of them at once
    {"three processes, two rounds over all, process 0 chosen",
     election(3, false, true, "0.5", two_rounds), false, "[0.121093,0.121094]", "[0.0625,0.0625]"},
    // a round in a helper that reaches the ids through a pointer, its
    // loops to the count passed in (*(p + i) after inlining): peeled for
    // the rounds within the array as id[i] is, the expected rounds of two
    // processes 4/3 (no answer within a minute while those loops stayed)
    {"rounds in a helper over a pointer to the ids",
     "_Bool prob_flip(double); void unit_cost(void);\n"
     "int round_of(int *id, int n) { int i, mx = -1, k = 0;\n"
     "  for (i = 0; i < n; i++) id[i] = 2 * prob_flip(0.5) + prob_flip(0.5);\n"
     "  for (i = 0; i < n; i++) if (id[i] > mx) mx = id[i];\n"
     "  for (i = 0; i < n; i++) if (id[i] == mx) k++;\n"
     "  return k; }\n"
     "int main(void) { int id[2], n = 2; while (n > 1) { unit_cost(); n = round_of(id, n); }"
     " return 0; }\n",
     true, "[1.33333,1.33334]", "-"},
  };
  for(const auto &c : cases)
  {
    compile(dir, "prog.gb", c.source.c_str());
    for(const auto &[option, key, bound] :
        {std::tuple{"max", "maximum_bound", c.maximum}, {"min", "minimum_bound", c.minimum}})
    {
      if(std::string(bound) == "-")
        continue;
      std::vector<std::string> arguments{"-b", option, "prog.gb"};
      if(c.cost)
        arguments.insert(arguments.begin(), {"--cost", "--add-end-states"});
      const run_resultt r = run_velmira(dir, arguments);
      EXPECT_EQ(r.status, 0) << c.name << " -b " << option << "\n" << r.err;
      EXPECT_EQ(report_value(r.out, key), bound) << c.name << " -b " << option << "\n" << r.out;
    }
  }
}

TEST_F(CountedLoopsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}

TEST_F(CountedLoopsTest, ValuesAsGccComputesThem)
{
  expect_exact_bounds(dir, computed);
}

TEST_F(CountedLoopsTest, ArraysStructsAndTheLibraryAsTheirScalarTwins)
{
  expect_exact_bounds(dir, shapes);
}
