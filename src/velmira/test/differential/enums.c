/* Enumerations: the type that holds their values as gcc chooses it
 * (unsigned int when no constant is negative, int otherwise, and the
 * 64-bit types where a value needs them), the type of their constants
 * (int where the value fits it), in conversions, comparisons, sizeof and
 * bit-fields. */
#include <stdarg.h>
enum pos { PA = 1, PB = 2 };
enum neg { NA = -1, NB = 2 };
enum high { HA = 0x80000000 };
enum huge { GA = 0x100000000LL, GB };
enum both { BA = -1, BB = 0x80000000 };
enum top { TA = 0xffffffffffffffffULL };
enum { AA = 3, AB = AA * 2 } anonymous;
struct fields { enum pos p : 2; enum neg n : 2; enum high h : 1; };

/* an enumeration passes through ... as the integer type that holds it */
static unsigned long long passed(int n, ...)
{
  va_list ap;
  unsigned long long r;
  va_start(ap, n);
  r = va_arg(ap, unsigned int);
  r += va_arg(ap, unsigned long long) * 3;
  va_end(ap);
  return r;
}

static int chosen(enum pos p)
{
  switch (p) { case -1: return 1; case PA: return 2; default: return 3; }
}

static void run(void)
{
  enum pos p = (enum pos)-1;
  enum neg n = (enum neg)0xffffffffu;
  enum huge g = (enum huge)-1;
  enum both b = (enum both)-1;
  enum top t = TA;
  struct fields f;
  unsigned u = 5;

  CHECK(p > 0); CHECK(p); CHECK(p + 1 > 0);
  CHECK(n < 0); CHECK(n == -1);
  CHECK(g > 0); CHECK(g); CHECK(sizeof g);
  CHECK(b < 0); CHECK(sizeof b); CHECK(b == -1);

  CHECK(sizeof(enum pos) * 1000 + sizeof(enum neg) * 100 + sizeof(enum high) * 10 + sizeof(enum huge));
  CHECK(sizeof(PA) * 1000 + sizeof(HA) * 100 + sizeof(GA) * 10 + sizeof(BB));
  CHECK(sizeof(BA) * 10 + sizeof(TA));
  CHECK(GB); CHECK(BB); CHECK(TA); CHECK(t > 0);

  CHECK(PA - 2 > 0); CHECK(PA - 2 < u); CHECK(-1 < p); CHECK(HA > 0); CHECK(NA < PA);
  CHECK(AB + anonymous * 10);

  CHECK(passed(2, p, g)); CHECK(chosen(p) * 10 + chosen(PB));

  f.p = 3; f.n = 3; f.h = 1;
  CHECK(f.p); CHECK(f.n); CHECK(f.h); CHECK(f.n < 0);
  f.p = (enum pos)7;
  CHECK(f.p + 10 * sizeof(struct fields));
}
