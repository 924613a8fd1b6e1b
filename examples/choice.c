/* A nondeterministic choice between two coins: the environment picks
   which coin is tossed, the fair one or one that shows heads with
   probability 0.9.

   The assertion fails on tails: with the worst choice (the fair coin)
   the probability is 0.5 at most, with the best choice 0.1 at least. */
_Bool prob_flip(double bias);
int nondet_int(void);

int main(void)
{
  _Bool heads;

  if(nondet_int())
    heads = prob_flip(0.5);
  else
    heads = prob_flip(0.9);

  assert(heads);
  return 0;
}
