/* Variable-length arrays: sizes fixed where the declaration is reached,
 * once (side effects included), several variable dimensions, typedefs,
 * parameters, and arrays declared anew in a loop. */
static int last(int n, int a[n])
{
  return a[n - 1] * 10 + (int)sizeof a;
}

static int calls;

static int three(void)
{
  calls++;
  return 3;
}

static void run(void)
{
  int n = 5, k = 3;

  int v[n];
  n = 100;
  CHECK(sizeof v);
  v[4] = 8;
  CHECK(v[4]);

  int m[n - 2][k];
  n = 1;
  k = 1;
  CHECK(sizeof m);
  CHECK(sizeof m[1]);
  CHECK(sizeof m[1][2]);

  int m[n][k];
  m[1][2] = 7;
  CHECK(m[1][2]);

  int w[n++];
  int x[three()];
  struct pair { char c; int v; } s[n];
  n = 9;
  CHECK(sizeof w);
  CHECK(n);
  CHECK(sizeof x);
  CHECK(calls);
  CHECK(sizeof s);
  CHECK(sizeof(int[n]));

  typedef int T[k];
  k = 7;
  T t;
  CHECK(sizeof(T));
  CHECK(sizeof t);

  int b[4] = { 1, 2, 3, 4 };
  CHECK(last(4, b));
  CHECK(last(2, b + 1));

  unsigned total = 0;
  for(int i = 1; i <= 3; i++)
  {
    char w[i * 2];
    w[i * 2 - 1] = (char)i;
    total = total * 10 + sizeof w + w[i * 2 - 1];
  }
  CHECK(total);
}
