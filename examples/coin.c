/* A biased coin: heads with probability 0.3.

   The assertion fails exactly when the coin shows tails, so the
   probability of reaching a failing assertion is 0.7. */
_Bool prob_flip(double bias);

int main(void)
{
  _Bool heads = prob_flip(0.3);
  assert(heads);
  return 0;
}
