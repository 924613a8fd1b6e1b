/* Arrays of arrays and of structs through pointers, pointer casts and
 * comparisons, characters read through another type, and shifts by
 * amounts held in variables. */
struct cell { char c; int v; };
static struct cell cells[3] = { { 'x', 1 }, { 'y', -2 }, { 'z', 3 } };

static void run(void)
{
  int m[3][4] = { { 0, 1, 2, 3 }, { 10, 11, 12, 13 }, { 20, 21, 22, 23 } };
  int *flat = &m[0][0];
  struct cell *c = cells + 1;
  unsigned char bytes[4] = { 1, 2, 3, 4 };
  int k = 5;
  long long ll = -3;
  unsigned u = 0xf0000000u;

  CHECK(*(flat + 6));
  CHECK(*(m[1] + 3));
  CHECK((*(m + 2))[1]);
  CHECK(&m[2][0] - flat);
  CHECK(sizeof m[1] / sizeof m[1][0]);

  CHECK(c->v);
  CHECK((c - 1)->c);
  CHECK(c[1].v + c[-1].v);
  CHECK((char *)&c->v - (char *)c);
  CHECK(c > cells);
  CHECK(c == &cells[1]);

  CHECK(((signed char *)bytes)[3] - 5);

  CHECK(1 << k);
  CHECK((unsigned long long)ll << k);
  CHECK(ll >> (k - 4));
  CHECK(u >> k);
  CHECK((int)u >> k);
  CHECK(1ull << (k * 9));
}
