/* An expected-cost loop: a fair coin is tossed until it shows heads,
   and every toss costs one unit.

   The number of tosses is geometric with parameter 1/2, so the
   expected cost is 2. */
_Bool prob_flip(double bias);
void unit_cost(void);

int main(void)
{
  _Bool heads = 0;

  while(!heads)
  {
    unit_cost();
    heads = prob_flip(0.5);
  }

  return 0;
}
