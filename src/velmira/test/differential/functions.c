/* Calls: structs passed and returned by value, arguments converted to the
 * parameter types, pointers to functions, and results of narrow types. */
struct pair { int a; short b; };

static struct pair make(int a, int b)
{
  struct pair p;
  p.a = a;
  p.b = b;
  return p;
}

static int spread(struct pair p)
{
  p.a += 1;
  return p.a * 100 + p.b;
}

static unsigned char narrow(int x)
{
  return x;
}

static long long widen(unsigned char c, short s, long long l)
{
  return c + s + l;
}

static int twice(int (*f)(struct pair), struct pair p)
{
  return f(p) + f(p);
}

static void swap(int *x, int *y)
{
  int t = *x;
  *x = *y;
  *y = t;
}

static void run(void)
{
  struct pair q = make(3, 70000);
  int x = 1, y = 2;

  CHECK(q.a);
  CHECK(q.b);
  CHECK(spread(q));
  CHECK(q.a);
  CHECK(make(-1, -2).b);

  CHECK(narrow(300));
  CHECK(narrow(-1) + 1);
  CHECK(widen(257, 32768, -1));
  CHECK(widen(-1, -1, 10000000000LL));

  CHECK(twice(spread, q));
  swap(&x, &y);
  CHECK(x * 10 + y);
}
