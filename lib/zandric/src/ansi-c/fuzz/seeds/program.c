/* A small program that packs many C constructs into a few lines: a self-referring struct, an
   enumeration, casts, shifts, a loop and a switch. */
typedef struct node { int value; struct node *next; } node_t;
enum colour { RED, GREEN=4, BLUE };
static int table[4][2]={{1,2},{3,4}};
extern _Bool prob_flip(double bias);
int nondet_int(void);

int sum(const node_t *n)
{
  /* A null list gives 0; the list b in main gives 2+1=3. */
  int s=0;
  for(; n!=0; n=n->next)
    s+=n->value;
  return s;
}

int main(int argc, char **argv)
{
  node_t a={1, 0}, b={2, &a};
  int x=nondet_int(), *p=&x;
  unsigned char c=(unsigned char)x;
  double f=x/3.0;
  if(prob_flip(0.25))
    x=x<<2 | c;
  else
    x=table[x&3][1]%(x?x:1);
  while(x>0 && !(x==7)) { x--; if(x==3) break; }
  switch(x) { case 1: x=2; break; default: x=sum(&b); }
  assert(*p>=0 || f<0.5);
  return x ? 0 : (int)sizeof(node_t);
}
