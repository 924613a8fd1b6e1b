/* Bit-fields: truncation on assignment, sign of signed fields, promotion
 * of narrow unsigned fields to int, compound assignments on fields. */
struct flags { unsigned a : 3; int b : 4; unsigned c : 9; unsigned d : 1; };

static void run(void)
{
  struct flags f;
  f.a = 0; f.b = 0; f.c = 0; f.d = 0;

  f.a = 9;    CHECK(f.a);
  f.b = 7;    CHECK(f.b);
  f.b = 9;    CHECK(f.b);
  f.c = 1023; CHECK(f.c);
  f.d = 2;    CHECK(f.d);

  f.a = 5;
  CHECK(f.a - 6 < 0);
  f.a += 4;   CHECK(f.a);
  f.c -= 10;  CHECK(f.c);
  f.b -= 2;   CHECK(f.b);
  f.c <<= 1;  CHECK(f.c);
}
