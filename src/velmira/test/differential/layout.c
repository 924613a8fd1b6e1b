/* The layout of the packed 32-bit target: bit-fields follow each other
 * bit by bit from the least significant bit of a byte, any other member,
 * a zero-width bit-field and the end of a struct start a new byte (a
 * _Bool member takes a whole byte in a struct's bytes too); sizeof
 * and the distance between elements agree; offsetof follows member paths
 * and indices; _Alignof and __alignof__. */
#include <stddef.h>
#include <string.h>

/* The fields take 17 bits, so the struct has 3 bytes and array elements lie 3 bytes apart. */
struct odd { unsigned a : 3; unsigned b : 4; unsigned c : 9; unsigned d : 1; };
struct split { unsigned a : 3; unsigned : 0; unsigned b : 3; };
struct mixed { char x; unsigned a : 3; unsigned char : 0; unsigned b : 3; };
struct around { unsigned a : 3; char c; unsigned b : 3; };
/* a and b start in the byte after c and take 35 bits, hence 5 bytes and a size of 6. */
struct wide { char c; unsigned a : 30; unsigned b : 5; };
struct longs { unsigned long long a : 40; unsigned b : 30; };
struct flags { _Bool a : 1; _Bool b : 1; unsigned c : 2; signed d : 3; };
struct tail { unsigned a : 3; unsigned : 0; };
union narrow { unsigned a : 3; unsigned b : 12; };
struct loose { char k; unsigned a : 3; unsigned b : 7; unsigned short c : 9; int d; unsigned e : 4; };
union with_bool { struct { _Bool x; char c; short s; } b; unsigned char c[4]; };
union bytes { struct split s; struct mixed m; struct wide w; struct flags f; unsigned char c[8]; };

struct point { short x; int y; char tag; };
struct shape { char kind; struct point p[3]; struct { char n; int v[4]; } in; };
struct nest { int k; struct shape s[2]; };
struct anon { char c; union { short h; int i; }; struct { char d; long long l; }; };

static void run(void)
{
  struct odd x[2];
  union bytes u;
  union narrow n;
  union with_bool wb;
  long long ll;
  struct point pt;
  int k = 1;
  struct loose lo, lt;
  unsigned char *bp = (unsigned char *)&lo;
  int i;

  CHECK(sizeof(struct odd));
  CHECK((char *)&x[1] - (char *)&x[0]);
  CHECK(sizeof(struct split) * 100 + sizeof(struct mixed) * 10 + sizeof(struct around));
  CHECK(sizeof(struct wide) * 100 + sizeof(struct longs) * 10 + sizeof(struct flags));
  CHECK(sizeof(struct tail) * 10 + sizeof(union narrow));
  CHECK(offsetof(struct around, c));

  memset(&u, 0, sizeof u);
  u.s.a = 7; u.s.b = 5;
  CHECK(u.c[0]); CHECK(u.c[1]);

  memset(&u, 0, sizeof u);
  u.m.x = 1; u.m.a = 6; u.m.b = 3;
  CHECK(u.c[0] + u.c[1] * 256 + u.c[2] * 65536);

  memset(&u, 0, sizeof u);
  u.w.c = 1; u.w.a = 0x3fffffff; u.w.b = 5;
  /* Byte 4 is shared: its low six bits end a and its top two begin b. With b = 5 it reads 0x7f,
     and the remaining bit of b makes byte 5 equal 1. */
  CHECK(u.c[3]); CHECK(u.c[4]); CHECK(u.c[5]);
  /* The reverse direction: 0x9f clears bit 29 of a, giving 0x1fffffff, and puts 2 in the low bits
     of b, which becomes 6. */
  u.c[4] = 0x9f;
  CHECK(u.w.a); CHECK(u.w.b);

  memset(&u, 0, sizeof u);
  /* Assigning 2 to the _Bool field stores 1, not the low bit 0. With c = 3 and d = -2 the byte is
     0x6d. */
  u.f.a = 2; u.f.b = 0; u.f.c = 3; u.f.d = -2;
  CHECK(u.f.a); CHECK(u.c[0]);
  u.c[0] = 0x3e;
  CHECK(u.f.a + u.f.b * 10); CHECK(u.f.d);

  n.b = 0xabc;
  CHECK(n.a);

  memset(&wb, 0, sizeof wb);
  wb.b.x = 1; wb.b.c = 5; wb.b.s = 0x1234;
  CHECK(wb.c[0] + wb.c[1] * 10); CHECK(wb.c[2] + wb.c[3] * 256); CHECK(sizeof wb.b);
  wb.c[1] = 9; CHECK(wb.b.c);

  /* Gives every byte a different value, so a field read from the wrong bits shows. Bytes 1 and 2
     are 38 and 75: a is 6, and b joins 38 >> 3 with the low two bits of 75 to give 100. */
  for (i = 0; i < (int)sizeof lo; i++) bp[i] = (unsigned char)(i * 37 + 1);
  CHECK(lo.a); CHECK(lo.b); CHECK(lo.c); CHECK(lo.d); CHECK(lo.e);
  memcpy(&lt, &lo, sizeof lo); lt.b = 0;
  /* Clearing b must keep its neighbours' bits: byte 1 becomes 6 (a) and byte 2 becomes 72 (the
     start of c). */
  CHECK(((unsigned char *)&lt)[1] + ((unsigned char *)&lt)[2] * 256);
  CHECK((char *)&lo.d - (char *)&lo);

  /* A point takes 7 bytes, so this is 1 + 2 * 7 + 2 = 17. */
  CHECK(offsetof(struct shape, p[2].y));
  CHECK(offsetof(struct shape, in.v[3]));
  CHECK(offsetof(struct nest, s[1].p[1].tag));
  CHECK(offsetof(struct nest, s[1].in));
  CHECK(offsetof(struct anon, i) * 10 + offsetof(struct anon, l));
  /* The indices depend on k, so these offsets are not constant expressions; k = 1 gives 60 and 35. */
  CHECK(offsetof(struct nest, s[k].p[k + 1].y) * 1000 + offsetof(struct shape, in.v[k * 2 + 1]));

  CHECK(_Alignof(char) * 100 + _Alignof(short) * 10 + _Alignof(int));
  CHECK(_Alignof(long long) * 100 + _Alignof(double) * 10 + _Alignof(int *));
  CHECK(_Alignof(struct point) * 10 + _Alignof(short[5]));
  CHECK(__alignof__(long long) * 100 + __alignof__(double) * 10 + __alignof__(struct point));
  CHECK(__alignof__(ll) * 100 + __alignof__(pt.y) * 10 + __alignof__(pt));
  /* Standard C allows only a parenthesised type name here; an operand that is an expression is a
     GNU extension. */
  CHECK(_Alignof(ll) * 10 + _Alignof pt.y);
}
