/* ?:, comma, switch with fall-through and default, goto, logical
 * operators that skip their right operand, and increments. */
static int calls;

static int bump(int k)
{
  /* Appends k as a decimal digit, so calls records which calls ran and in what order: 1, 2, 3
     leave 123. */
  calls = calls * 10 + k;
  return k;
}

static int classify(int v)
{
  int r = 0;
  switch(v)
  {
  case 1:
    r += 1;
  /* Case 1 falls through to here and yields 11, while 2 yields 10. */
  case 2:
    r += 10;
    break;
  case -3:
    r = -3;
    break;
  case 7:
  case 8:
    r = 78;
    break;
  default:
    r = 100;
  }
  return r;
}

static int find(int v)
{
  int i = 0;
again:
  if(i * i >= v)
    goto done;
  i++;
  goto again;
done:
  return i;
}

static void run(void)
{
  int k = 0;
  unsigned u = 5;

  CHECK(classify(1));
  CHECK(classify(2));
  CHECK(classify(-3));
  CHECK(classify(8));
  CHECK(classify(0));

  CHECK(find(10));
  CHECK(find(0));

  CHECK(k ? 1 : -1);
  CHECK(u ? -1 : 1u);
  /* The unselected 1u still makes the result unsigned, so -2 becomes 4294967294. */
  CHECK(k < 0 ? 1u : -2);
  CHECK((k = 3, k + 1));
  CHECK(k);

  CHECK((bump(1), bump(2), bump(3)));
  CHECK(calls);
  calls = 0;
  /* bump(4) must be skipped, and bump(6) below, so calls ends as 5. */
  CHECK(bump(0) && bump(4));
  CHECK(bump(5) || bump(6));
  CHECK(calls);

  k = 10;
  CHECK(k++);
  CHECK(++k);
  CHECK(k--);
  CHECK(--k);
  CHECK(u-- > 4 ? u : 0);
}
