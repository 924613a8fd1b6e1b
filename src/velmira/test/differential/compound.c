/* Compound assignments of arithmetic operands: each operator on narrow,
 * signed, unsigned, 64-bit and _Bool targets with operands of other
 * classes (computed in the common type, converted back). */
static void run(void)
{
  unsigned char uc = 250;
  signed char sc = -100;
  unsigned short us = 65000;
  short s = 1000;
  int i = -1000;
  unsigned u = 7;
  long long ll = -5;
  unsigned long long ull = 3;
  _Bool b = 0;
  int a[3] = { 1, 2, 3 };
  int k = 0;

  uc += 10;   CHECK(uc);
  uc -= 300;  CHECK(uc);
  uc *= 3;    CHECK(uc);
  /* uc holds 136 here. The division is done in int and gives -136, which is stored as 120;
     narrowing -1 to 255 before dividing would give 0 instead. */
  uc /= -1;   CHECK(uc);
  uc %= 7u;   CHECK(uc);

  uc <<= 3;   CHECK(uc);
  uc >>= 1;   CHECK(uc);
  uc &= 0x3c; CHECK(uc);
  uc |= 0x101; CHECK(uc);
  uc ^= -1;   CHECK(uc);

  sc -= 100;  CHECK(sc);
  sc *= -1;   CHECK(sc);
  sc >>= 2;   CHECK(sc);
  us += us;   CHECK(us);
  us *= 2;    CHECK(us);
  us -= 70000; CHECK(us);

  s *= 40;    CHECK(s);
  s /= -3;    CHECK(s);
  s %= 7;     CHECK(s);
  i += u;     CHECK(i);
  i -= 4294967295u; CHECK(i);
  i *= -3u;   CHECK(i);

  i /= 7;     CHECK(i);
  i %= -6;    CHECK(i);
  i <<= 2;    CHECK(i);
  i >>= 1;    CHECK(i);
  i ^= 0x55;  CHECK(i);

  u -= 10;    CHECK(u);
  u /= 3;     CHECK(u);
  u %= 1000;  CHECK(u);
  /* Each step works on what the last one left: u is 764 and ll is still -5, so the product -3820
     is formed in long long and wraps to 4294963476. */
  u *= ll;    CHECK(u);
  u >>= 3;    CHECK(u);

  ll *= 1000000000;   CHECK(ll);
  ll -= ull;  CHECK(ll);
  ll /= -7;   CHECK(ll);
  ll %= 1000; CHECK(ll);
  ll <<= 20;  CHECK(ll);
  ll >>= 3;   CHECK(ll);

  ull -= 4;   CHECK(ull);
  ull /= 3;   CHECK(ull);
  ull >>= 40; CHECK(ull);
  ull *= i;   CHECK(ull);

  /* Storing in a _Bool tests for nonzero instead of truncating, so 2 becomes 1. */
  b += 2;     CHECK(b);
  b -= 1;     CHECK(b);
  b *= 5;     CHECK(b);
  b |= 0;     CHECK(b);
  b ^= 1;     CHECK(b);

  /* The index has a side effect and must be evaluated once: k goes to 1, then 2, leaving a[0] 6
     and a[2] 9. */
  a[k++] += 5;  CHECK(a[0]); CHECK(k);
  a[++k] *= 3;  CHECK(a[2]); CHECK(k);
  CHECK(k += 3);
  CHECK((k *= 2) + 1);
}
