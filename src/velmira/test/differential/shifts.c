/* Shifts, bitwise operators, and division and remainder of negative
 * operands (C rounds the quotient toward zero). */
static void run(void)
{
  int n = -17, d = 5, m = -5;
  unsigned u = 0x80000001u;
  unsigned char uc = 0x81;
  signed char sc = -2;
  short s = -1;
  long long ll = -1000000000007LL;
  unsigned long long ull = 0xfedcba9876543210ull;

  CHECK(n / d);
  CHECK(n % d);
  CHECK(n / m);
  CHECK(n % m);
  CHECK(17 / m);
  CHECK(17 % m);
  CHECK(-n / 4);
  /* 4u converts n to unsigned: 4294967279 / 4 is 1073741819 with remainder 3, not the -4 and -1 of
     signed division. */
  CHECK(n / 4u);
  CHECK(n % 4u);

  CHECK(ll / 1000);
  CHECK(ll % 1000);
  CHECK(ll / -3);
  CHECK(ll % -3);
  CHECK(ull / 1000000007ull);
  CHECK(ull % 1000000007ull);

  CHECK(u >> 1);
  CHECK(u << 1);
  /* gcc shifts copies of the sign bit in, which rounds down: -17 >> 2 is -5, while -17 / 4 is -4. */
  CHECK(n >> 2);
  CHECK(n >> 31);
  CHECK(uc << 23);
  CHECK(uc >> 3);
  CHECK(sc >> 1);
  CHECK(s >> 15);
  CHECK((unsigned short)s >> 15);

  CHECK(1 << 30);
  CHECK(1u << 31);
  CHECK(1LL << 40);
  CHECK(ll >> 20);
  CHECK(ull >> 60);
  CHECK(ull << 4);
  CHECK(u >> 31 << 3);
  CHECK(uc << 1LL);
  /* A shift has the type of its promoted left operand, so this is sizeof(int), 4, although the
     count is a long long. */
  CHECK(sizeof(uc << 1LL));

  CHECK(n & 0xff);
  CHECK(n | 0x1000);
  CHECK(n ^ -1);
  CHECK(u & n);
  CHECK(uc ^ sc);
  CHECK(ull & ll);
  CHECK(ull | u);
  CHECK(ll ^ n);
  CHECK((n & d) | (m ^ d));
}
