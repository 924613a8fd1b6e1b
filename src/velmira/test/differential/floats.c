/* Floating-point values read from the bytes of integers, through unions,
 * memcpy and pointer casts, compared with constants and each other: the
 * IEEE rules for NaNs, signed zeros, infinities and negative values. */
#include <string.h>

union F { float f; unsigned u; };
union D { double d; unsigned w[2]; };
static union F global;

static void run(void)
{
  union F y, z;
  union D e;
  unsigned bits = 0x40490fdbu;
  float f = 0;

  y.u = 0x3F800000u;
  CHECK(y.f == 1.0f);
  CHECK(y.f != 1.0f);
  CHECK(y.f < 1.5f);
  CHECK(-y.f == -1.0f);

  global.u = 0x3F800000u;
  CHECK(global.f == 1.0f);
  CHECK(global.f >= 1.0f);

  memcpy(&f, &bits, sizeof f);
  CHECK(f == 3.14159274f);
  CHECK(*(float *)&bits > 3.0f);

  y.u = 0x7FC00000u;
  z.u = 0x80000000u;
  CHECK(y.f == y.f);
  CHECK(y.f != y.f);
  CHECK(y.f < 1.0f || y.f >= 1.0f);
  CHECK(z.f == 0.0f);
  CHECK(z.f < 0.0f);

  y.u = 0xBF800000u;
  z.u = 0xFF800000u;
  CHECK(y.f < -0.5f);
  CHECK(z.f < y.f);
  CHECK(y.f <= z.f);

  e.w[0] = 0;
  e.w[1] = 0x3FF00000u;
  CHECK(e.d == 1.0);
  CHECK(e.d > 0.5);
}
