/* The types and values of constants: decimal, octal and hexadecimal
 * integers with and without suffixes, characters and escapes, enums. */
enum colour { red, green = 5, blue, black = -2, white };

static void run(void)
{
  enum colour c = blue;
  int i = -1;

  CHECK(0x80000000 > 0);
  CHECK(sizeof 0x80000000);
  CHECK(sizeof 2147483648);
  CHECK(sizeof 4294967295u);
  CHECK(sizeof 0xffffffffffLL);
  CHECK(-2147483648 < 0);
  CHECK(0x7fffffff + 0 < 0x80000000);

  CHECK(017 + 0x1F + 0XaB);
  CHECK(10u - 11 > 0);
  CHECK(-1L < 1u);
  CHECK(-1LL < 1u);
  CHECK(-1 < 1ull);
  CHECK(1000000000000LL);

  CHECK('\377');
  CHECK('\x41' + '\101' + '\0');
  CHECK('\n' * 1000 + '\t' * 100 + '\\' + '\'');
  CHECK((unsigned char)'\200');
  CHECK(sizeof "\x41\102\n");
  CHECK("\0x"[1]);

  CHECK(red + green + blue + black + white);
  CHECK(c == 6);
  CHECK(sizeof(enum colour));
  CHECK(white < red);
  CHECK(i < white);
}
