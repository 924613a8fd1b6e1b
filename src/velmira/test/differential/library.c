/* The string and memory functions on constant sizes: whole and partial
 * copies of structs and int arrays, overlapping moves both ways, fills
 * with bytes other than zero, comparisons whose first difference has the
 * high bit set, strings from literals, and the scans of a string that
 * the program has written (strlen, strcmp and strcat of buf), which end
 * at its size. */
#include <string.h>
struct rec { short s; int v; char c; };

static void run(void)
{
  struct rec r = { -2, 70000, 'r' }, q = { 0, 0, 0 };
  int a[4] = { 1, -2, 3, 400000 }, b[4] = { 0, 0, 0, 0 };
  short h[3] = { 1, 2, 3 };
  char s[8] = "abcdefg";
  unsigned char u[4] = { 1, 200, 3, 4 };
  char buf[8];

  memcpy(&q, &r, sizeof r);
  CHECK(q.s + q.v + q.c);
  memcpy(b, a, 3);
  CHECK(b[0] + b[1]);
  memcpy(b + 1, a + 2, 2 * sizeof(int));
  CHECK(b[1] * 7 + b[2] + b[3]);

  memmove(a + 1, a, 3 * sizeof(int));
  CHECK(a[0] + 10 * a[1] + 100 * a[2] + a[3]);
  memmove(a, a + 1, 3 * sizeof(int));
  CHECK(a[0] + 10 * a[1] + 100 * a[2] + a[3]);
  memmove(s + 2, s, 4);
  CHECK(s[2] + s[5] * 3);

  memset(a, 255, sizeof(int));
  CHECK(a[0]);
  memset(h, 1, sizeof h - 1);
  CHECK(h[0] + h[1] * 3 + h[2]);
  memset(&q, 0x80, sizeof q);
  CHECK(q.s + q.v + q.c);

  CHECK(memcmp(u, "\001\310\003", 3));
  CHECK(memcmp(u, "\001\001", 2) > 0);
  CHECK(memcmp(s, "ab", 2));

  strcpy(buf, "hello");
  CHECK(buf[0] + buf[4] * 3 + buf[5]);
  strncpy(buf, "hi", 5);
  CHECK(buf[1] + buf[2] + buf[4] + buf[5]);
  strcat(buf, "gh");
  CHECK(strlen(buf) * 10 + (strcmp(buf, "high") == 0) * 2 + (strcmp(buf, "hi") > 0));
  CHECK(strlen("abc") * 4 + (strcmp("abc", "abd") < 0) + (strcmp("b", "a") > 0) * 2);
  CHECK(strncmp("abcx", "abcy", 3) + strlen(""));
}
