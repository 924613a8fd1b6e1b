/* Pointer arithmetic and differences, arrays, struct and array copies,
 * unions read through another member, string literals and sizeof. */
struct point { short x; int y; char tag; };
struct box { struct point corner[2]; int n; char name[6]; };
union word { unsigned int u; unsigned short h[2]; unsigned char b[4]; int i; };
static struct box global_box = { { { 1, 2, 'a' }, { -3, -4, 'b' } }, 7, "box" };
static int table[2][3] = { { 1, 2, 3 }, { 4, 5, 6 } };
static const char *words[] = { "alpha", "be", "" };

static int digits(const int *p)
{
  return p[0] * 100 + p[1] * 10 + p[2];
}

static void run(void)
{
  /* Blank lines split this body into separate programs that share these declarations, so each
     paragraph starts with p at a + 1 and global_box as initialised. */
  int a[5] = { 10, 20, 30, 40, 50 };
  int *p = a + 1, *q = &a[4];
  char text[] = "hello";
  const char *lit = "world";
  struct box b = global_box;
  struct point pt;
  union word w;
  int(*row)[3] = table;

  CHECK(*p);
  CHECK(p[2]);
  CHECK(*(q - 2));
  CHECK(*(2 + p));
  CHECK(q - p);
  CHECK(p - q);
  CHECK(p < q);
  CHECK(q >= a + 4);

  /* The steps carry over: 30 is read at a + 2, 30 again before p moves to a + 3, then 40 before p
     drops back, so p - a ends at 2. */
  CHECK(*++p);
  CHECK(*p++);
  CHECK(*p--);
  CHECK(p - a);
  CHECK((char *)q - (char *)a);
  CHECK(sizeof(q - p));

  CHECK(digits(a));
  CHECK(digits(&a[2]));
  CHECK(row[1][2] + (*row)[1] + *(*(row + 1) + 0));
  CHECK(digits(table[1]));

  CHECK(sizeof table + sizeof table[0] + sizeof row);
  /* Packed without padding, a point takes 2 + 4 + 1 = 7 bytes and a box 14 + 4 + 6 = 24, which
     puts n at offset 14. */
  CHECK(sizeof(struct point));
  CHECK(sizeof(struct box));
  CHECK(sizeof(union word));
  CHECK(sizeof text + sizeof lit + sizeof "abc");
  CHECK((char *)&b.n - (char *)&b);
  CHECK(&b.corner[1].tag - &b.corner[0].tag);

  CHECK(text[1] + lit[4]);
  CHECK("xyz"[2]);
  CHECK(*"q");
  CHECK(words[0][4] + words[1][1] + words[2][0]);

  CHECK(b.corner[1].x + b.corner[1].y + b.n + b.name[2]);
  b.corner[0].y = 99;
  /* Still 2: b is a copy, so the 99 reaches global_box only through the assignment below. */
  CHECK(global_box.corner[0].y);
  pt = b.corner[1];
  pt.x = 5;
  CHECK(pt.x + pt.y + pt.tag + b.corner[1].x);
  global_box = b;
  CHECK(global_box.corner[0].y + global_box.name[0]);

  w.u = 0x12345678u;
  CHECK(w.h[0]);
  CHECK(w.h[1]);
  CHECK(w.b[0]);
  CHECK(w.b[3]);
  w.b[1] = 0xff;
  /* Little-endian order keeps 0x78 in b[0], so replacing b[1] turns 0x12345678 into 0x1234ff78. */
  CHECK(w.u);
  w.i = -2;
  CHECK(w.h[1] + w.b[0]);
}
