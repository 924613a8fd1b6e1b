/* A message sent over a lossy channel: each attempt arrives with
   probability 0.9, and the sender tries at most three times.

   The assertion fails when all three attempts are lost: probability
   0.1 * 0.1 * 0.1 = 0.001. */
_Bool prob_flip(double bias);

int main(void)
{
  int attempts = 0;
  _Bool delivered = 0;

  while(!delivered && attempts < 3)
  {
    delivered = prob_flip(0.9);
    attempts++;
  }

  assert(delivered);
  return 0;
}
