/* Array parameters with qualifiers and static in their brackets, and [*]
 * in a prototype: each is a pointer parameter, as without them. */
static int sum3(const int a[const static 3])
{
  return a[0] + a[1] * 10 + a[2] * 100;
}

static int first(int n, int a[volatile 2], int b[static 1]);
static int first(int n, int a[*], int b[static 1]);
static int first(int n, int a[volatile 2], int b[restrict static 1])
{
  a[0] = n;
  return a[1] + b[0] + sizeof a;
}

static void run(void)
{
  int v[3] = { 4, 5, 6 };

  CHECK(sum3(v));

  CHECK(first(9, v, v + 2)); CHECK(v[0]);
}
