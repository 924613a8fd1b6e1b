/* Pointer compound assignments: p += n and p -= n step in elements of the
 * pointed-to type (int, struct, char, long long, rows of an array), with
 * constant, variable, negative and unsigned steps; the assignment's value
 * is the moved pointer; a loop walks an array by q += 1 and by q += 2. */
struct rec { short a; int b; char c; };

static void run(void)
{
  int a[5] = { 10, 20, 30, 40, 50 };
  int *p = a, *q = a + 4;
  int k = 2;

  p += 3;      CHECK(*p); CHECK(p - a);
  p -= 2;      CHECK(*p);
  q -= k;      CHECK(*q);
  p += -1;     CHECK(*p);
  q -= 2u;     CHECK(q == a);

  q = (p += 1); CHECK(*q); CHECK(q == p);
  CHECK(*(p += 2));
  CHECK(*(p -= 3) + *(q += 3));

  struct rec r[3] = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } };
  struct rec *pr = r;
  pr += 2;     CHECK(pr->b);
  pr -= 1;     CHECK(pr->c);
  CHECK((char *)pr - (char *)r);

  char text[] = "abcdef";
  char *c = text;
  long long w[3] = { 1, 1LL << 40, -7 };
  long long *pw = w;
  c += 4;      CHECK(*c);
  pw += 1;     CHECK(*pw >> 32);
  pw += k - 1; CHECK(*pw);

  int m[3][2] = { { 1, 2 }, { 3, 4 }, { 5, 6 } };
  int(*row)[2] = m;
  row += 2;    CHECK((*row)[1]);
  row -= 1;    CHECK(row[0][0]);

  int s = 0;
  for(q = a; q < a + 3; q += 1)
    s += *q;
  CHECK(s);

  int t = 0;
  for(q = a + 4; q != a; q -= 2)
    t = t * 100 + *q;
  CHECK(t);
}
