// Whole runs on small C programs whose answer C fixes: each program makes one
// assertion, and the bound is [1,1] when the assertion fails under C and
// [0,0] when it holds (checked against gcc's compiled programs).
#include "program_fixture.h"
#include "run_output.h"

namespace
{

struct bound_caset
{
  const char *program, *bound;
};

// Integer promotions: a short and an unsigned short both become int, so the
// comparisons are of -1 with 1 and of -128 with 1, -v is -1, and (v - 3) / 2
// is -2 / 2 = -1 (as unsigned int it would be 2147483647).
const bound_caset promotions[] = {
  {"#include <assert.h>\n"
   "int main(void){ short s = -1; unsigned short u = 1; assert(s > u); return 0; }\n",
   "[1,1]"},
  {"#include <assert.h>\n"
   "int main(void){ short s = -128; unsigned short u = 1; assert(s < u); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned short v = 1; assert(-v < 0); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned short v = 1; assert((v - 3) / 2 == -1); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned char c = 1; unsigned short v = 2; assert(c - v < 0); return 0; }\n",
   "[0,0]"},
};

// A compound assignment computes in the common type of its operands and
// converts back: -10 / 3u is 4294967286 / 3, 1431655762; 7 / 257 in int is
// 0 (257 as an unsigned char would be 1); 10 / -2LL is -5, 4294967291 as
// unsigned; 100 / 65541 is 0 (65541 as a short is 5); 10 / -2 is -5, 65531
// as an unsigned short; 200 % -1 is 0 (-1 as an unsigned char is 255); -7 %
// 4u is 4294967289 % 4, 1 (-7 % 4 is -3). The shift keeps the left
// operand's promoted type: 200 << 1 is 400, 144 in an unsigned char.
const bound_caset compound_assignments[] = {
  {"#include <assert.h>\n"
   "int main(void){ int i = -10; i /= 3u; assert(i == 1431655762); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned char c = 7; c /= 257; assert(c == 0); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned u = 10; u /= -2LL; assert(u == 4294967291u); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ short s = 100; s /= 65541; unsigned short v = 10; v /= -2;\n"
   "  assert(s == 0 && v == 65531); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned char c = 200; c %= -1; int a[2] = {-7, 5}; a[0] %= 4u;\n"
   "  assert(c == 0 && a[0] == 1); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ unsigned char c = 200; c <<= 1; c += 300; assert(c == 188); return 0; }\n",
   "[0,0]"},
};

// A character constant is an int (sizeof 4), of its character as a signed
// char ('\xff' is -1), a wide one of its code (L'\xff' is 255); so are
// comparisons and logical operators; an array after a comma is a pointer
// (sizeof 4 on this 32-bit target). An array of characters may take its
// string literal in braces, also as a member or an element.
const bound_caset characters[] = {
  // a NUL inside a string literal is one of its characters
  {"#include <assert.h>\nconst char *g = \"x\\0yz\";\n"
   "int main(void){ const char *p = \"a\\0b\"; assert(p[2] == 'b' && g[3] == 'z');\n"
   "  assert(\"\\0abc\"[1] == 'a'); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ int a[5]; assert(sizeof 'a' == 4 && sizeof(1 == 1) == 4 && sizeof(!0) == 4);\n"
   "  assert(sizeof(0, a) == 4 && sizeof a == 20);\n"
   "  assert('a' == 97 && '\\xff' == -1 && L'\\xff' == 255); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "struct T { char n[4]; int k; }; struct T t = { {\"xy\"}, 3 }; char g[] = {\"ab\"};\n"
   "int main(void){ char s[4] = {\"cd\"}; char m[2][3] = {{\"ef\"}, \"g\"};\n"
   "  assert(sizeof g == 3 && g[1] == 'b' && s[1] == 'd' && s[2] == 0 && t.n[1] == 'y');\n"
   "  assert(t.k == 3 && m[0][1] == 'f' && m[1][0] == 'g'); return 0; }\n",
   "[0,0]"},
};

// Each compound operator against each class of operand, the values as gcc
// -m32 -fpack-struct=1 computes them. Every program asserts all its values;
// the run with the assertion negated must fail for certain, so a run that
// proves anything is caught. A row: statements, then the values asserted.
struct value_caset
{
  const char *statements, *values;
};

const value_caset compound_operators[] = {
  // pointer plus or minus an integer steps in elements: arr + 3 - 2 is
  // arr[1]; q += 2 yields the new q, arr + 2; a struct of an int and a char
  // is 5 bytes, &s[2] - 1 + 1 is s[2]; a char pointer steps by one byte
  {"int arr[4] = {1, 2, 3, 4}; int *p = arr; p += 3; p -= 2; int *q = arr, *t = (q += 2);\n"
   "struct S { int a; char b; } s[3] = {{1, 'a'}, {2, 'b'}, {3, 'c'}};\n"
   "struct S *ps = &s[2]; ps -= 1; ps += 1; char c[8] = \"abcdefg\"; char *pc = c; pc += 4;\n",
   "*p == 2 && *t == 3 && t - arr == 2 && q == t && ps->a == 3 && *pc == 'e'"},
  // narrow unsigned types wrap: 260 % 256 = 4, 300 % 256 = 44, 65537 % 65536 = 1
  {"unsigned char c = 250; c += 10; unsigned char d = 100; d *= 3; unsigned short u = 65535;\n"
   "u += 2;\n",
   "c == 4 && d == 44 && u == 1"},
  // int with unsigned computes in unsigned: -1 + 1u = 0, 5u - 7 = 4294967294,
  // -7 % 3u = 4294967289 % 3 = 0, -8 / 2u = 4294967288 / 2 = 2147483644
  {"int i = -1; i += 1u; unsigned u = 5; u -= 7; int m = -7; m %= 3u; int n = -8; n /= 2u;\n",
   "i == 0 && u == 4294967294u && m == 0 && n == 2147483644"},
  // _Bool keeps whether the int result is non-zero: 0 + 2, 1 - 1, 1 * 2,
  // 1 & 2, 0 | 4, 1 ^ 1, 1 + -1
  {"_Bool b = 0; b += 2; _Bool c = 1; c -= 1; _Bool d = 1; d *= 2; _Bool e = 1; e &= 2;\n"
   "_Bool f = 0; f |= 4; _Bool g = 1; g ^= 1; _Bool h = 1; h += -1;\n",
   "b == 1 && c == 0 && d == 1 && e == 0 && f == 1 && g == 0 && h == 0"},
  // 64 bits: 2^40 + 5 = 1099511627781; (2^64 - 1) / 3 = 6148914691236517205;
  // -7 % 2 = -1
  {"long long x = 1; x <<= 40; x += 5; unsigned long long y = 0; y -= 1; y /= 3;\n"
   "long long z = -7; z %= 2;\n",
   "x == 1099511627781LL && y == 6148914691236517205ULL && z == -1"},
  // bit-fields wrap at their width: 7 + 1 in 3 bits is 0, -16 - 1 in 5
  // signed bits is 15, 2 * 3 = 6, 3 << 2 = 12
  {"struct B { unsigned f : 3; int g : 5; } b = {7, -16}; b.f += 1; b.g -= 1;\n"
   "struct B c = {2, 3}; c.f *= 3; c.g <<= 2;\n",
   "b.f == 0 && b.g == 15 && c.f == 6 && c.g == 12"},
  // char and short wrap: 200 is -56 in a char, 32768 is -32768 in a short,
  // -129 is 127 in a signed char
  {"char ch = 100; ch += 100; short s = 32767; s += 1; signed char sc = -128; sc -= 1;\n",
   "ch == -56 && s == -32768 && sc == 127"},
  // a shift keeps the left operand's type whatever the count's: 1 << 3 = 8,
  // 1 << 9 is 0 in an unsigned char, -16 >> 2 = -4, 2^31 >> 31 = 1
  {"int i = 1; i <<= 3LL; unsigned char c = 1; c <<= 9; int n = -16; n >>= 2;\n"
   "unsigned u = 0x80000000u; u >>= 31ULL;\n",
   "i == 8 && c == 0 && n == -4 && u == 1"},
  // division and remainder truncate toward zero: -7 % 3 = -1, 7 % -3 = 1,
  // -7 / 2 = -3; an enumeration computes in int; 10 ^ 3 = 9, | 0x100 = 265,
  // & 0x10f = 265
  {"int m = -7; m %= 3; int k = 7; k %= -3; int d = -7; d /= 2; enum E { A, B, C } e = A;\n"
   "e += 2; unsigned u = 10; u ^= 3; u |= 0x100; u &= 0x10f;\n",
   "m == -1 && k == 1 && d == -3 && e == C && u == 265"},
};

// <ctype.h> calls reach the library's models (glibc's table look-up is not
// used); only the truth of a result is tested, as glibc gives other non-zero
// values. 'x' is the character with probability 0.7.
const bound_caset ctype_calls[] = {
  {"#include <assert.h>\n#include <ctype.h>\n"
   "int main(void){ assert(isdigit(53)); assert(isalpha('q')); assert(!isdigit('x'));\n"
   "  assert(isspace(' ') && isupper('Q') && !islower('Q') && toupper('a') == 'A'); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n#include <ctype.h>\n"
   "int main(void){ assert(isdigit('x')); return 0; }\n",
   "[1,1]"},
  {"#include <assert.h>\n#include <ctype.h>\n_Bool prob_coin(double);\n"
   "int main(void){ int c = prob_coin(0.3) ? '7' : 'x'; assert(isdigit(c)); return 0; }\n",
   "[0.7,0.7]"},
  {"#include <assert.h>\n#include <ctype.h>\n"
   "int main(void){ int (*f)(int) = isdigit; assert(f('5') && !f('a')); return 0; }\n",
   "[0,0]"},
};

// Anonymous members stay one member each, as C lays them out: the union of
// S2 takes 4 bytes, so sizeof is 12 and z lies at 8; c and d share storage;
// brace lists fill the union or the inner struct as one element (c-testsuite
// 00050's shape: the union takes 3, the struct after it {4, 5}); a designator
// names a member inside. In the last program c is 1 with probability 0.4, and
// d reads the same storage.
#define ANONYMOUS_TYPES                                                                            \
  "#include <assert.h>\n#include <stddef.h>\n_Bool prob_coin(double);\n"                           \
  "struct S2 { int a; union { int c; int d; }; int z; };\n"                                        \
  "struct Q { int a; struct { int b; int c; }; int d; };\n"
const bound_caset anonymous_members[] = {
  {ANONYMOUS_TYPES
   "int main(void){ assert(sizeof(struct S2) == 12 && sizeof(struct Q) == 16);\n"
   "  assert(offsetof(struct S2, z) == 8 && offsetof(struct S2, d) == 4);\n"
   "  assert(offsetof(struct Q, c) == 8 && offsetof(struct Q, d) == 12); return 0; }\n",
   "[0,0]"},
  {ANONYMOUS_TYPES "int main(void){ struct S2 v; struct S2 *p = &v; v.c = 3; v.d = 5;\n"
                   "  assert(v.c == 5); p->d = 11; assert(p->c == 11 && v.c == 11); return 0; }\n",
   "[0,0]"},
  {ANONYMOUS_TYPES "struct S2 g = {1, 3, 9};\n"
                   "struct Q q = {1, {2, 3}, 4};\n"
                   "int main(void){ struct Q l = {5, 6, 7, 8};\n"
                   "  assert(g.a == 1 && g.c == 3 && g.d == 3 && g.z == 9);\n"
                   "  assert(q.a == 1 && q.b == 2 && q.c == 3 && q.d == 4);\n"
                   "  assert(l.b == 6 && l.c == 7 && l.d == 8); return 0; }\n",
   "[0,0]"},
  {ANONYMOUS_TYPES "struct S2 h = {.d = 7, .z = 5};\n"
                   "int main(void){ struct Q l = {.c = 6, .a = 2};\n"
                   "  assert(h.a == 0 && h.c == 7 && h.z == 5);\n"
                   "  assert(l.a == 2 && l.b == 0 && l.c == 6 && l.d == 0); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "struct P { int x; int y; };\n"
   "struct T { int a; int b; union { int c; int d; }; struct P p; };\n"
   "struct T v = {1, 2, 3, {4, 5}};\n"
   "static int real_main(void){\n"
   "  if(v.a != 1) return 1;\n"
   "  if(v.b != 2) return 2;\n"
   "  if(v.c != 3 || v.d != 3) return 3;\n"
   "  if(v.p.x != 4 || v.p.y != 5) return 4;\n"
   "  return 0; }\n"
   "int main(void){ assert(real_main() == 0); return 0; }\n",
   "[0,0]"},
  {ANONYMOUS_TYPES "int main(void){ struct S2 v; v.c = prob_coin(0.4) ? 1 : 2;\n"
                   "  assert(v.d == 2); return 0; }\n",
   "[0.4,0.4]"},
};

// Statement expressions: one whose last statement is no expression is void,
// and a ?: of it runs for its effects (c-testsuite 00213's shape: the
// printf branch runs, the loop with the label is never entered); the last
// expression statement gives the value, an assignment's too (y = 7 gives 7),
// after the statements before it, in their order. In the last program the
// void branch adds 2 to x when the coin (0.25) does not come up.
const bound_caset statement_expressions[] = {
  {"#include <assert.h>\n#include <stdio.h>\n"
   "static int real_main(void){\n"
   "  1 ? printf(\"hello\\n\") : ({ int i = 1; while(1) while(i--) some_label: "
   "printf(\"error\\n\");\n"
   "                            goto some_label; });\n"
   "  return 0; }\n"
   "int main(void){ assert(real_main() == 0); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int main(void){ int y; int v = ({ y = 7; }); assert(v == 7 && y == 7);\n"
   "  int w = ({ int t = 2; t++; y = t + 1; }); assert(w == 4 && y == 4); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n_Bool prob_coin(double);\n"
   "int main(void){ int x = 0; int c = prob_coin(0.25);\n"
   "  c ? (void)0 : ({ int i = 2; while(i--) x++; });\n"
   "  assert(x == 0 || x == 2); assert(x == 0); return 0; }\n",
   "[0.75,0.75]"},
};

// A qualifier after a star qualifies that pointer: f returns a const
// pointer and its parameter p is its own; q points to a const pointer and
// may itself be assigned; through the const pointer r the int x is written.
const bound_caset qualified_pointers[] = {
  {"#include <assert.h>\n"
   "int x = 4;\n"
   "int * const f(int p) { return p ? &x : 0; }\n"
   "int * const g(int p) { return 0; }\n"
   "int main(void){ assert(f(1) == &x && f(0) == 0 && g(2) == 0); return 0; }\n",
   "[0,0]"},
  {"#include <assert.h>\n"
   "int x = 4;\n"
   "int main(void){ int * const *q; q = 0; int * const r = &x; q = &r;\n"
   "  **q = 5; assert(x == 5 && *q == &x); return 0; }\n",
   "[0,0]"},
};

// Initialisers as csmith writes them: unnamed bit-fields (of width 0 too)
// take no element of a list, and an element of a struct type initialises a
// whole struct member or array element.
const bound_caset initialisers[] = {
  {"#include <assert.h>\n"
   "struct S0 { signed f0 : 4; unsigned : 0; volatile signed f3 : 21; unsigned : 3; int f4; };\n"
   "struct S1 { struct S0 s; unsigned char f1; };\n"
   "union U { unsigned : 4; int x; };\n"
   "struct S1 h = {{1, 2, 3}, 4};\n"
   "union U u = {9};\n"
   "int main(void){ struct S0 l = {-1, 5, 6};\n"
   "  assert(h.s.f0 == 1 && h.s.f3 == 2 && h.s.f4 == 3 && h.f1 == 4);\n"
   "  assert(l.f0 == -1 && l.f3 == 5 && l.f4 == 6 && u.x == 9);\n"
   "  struct S0 a[2] = {l, h.s}; struct S1 t = {l, 7};\n"
   "  assert(a[0].f3 == 5 && a[1].f4 == 3 && t.s.f4 == 6 && t.f1 == 7); return 0; }\n",
   "[0,0]"},
};

class CSemanticsTest: public velmira_run_testt
{
protected:
  // the bound of the program under the given bound option ("max" or "min")
  std::string program_bound(const std::string &program, const char *bound = "max")
  {
    compile(dir, "prog.gb", program.c_str());
    run_resultt r = run_velmira(dir, {"-v", "4", "-b", bound, "prog.gb"});
    EXPECT_EQ(r.status, 0) << program << r.err;
    return report_value(r.out, bound == std::string("max") ? "maximum_bound" : "minimum_bound");
  }

  // the values hold ([0,0]) and their negation fails ([1,1])
  void expect_values(const value_caset *begin, const value_caset *end,
                     const std::string &declarations = "")
  {
    for(const value_caset *c = begin; c != end; ++c)
    {
      const std::string head =
        "#include <assert.h>\n" + declarations + "int main(void){\n" + c->statements;
      const std::string holds = head + "assert(" + c->values + "); return 0; }\n";
      const std::string fails = head + "assert(!(" + c->values + ")); return 0; }\n";
      EXPECT_EQ(program_bound(holds), "[0,0]") << holds;
      EXPECT_EQ(program_bound(fails), "[1,1]") << fails;
    }
  }

  // the bound of the files compiled together, in their order
  std::string bound_of(const marlcc_programt::filest &files)
  {
    marlcc_programt program;
    if(!program.compile(files))
      return "marlcc failed: " + program.errors;
    std::filesystem::copy_file(program.path() + "/out.gb", dir / "files.gb",
                               std::filesystem::copy_options::overwrite_existing);
    run_resultt r = run_velmira(dir, {"-v", "4", "files.gb"});
    EXPECT_EQ(r.status, 0) << r.err;
    return report_value(r.out, "maximum_bound");
  }

  void expect_bounds(const bound_caset *begin, const bound_caset *end)
  {
    for(const bound_caset *c = begin; c != end; ++c)
    {
      compile(dir, "prog.gb", c->program);
      run_resultt r = run_velmira(dir, {"-v", "4", "prog.gb"});
      EXPECT_EQ(r.status, 0) << c->program << r.err;
      EXPECT_EQ(report_value(r.out, "maximum_bound"), c->bound) << c->program << r.out;
    }
  }
};

} // namespace

TEST_F(CSemanticsTest, IntegerPromotions)
{
  expect_bounds(std::begin(promotions), std::end(promotions));
}

TEST_F(CSemanticsTest, CompoundAssignmentsComputeInTheCommonType)
{
  expect_bounds(std::begin(compound_assignments), std::end(compound_assignments));
}

TEST_F(CSemanticsTest, CompoundOperatorsOnEveryClassOfOperand)
{
  expect_values(std::begin(compound_operators), std::end(compound_operators));
}

// A pointer moved by += under a coin: *p is 7 exactly when the coin (0.25)
// moved it to a[2], whichever bound is asked for. The loop stepping q += 1
// over three elements adds 1 + 2 + 3.
TEST_F(CSemanticsTest, PointerCompoundAssignmentsStepInElements)
{
  const std::string coin = "#include <assert.h>\n_Bool prob_flip(double);\n"
                           "int main(void){ int a[3] = {5, 6, 7}; int *p = a;\n"
                           "  if(prob_flip(0.25)) p += 2; assert(*p != 7); return 0; }\n";
  EXPECT_EQ(program_bound(coin, "max"), "[0.25,0.25]");
  EXPECT_EQ(program_bound(coin, "min"), "[0.25,0.25]");
  EXPECT_EQ(
    program_bound("#include <assert.h>\n"
                  "int main(void){ int arr[3] = {1, 2, 3}; int *q; int s = 0;\n"
                  "  for(q = arr; q < arr + 3; q += 1) s += *q; assert(s == 6); return 0; }\n"),
    "[0,0]");
}

// va_arg reads the arguments the call passed. sum(3, 1, x, 4) is 7 when x
// is 2, with probability 0.5. The deterministic values are gcc's: mixed
// reads back each of 'A' (passed as int), 2.5f (passed as double), 2^33 + 3,
// &k and 7u (compared one by one: a sum of them in 64 bits makes the run
// slow without checking more); a struct argument and the int after it,
// 1 + 2 + 3 + 7 = 13;
// a va_copy reads the first argument again and a va_list passed on to next
// goes on from where the first va_arg left it: 1 * 100 + 1 * 10 + 2 = 112; each level of a
// recursion reads its own arguments: 5 + 10 * 6 = 65.
TEST_F(CSemanticsTest, VariableArguments)
{
  const std::string sum =
    "#include <assert.h>\n#include <stdarg.h>\n_Bool prob_flip(double);\n"
    "int sum(int n, ...) { va_list ap; int s = 0, i; va_start(ap, n);\n"
    "  for(i = 0; i < n; i++) s += va_arg(ap, int); va_end(ap); return s; }\n"
    "int main(void) { int x = prob_flip(0.5) ? 2 : 3; assert(sum(3, 1, x, 4) != 7); return 0; }\n";
  EXPECT_EQ(program_bound(sum), "[0.5,0.5]");
  // pointers read by va_arg in a loop: x + y + z is 3 for x = 1, y = 2
  // (0.5 * 0.3 * 0.5) and for x = 2, z = 1 (0.5 * 0.7 * 0.5), 0.25 in all
  const std::string pointers =
    "#include <assert.h>\n#include <stdarg.h>\n_Bool prob_flip(double);\n"
    "int sum(int n, ...) { va_list ap; int s = 0, i; va_start(ap, n);\n"
    "  for(i = 0; i < n; i++) { int *p = va_arg(ap, int *); s += *p; } va_end(ap); return s; }\n"
    "int main(void) { int x = prob_flip(0.5) + 1, y = prob_flip(0.3) * 2, z = prob_flip(0.5);\n"
    "  assert(sum(3, &x, &y, &z) != 3); return 0; }\n";
  EXPECT_EQ(program_bound(pointers), "[0.25,0.25]");
  // structs read by va_arg in a loop, each slot after the one before:
  // 1 + 1 + 2 + 0 is 4 for a.c = 1 and b.k = 0, 1/4
  const std::string structs =
    "#include <assert.h>\n#include <stdarg.h>\n_Bool prob_flip(double);\n"
    "struct P { char c; int k; };\n"
    "int sum(int n, ...) { va_list ap; int s = 0, i; va_start(ap, n);\n"
    "  for(i = 0; i < n; i++) { struct P q = va_arg(ap, struct P); s += q.c + q.k; }\n"
    "  va_end(ap); return s; }\n"
    "int main(void) { struct P a, b; a.c = prob_flip(0.5); a.k = 1; b.c = 2;\n"
    "  b.k = prob_flip(0.5) * 3; assert(sum(2, a, b) != 4); return 0; }\n";
  EXPECT_EQ(program_bound(structs), "[0.25,0.25]");

  const char *const functions =
    "#include <stdarg.h>\n"
    "struct P { char c; short s; int i; };\n"
    "long long mixed(int n, ...) { va_list ap; va_start(ap, n);\n"
    "  char ch = (char)va_arg(ap, int); double d = va_arg(ap, double);\n"
    "  long long ll = va_arg(ap, long long); int *p = va_arg(ap, int *);\n"
    "  unsigned u = va_arg(ap, unsigned); va_end(ap);\n"
    "  return ch == 'A' && d == 2.5 && ll == (1LL << 33) + 3 && *p == 40 && u == 7; }\n"
    "int st(int n, ...) { va_list ap; va_start(ap, n);\n"
    "  struct P s = va_arg(ap, struct P); int u = va_arg(ap, int); va_end(ap);\n"
    "  return s.c + s.s + s.i + u; }\n"
    "int next(va_list ap) { return va_arg(ap, int); }\n"
    "int firsts(int n, ...) { va_list ap, aq; va_start(ap, n); va_copy(aq, ap);\n"
    "  int a = va_arg(ap, int), b = va_arg(aq, int), c = next(ap); va_end(aq); va_end(ap);\n"
    "  return a * 100 + b * 10 + c; }\n"
    "int depth(int n, ...) { va_list ap; va_start(ap, n); int first = va_arg(ap, int);\n"
    "  va_end(ap); return n == 0 ? first : first + 10 * depth(n - 1, first + 1, 99); }\n";
  const value_caset calls[] = {
    {"int k = 40; char c = 'A'; float f = 2.5f;\n"
     "long long m = mixed(5, c, f, (1LL << 33) + 3, &k, 7u);\n",
     "m == 1"},
    {"struct P s = {1, 2, 3}; int t = st(2, s, 7);\n", "t == 13"},
    {"int f = firsts(3, 1, 2, 3);\n", "f == 112"},
    {"int d = depth(1, 5, 0);\n", "d == 65"},
  };
  expect_values(std::begin(calls), std::end(calls), functions);
}

// va_start outside a function with variable arguments cannot be built:
// marlcc refuses the program and names the line
TEST_F(CSemanticsTest, VaStartWithoutVariableArgumentsIsRefused)
{
  marlcc_programt program;
  EXPECT_FALSE(program.compile("#include <stdarg.h>\nint f(int n) { va_list ap;\n"
                               "  va_start(ap, n); return va_arg(ap, int); }\n"
                               "int main(void) { return f(1); }\n"));
  EXPECT_EQ(program.status, 1);
  EXPECT_TRUE(has_text(program.errors, "line 3")) << program.errors;
  EXPECT_TRUE(has_text(program.errors, "va_start used in a function without variable arguments"))
    << program.errors;
}

// Designated elements and compound literals, the values as gcc computes
// them. a: 1 at [0], 4 at [3], the 5 after it at [4]; b's size is fixed
// by [4], 3 follows [1]; g: [1] = {7, 8}, then [0][2] = 6 and the 10 after
// it overwrites g[1][0] only; mm: 3 follows .m[1] in m[2], .t a string;
// ss: [0] = {1, 2}, then ss[1].x = 4, and [2].y = 5; a union takes the
// member designated (its low byte 4). File-scope compound literals are
// objects of their own (fp[2] is 13, fs->y 21).
const char *const designated_declarations =
  "struct S { int x, y; };\n"
  "struct M { int k; int m[3]; char t[4]; };\n"
  "union U { char c; int i; };\n"
  "int a[5] = { 1, [3] = 4, 5 };\n"
  "int b[] = { [4] = 9, [1] = 2, 3 };\n"
  "int g[2][3] = { [1] = { 7, 8 }, [0][2] = 6, 10 };\n"
  "struct M mm = { .m[1] = 2, 3, .t = \"ab\", .k = 1 };\n"
  "struct S ss[3] = { [2].y = 5, [0] = { 1, 2 }, { .x = 4 } };\n"
  "union U uu = { .i = 0x01020304 };\n"
  "int *fp = (int[]){ 11, 12, 13 };\n"
  "struct S *fs = &(struct S){ .y = 21 };\n";

const value_caset designated[] = {
  {"",
   "a[0] == 1 && a[1] == 0 && a[3] == 4 && a[4] == 5 && sizeof b == 20 && b[1] == 2 &&\n"
   " b[2] == 3 && b[3] == 0 && b[4] == 9"},
  {"", "g[0][0] == 0 && g[0][2] == 6 && g[1][0] == 10 && g[1][1] == 8 && g[1][2] == 0"},
  {"",
   "mm.k == 1 && mm.m[0] == 0 && mm.m[1] == 2 && mm.m[2] == 3 && mm.t[1] == 'b' &&\n"
   " mm.t[2] == 0"},
  {"",
   "ss[0].x == 1 && ss[0].y == 2 && ss[1].x == 4 && ss[1].y == 0 && ss[2].y == 5 &&\n"
   " uu.c == 4 && fp[2] == 13 && fs->x == 0 && fs->y == 21"},
  // in a function: l is {3, 0, 1, 0}; a compound literal is an lvalue whose
  // address may be taken, of the size of its list, made anew each time
  // the loop evaluates it (10 + 20)
  {"int l[4] = { [2] = 1, [0] = 3 }; struct S s = (struct S){ .y = 2, .x = 1 };\n"
   "int *p = (int[]){ 1, 2 }; struct S *q = &(struct S){ 5, 6 }; int n = (int){ 9 };\n"
   "int r = 0, i; for(i = 0; i < 2; i++) r += ((int[]){ 10, 20 })[i];\n",
   "l[0] == 3 && l[1] == 0 && l[2] == 1 && l[3] == 0 && s.x == 1 && s.y == 2 && p[1] == 2 &&\n"
   " q->x + q->y == 11 && n == 9 && sizeof((int[]){ 1, 2, 3 }) == 12 && r == 30"},
};

TEST_F(CSemanticsTest, DesignatedElementsAndCompoundLiterals)
{
  expect_values(std::begin(designated), std::end(designated), designated_declarations);
}

// What the front end does not read ends in an error that names it
TEST_F(CSemanticsTest, UnsupportedConstructsAreNamed)
{
  const std::pair<const char *, const char *> refused[] = {
    {"int main(void) { return _Generic(1, int: 0, default: 1); }\n", "`_Generic' is not supported"},
    {"double d = 0x1.8p1;\nint main(void) { return d == 3; }\n",
     "hexadecimal floating constants are not supported"},
    {"int f(int n, int k, int m[n][k]) { return m[1][0]; }\nint main(void) { return 0; }\n",
     "pointer to a variable-length array is not supported"},
    {"int main(void) { int k = 2; int g[2][k]; int(*row)[k] = g; return row[1][0]; }\n",
     "pointer to a variable-length array is not supported"},
  };
  for(const auto &[text, message] : refused)
  {
    marlcc_programt program;
    EXPECT_FALSE(program.compile(text));
    EXPECT_EQ(program.status, 1);
    EXPECT_TRUE(has_text(program.errors, message)) << program.errors;
    EXPECT_FALSE(has_text(program.errors, "syntax error")) << program.errors;
  }
}

TEST_F(CSemanticsTest, CharacterConstantsAndStrings)
{
  expect_bounds(std::begin(characters), std::end(characters));
}

TEST_F(CSemanticsTest, CtypeCallsReachTheModels)
{
  expect_bounds(std::begin(ctype_calls), std::end(ctype_calls));
}

TEST_F(CSemanticsTest, AnonymousMembers)
{
  expect_bounds(std::begin(anonymous_members), std::end(anonymous_members));
}

TEST_F(CSemanticsTest, StatementExpressions)
{
  expect_bounds(std::begin(statement_expressions), std::end(statement_expressions));
}

TEST_F(CSemanticsTest, QualifiedPointers)
{
  expect_bounds(std::begin(qualified_pointers), std::end(qualified_pointers));
}

TEST_F(CSemanticsTest, Initialisers)
{
  expect_bounds(std::begin(initialisers), std::end(initialisers));
}

// An array declared extern without size and never defined cannot be used:
// marlcc reports it and fails. With a second file that defines it (zero, of
// three elements) the program is valid in either order: a[1] is 0 and a[2]
// holds what was written.
TEST_F(CSemanticsTest, IncompleteExternArrays)
{
  const char *const use = "extern int a[];\nint main(){ a[0] = 1; return a[0]; }\n";
  marlcc_programt alone;
  EXPECT_FALSE(alone.compile(use));
  EXPECT_EQ(alone.status, 1);
  EXPECT_TRUE(has_text(alone.errors, "symbol `a' has incomplete type")) << alone.errors;

  const std::string user = "#include <assert.h>\nextern int a[];\n"
                           "int main(void){ assert(a[1] == 0); a[2] = 1; assert(a[2] == 1);\n"
                           "  return 0; }\n";
  const std::string definition = "int a[3];\n";
  EXPECT_EQ(bound_of({{"use.c", user}, {"def.c", definition}}), "[0,0]");
  EXPECT_EQ(bound_of({{"def.c", definition}, {"use.c", user}}), "[0,0]");
  // the definition's storage is what is read: 1 is written with 0.5
  const std::string coin = "#include <assert.h>\n_Bool prob_coin(double);\nextern int a[];\n"
                           "int main(void){ if(prob_coin(0.5)) a[2] = 1; assert(a[2] == 0);\n"
                           "  return 0; }\n";
  EXPECT_EQ(bound_of({{"use.c", coin}, {"def.c", definition}}), "[0.5,0.5]");
}

// A write through a pointer to a pointer, where the pointer analysis also
// lets the target be the bytes of another array (argv's pointers): the
// write of g is made (g == 1 holds, so [0,0]); before, the byte update of
// that array stopped the run. A float read from an integer's bits is
// compared by IEEE rules; arithmetic on it is not modelled and the run
// stops with an error naming it, where it used to give bounds of free
// values ([1,1] for a program that cannot fail).
TEST_F(CSemanticsTest, ByteUpdatesOfArraysAndFloatsFromBits)
{
  const bound_caset cases[] = {
    {"#include <assert.h>\nint g; int **q; int ***r = &q;\n"
     "int main(int argc, char *argv[]) { int *a[1] = { &g }; if(argc > 1) g = argv[1][0];\n"
     "  q = &a[0]; **q = 1; assert(g == 1); return 0; }\n",
     "[0,0]"},
    {"#include <assert.h>\nunion F { float f; unsigned u; } y;\n"
     "int main(void) { y.u = 0x3F800000; assert(y.f == 1.0f); return 0; }\n",
     "[0,0]"},
    {"#include <assert.h>\nint main(void) { union F { float f; unsigned u; } y;\n"
     "  y.u = 0x3F800000; assert(y.f != 1.0f); return 0; }\n",
     "[1,1]"},
  };
  expect_bounds(std::begin(cases), std::end(cases));

  compile(dir, "arith.gb",
          "#include <assert.h>\nint main(void) { union F { float f; unsigned u; } y;\n"
          "  y.u = 0x3F800000; float z = y.f * 2.0f; assert(z == 2.0f); return 0; }\n");
  run_resultt r = run_velmira(dir, {"arith.gb"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has_text(r.out + r.err, "error: floating-point operation * is not modelled (on y"))
    << r.out << r.err;
}
