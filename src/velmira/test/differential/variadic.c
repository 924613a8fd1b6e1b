/* Variable arguments read with va_arg: ints summed in a loop, narrow
 * arguments promoted to int, floats promoted to double, doubles and
 * 64-bit values among ints, and a va_list passed on to another function. */
#include <stdarg.h>

static int sum(int n, ...)
{
  va_list ap;
  int s = 0, i;
  va_start(ap, n);
  for(i = 0; i < n; i++)
    s += va_arg(ap, int);
  va_end(ap);
  return s;
}

static int promoted(int n, ...)
{
  va_list ap;
  va_start(ap, n);
  int c = va_arg(ap, int);
  int uc = va_arg(ap, int);
  int s = va_arg(ap, int);
  unsigned us = va_arg(ap, unsigned);
  va_end(ap);
  return c * 1000000 + uc * 10000 + s + us;
}

static long long reals(int n, ...)
{
  va_list ap;
  va_start(ap, n);
  double f = va_arg(ap, double);
  int i = va_arg(ap, int);
  double d = va_arg(ap, double);
  long long l = va_arg(ap, long long);
  va_end(ap);
  return (long long)(f * 8) + i * 100 + (long long)(d * 1000) + l;
}

static int rest(int n, va_list ap)
{
  int s = va_arg(ap, int);
  return n > 1 ? s * 10 + va_arg(ap, int) : s;
}

static int head_then_rest(int n, ...)
{
  va_list ap;
  va_start(ap, n);
  int first = va_arg(ap, int);
  int others = n > 1 ? rest(n - 1, ap) : 0;
  va_end(ap);
  return first * 1000 + others;
}

static void run(void)
{
  int x = -4;

  CHECK(sum(3, 1, x, 40));

  CHECK(sum(0));

  char c = -3;
  unsigned char uc = 200;
  short s = -300;
  unsigned short us = 65535;
  CHECK(promoted(4, c, uc, s, us));

  float f = 2.375f;
  double d = -1.25;
  CHECK(reals(4, f, x, d, 1LL << 35));

  CHECK(head_then_rest(3, 7, 8, 9));

  CHECK(head_then_rest(2, x, 5));
}
