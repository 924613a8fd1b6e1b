/* Conversions and casts between the arithmetic classes; floating values
 * that are exact, and conversions of floating constants. */
static void run(void)
{
  int i = -1;
  unsigned u = 4294967000u;
  long long ll = 0x123456789abcLL;
  double x = 2.75;
  float f = 1.25f;

  CHECK((unsigned char)i);
  CHECK((signed char)200);
  CHECK((signed char)u);
  CHECK((short)u);
  CHECK((unsigned short)i);
  CHECK((unsigned)i);

  CHECK((long long)i);
  CHECK((unsigned long long)i);
  CHECK((long long)u);
  CHECK((int)ll);
  CHECK((unsigned char)ll);
  CHECK((short)(ll >> 16));
  CHECK((_Bool)ll + (_Bool)(ll & 0));

  CHECK((int)x);
  CHECK((int)-3.5);
  CHECK((unsigned)x);
  CHECK((long long)(x * 1000000));
  CHECK((int)f * 4);
  CHECK((unsigned char)(x + 250));

  CHECK(sizeof(f + 1));
  CHECK(sizeof(f + 1.0));
  CHECK(sizeof(f * 'a'));
  CHECK(sizeof(1.5f * 2));
  CHECK((int)(1 / 8.0 * 64));
}
