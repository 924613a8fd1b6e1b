/* C99 initialisers: designated array elements alone, mixed with
 * positional ones and fixing an array's size; designators into arrays of
 * arrays and into a member array; compound literals of array and struct
 * type, their addresses, and one at file scope. */
struct S { int x, y; };
struct M { int k; int m[3]; char t[3]; };
static int *const file_literal = (int[]){ 11, 12, 13 };

static void run(void)
{
  int z = 0;

  int a[4] = { [2] = 1 };
  CHECK(a[0] + a[1] * 10 + a[2] * 100 + a[3] * 1000);

  int b[6] = { 1, [3] = 4, 5, [1] = 2 };
  CHECK(b[0] * 100000 + b[1] * 10000 + b[2] * 1000 + b[3] * 100 + b[4] * 10 + b[5]);
  int c[] = { [4] = 9, [1] = 2, 3 };
  CHECK(sizeof c); CHECK(c[2] * 10 + c[4]);

  int g[2][3] = { [1] = { 7, 8 }, [0][2] = 6, 10 };
  CHECK(g[0][0] + g[0][2] * 10 + g[1][0] * 100 + g[1][1] * 1000 + g[1][2]);
  int h[3][2] = { [2][1] = 5, [0] = { 1 } };
  CHECK(h[0][0] * 100 + h[1][1] * 10 + h[2][1]);

  struct M mm = { .m[1] = 2, 3, .k = 1, .t = "x" };
  CHECK(mm.k * 1000 + mm.m[0] * 100 + mm.m[1] * 10 + mm.m[2]);
  CHECK(mm.t[0] + mm.t[1]);
  struct S ss[3] = { [2].y = 5, [0] = { 1, 2 }, { .x = 4 } };
  CHECK(ss[0].x + ss[0].y * 10 + ss[1].x * 100 + ss[1].y + ss[2].y * 1000);

  int *p = (int[]){ 1, 2 };
  CHECK(p[0] * 10 + p[1]);
  CHECK(((int[]){ 3, 4, 5 })[2] + sizeof((int[]){ 1, 2, 3 }));

  struct S s = (struct S){ .x = 1 };
  CHECK(s.x * 10 + s.y);
  CHECK(((struct S){ .y = 7, .x = z + 3 }).y * 10 + ((struct S){ 2 }).x);
  CHECK(((struct S){ 2, 3 }.y * 10 + (int[]){ 4, 5, 6 }[2] + (&(struct S){ 8 })->x));

  struct S *q = &(struct S){ .y = 6 };
  q->x += 4;
  CHECK(q->x * 10 + q->y);
  int *e = &(int){ 9 };
  *e += 1;
  CHECK(*e);

  CHECK(file_literal[2] + file_literal[0]);
}
