// Whole runs on C programs that write strings and tables themselves and
// then read them through the library's string functions or at a chance
// index. Each comment says how the exact probability of a failing
// assertion follows from the coins (each also checked against a gcc
// build, -m32 -fpack-struct=1, that enumerates every coin); "-" marks a
// bound form the program does not check.
#include "program_table.h"

namespace
{

#define STRING_FUNCTIONS                                                                           \
  "unsigned int strlen(const char *); char *strcpy(char *, const char *);"                         \
  " char *strcat(char *, const char *); int strcmp(const char *, const char *);"                   \
  " int memcmp(const void *, const void *, unsigned int); unsigned char prob_uchar(void);"

const table_programt programs[] = {
  // i * i >= 10000 for the 156 bytes from 100 on: 156/256
  {"table of 256 squares filled in a loop, read at a byte",
   STRING_FUNCTIONS " static unsigned int sq[256]; int i;"
                    " for (i = 0; i < 256; i++) sq[i] = i * i; assert(sq[prob_uchar()] < 10000);",
   "[0.609375,0.609375]", "[0.609375,0.609375]"},
  // a[k] == 2 for k % 3 == 2; k = byte % 100 takes 0..55 three times and
  // 56..99 twice: 18 such k below 56 and 15 from 56 on, (54 + 30)/256
  {"local table of 100 cells of three kinds",
   STRING_FUNCTIONS " int a[100]; int i; for (i = 0; i < 100; i++) a[i] = i % 3;"
                    " assert(a[prob_uchar() % 100] != 2);",
   "[0.328125,0.328125]", "-"},
  // three of 100 cells set on coins, the sum 2 with 3/8
  {"100 cells zeroed, three set on coins and summed",
   "int a[100]; int i, s = 0; for (i = 0; i < 100; i++) a[i] = 0;"
   " if (prob_flip(0.5)) a[3] = 1; if (prob_flip(0.5)) a[40] = 1; if (prob_flip(0.5)) a[99] = 1;"
   " for (i = 0; i < 100; i++) s += a[i]; assert(s != 2);",
   "[0.375,0.375]", "[0.375,0.375]"},
  // "ab" + "q" has length 3, "xyz" + "q" 4: 1/2
  {"strcat and strlen over strings written on a coin's branches",
   STRING_FUNCTIONS " char buf[8]; if (prob_flip(0.5)) strcpy(buf, \"ab\");"
                    " else strcpy(buf, \"xyz\"); strcat(buf, \"q\"); assert(strlen(buf) != 3);",
   "[0.5,0.5]", "-"},
  // five coin letters spell "aaaaa" with 1/32
  {"strcmp of letters written on coins",
   STRING_FUNCTIONS " char buf[10]; int i; for (i = 0; i < 5; i++)"
                    " buf[i] = prob_flip(0.5) ? 'a' : 'b'; buf[5] = 0;"
                    " assert(strcmp(buf, \"aaaaa\") != 0);",
   "[0.03125,0.03125]", "-"},
  // 7 + three coin bits is 11 with 1/8
  {"an integer printed to digits by hand",
   STRING_FUNCTIONS " int n = 0, i, len = 0; char buf[6], out[6];"
                    " for (i = 0; i < 3; i++) n = n * 2 + prob_flip(0.5); n += 7;"
                    " do { buf[len++] = '0' + n % 10; n /= 10; } while (n);"
                    " for (i = 0; i < len; i++) out[i] = buf[len - 1 - i]; out[len] = 0;"
                    " assert(strcmp(out, \"11\") != 0);",
   "[0.125,0.125]", "-"},
  // "hi" is copied with 0.7
  {"strcpy from a literal that a coin chooses",
   STRING_FUNCTIONS " const char *w = prob_flip(0.3) ? \"hello\" : \"hi\"; char buf[8];"
                    " strcpy(buf, w); assert(strlen(buf) != 2);",
   "[0.7,0.7]", "-"},
  // three letters, 'x' with 1/4 each, reversed in a copy: the copy equals
  // the string when the first and last letters agree, 1/16 + 9/16
  {"strcmp of a string and its copy reversed in place",
   STRING_FUNCTIONS " char s[6], t[6], c; int i;"
                    " for (i = 0; i < 3; i++) s[i] = prob_flip(0.25) ? 'x' : 'y'; s[3] = 0;"
                    " strcpy(t, s); c = t[0]; t[0] = t[2]; t[2] = c;"
                    " assert(strcmp(s, t) != 0);",
   "[0.625,0.625]", "-"},
  // the copy's name is made pool[2]'s, so the records are equal when
  // their k agree: 1/16 + 9/16
  {"a record of a pool copied and compared by memcmp",
   STRING_FUNCTIONS " struct rec { char name[2]; int k; } pool[3], r; int i;"
                    " for (i = 0; i < 3; i++) { pool[i].name[0] = 'a' + i; pool[i].name[1] = 0;"
                    " pool[i].k = prob_flip(0.25) ? 1 : 2; }"
                    " r = pool[prob_flip(0.5) ? 0 : 1]; r.name[0] = 'c';"
                    " assert(memcmp(&r, &pool[2], sizeof r) != 0);",
   "[0.625,0.625]", "-"},
  // the copy differs where a.b was 4 and the coin sets b.b to 3: 1/4
  {"a struct copied, changed on a coin and compared by memcmp",
   STRING_FUNCTIONS " struct S x, y; x.a = prob_flip(0.5) ? 1 : 2; x.b = prob_flip(0.5) ? 3 : 4;"
                    " y = x; if (prob_flip(0.5)) y.b = 3; assert(memcmp(&x, &y, sizeof x) == 0);",
   "[0.25,0.25]", "-"},
};

class WrittenStringsTest: public velmira_run_testt
{
};

} // namespace

TEST_F(WrittenStringsTest, ExactBounds)
{
  expect_exact_bounds(dir, programs);
}
