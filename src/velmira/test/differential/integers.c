/* Integer operators over every integer class: promotions, signed and
 * unsigned mixes, char, short, long, long long and _Bool. */
static void run(void)
{
  signed char sc = -100;
  unsigned char uc = 200;
  short s = -30000;
  unsigned short us = 60000;
  int i = -7;
  unsigned u = 3000000000u;
  long l = -123456789L;
  unsigned long ul = 4000000000ul;
  long long ll = -9000000000000LL;
  unsigned long long ull = 18000000000000000000ull;
  _Bool b = 5;
  char c = 'A';

  CHECK(sc + uc);
  CHECK(sc * 2);
  CHECK(uc * uc);
  CHECK(s - us);
  CHECK(us * 3);
  /* The cast matters: 3600000000 fits unsigned int, but us * us would be multiplied in int and
     overflow. */
  CHECK(us * (unsigned)us);

  CHECK(i + u);
  CHECK(u + u);
  CHECK(u * 3);
  CHECK(u - 3000000001u);
  /* i converts to 4294967289, so this is 0. The next line compares as int, yet is 0 too, since
     (int)u is -1294967296. */
  CHECK(i < u);
  CHECK(i < (int)u);
  CHECK(s < us);
  CHECK(uc > sc);

  CHECK(-uc);
  CHECK(-u);
  CHECK(~uc);
  CHECK(~us);
  CHECK(~i);
  CHECK(~u);

  CHECK(l * 10);
  CHECK(ul + ul);
  CHECK(l < ul);
  CHECK(ll * 1000);
  CHECK(ll + u);
  CHECK(ll < u);
  CHECK(ll * i);

  CHECK(ull + ull);
  CHECK(ull / 7);
  CHECK(ull % 1000);
  CHECK(ll / 7);
  CHECK(ll % 7);
  CHECK(ull > ll);
  /* The quotient is -0x7fffffffffffffff; subtracting the negative ll moves it towards zero, so
     nothing overflows. */
  CHECK(0x7fffffffffffffffLL / -1 - ll);

  CHECK(b + b);
  CHECK(b == 1);
  CHECK((_Bool)0.5 + (_Bool)-3 + (_Bool)0);
  CHECK(c + 1);
  CHECK(!i + !0 + !u);
  CHECK((i && 0) + (i || 0) + (0 || u));

  CHECK(sizeof(sc + sc));
  CHECK(sizeof(us * 1u));
  CHECK(sizeof(ll + 1));
  CHECK(sizeof b);
  CHECK(-2147483647 - 1 < 0);
  CHECK(2147483647 + 1u);
  /* The product is exactly 4294967295, the largest unsigned int; without the suffixes it would
     overflow int. */
  CHECK(65535u * 65537u);
}
