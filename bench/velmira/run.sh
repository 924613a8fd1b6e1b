#!/usr/bin/env bash
# Whole runs of velmira: the shipped examples, two programs that relate
# program words to a non-deterministic int (nondet_less: x < y for two
# nondet ints; two_dice: a Knuth-Yao die called twice), a walk through a
# constant transition table (table_walk), pointers into an array of
# structs (struct_pointers), three programs whose refinement stalled (a
# walk with a step that stays put, stay_walk; an array zeroed in a loop,
# zeroed_array; a uniform byte against a chosen bound, prob_byte), two
# walks over heap lists (the v fields of three linked nodes summed,
# heap_sum; a list built in a loop of mallocs, heap_list), two cells
# allocated in a loop into an array of pointers and summed (heap_cells), a
# walk over three nodes whose first link a nondet_int() chooses, under
# -R normal -b min (env_link, the bound shown as "min: "), walks over
# lists of two and three nodes on the stack that sum or count their coins
# (stack_sum2, stack_sum3, stack_count3), token
# rings of three and four Boolean processes over two and three rounds
# (ringP_R), a bounded retransmission protocol of 12, 20 and 32 chunks
# (brpN, each chunk sent up to three times), and generated
# programs of growing size (a retry loop of N attempts and a fair random
# walk on 0..N), each with both abstraction engines. Prints one Markdown
# table row per run: the bound, the time of the loop and of its three
# phases (from the "[end] " report), the iterations, the predicates, the
# value iterations of both bounds over all passes (from the progress
# messages), the seconds of the value iterations and of the
# precomputations of both bounds (the precomputation includes building a
# small game's sparse matrices) and the peak memory (GNU time). A run that
# reports no bound shows its exit status; one that takes longer than
# VELMIRA_BENCH_TIMEOUT seconds (default 300) is stopped and shows
# "timeout".
#
# A second table runs a program with a global int x that the program
# never assigns under a predicate file of the lines x == i, i < N, for
# each N of VELMIRA_BENCH_PREDICATES (default "250 500 1000"), and one
# that assigns it a non-deterministic int, for each N of
# VELMIRA_BENCH_ASSIGNED_PREDICATES (default "30 60 100"): the bound, the
# loop's time, the game's construction time and the peak memory.
#
# A third table splits the loop's time of small games with both bounds
# (-b max and -b min, the default engine): a walk whose steps of 1 or 2 a
# nondeterministic int decides (nondet_walk, 153/790 at most and 27/517
# at least), walk32 and retry32 (or the largest walk and retry of the
# sizes given) and a ring of three processes in an array (ring3, at most
# 0.002565726409): the abstraction, the game's construction (with its
# reachable states), the precomputation (with the listing of a sparse
# game), the value iteration, the strategies and the refinement, the
# iterations, the value iterations and the CPU seconds (GNU time, user and
# system).
#
# A fourth table runs a chain of conditional expressions
# y = x == 0 ? 1 : x == 1 ? 2 : ... : 0 of each depth of
# VELMIRA_BENCH_CONDITIONALS (default "300 600 2496"; deeper chains the
# parser refuses; docs/benchmarks.md gives their user seconds and peak memory
# before and after the chain's guards shared their player-1 codes:
# 300 deep 9.2 s, 209 MB -> 4.5 s, 131 MB; 600 deep 41.1 s, 582 MB ->
# 23.9 s, 358 MB; 2,496 deep over 300 s either way; and before and after
# the seeding's linear discovery of the chain's atoms: 300 deep 4.4 s ->
# 2.9 s, 600 deep 23.9 s -> 16.0 s, 2,496 deep out of decision-diagram
# memory in the game either way, its seeding 60 s -> 7 s wall), and a fifth compiles N statements
# if(prob_flip(0.5)) c++; in a row with marlcc for each N of
# VELMIRA_BENCH_FLIPS (default "500 1000 2000"), and the same with each
# coin kept in a variable of its own declared in the block
# (_Bool bI = prob_flip(0.5); if(bI) c++;) for each N of
# VELMIRA_BENCH_DECLARED (default "500 1000 2000 10000"), and N such
# declarations in main's block with N more in a block inside it
# (nested_flips) for each N of VELMIRA_BENCH_NESTED (default "1000 2000
# 4000"): user seconds, peak memory and the size of the binary; then
# velmira on the largest flips with a last assertion
# assert(!prob_flip(0.25)) (exactly 0.25): the bound, seconds and peak
# memory; and velmira on N declared coins and assert(!(b0 && bN-1))
# (exactly 0.25) for each N of VELMIRA_BENCH_DECLARED_RUNS (default
# "1000 2000 4000"): the bound, the preprocessing's seconds (the pointer
# and invariant analyses walk every instruction's locals), user seconds
# and peak memory.
#
# A sixth runs velmira on a sum s = x + 1 + ... + 1 with assert(s != 1)
# and an or-chain assert(x == 7 || ... || x == 7) over x = nondet_int(),
# of each number of terms of VELMIRA_BENCH_DEEP (default "50000 100000"),
# compiled by marlcc (both exactly 1), and an alternating sum
# s = x - x + x - ... - x with assert(s == 0) of each number of terms of
# VELMIRA_BENCH_ALTERNATING (default "2000"; exactly 0): the bound,
# velmira's seconds and peak memory.
#
# A seventh runs programs whose state sits in arrays, loops and lists
# beside their twins in scalars or unrolled by hand (ring4_*: a ring of
# four processes, 78/625; cells4_*: four cells set on coins and summed,
# 441/5000; memcpy3: copies and a memset of three ints, 3/4; nodes4_*,
# nodes5_*: four or five nodes appended in a loop of mallocs, put at the
# head of a list in one (insert) or named on the stack, walked and
# counted, 5/16 and 1/2; zero_sum: cells zeroed up to a bound that coins
# make, summed, 3/8; struct_copy: memcpy and memset of structs, 1/4;
# memmove4: overlapping memmoves of ints both ways and a fill of 0xff,
# 1/2; string_literals: strcpy, strncpy, strlen and strcmp of literals, 1/4;
# procs3: the largest id of an array of structs, 6/25; automaton5: a ring
# of five cells, each the xor of its neighbours flipped with 0.1, two
# rounds, 715041/1250000), and election rounds of each number of
# processes of VELMIRA_BENCH_ELECTIONS (default "2 3 4"; electionN_LOOPS_GOAL_WHO:
# ids from two fair coins, those with the largest id stay; loops over
# all processes or to the number still in; the expected rounds until
# one is left, with --cost --add-end-states, or the probability that
# more than one is left after two rounds; only coins, with -b max, or
# the environment choosing process 0's id, with both bounds; exactly
# 4/3, 1/16 for two processes and, to the count or over all, 22/15,
# 47/512 for three and 8/5, 31/256 for four with coins; with the
# environment 8/5 and 4/3, 31/256 and 1/16 for three, and 572/315,
# 721/4096 at most for four, at least 22/15 and 47/512 over all
# processes and 92/63 and 179/2048 to the count): the bound, the loop's
# seconds, the iterations, the predicates and the peak memory.
#
# VELMIRA_BENCH_TABLES (default "1 2 3 4 5 6 7") chooses the tables.
#
#   bench/velmira/run.sh [build folder] [sizes...]
set -euo pipefail
build=${1:-build}
shift || true
sizes=("$@")
limit=${VELMIRA_BENCH_TIMEOUT:-300}
tables=" ${VELMIRA_BENCH_TABLES:-1 2 3 4 5 6 7} "
table() { [[ "$tables" == *" $1 "* ]]; }
[ ${#sizes[@]} -gt 0 ] || sizes=(4 8 16 32 64)

root=$(cd "$(dirname "$0")/../.." && pwd)
marlcc="$build/src/marlcc/marlcc"
velmira="$build/src/velmira/velmira"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# a sender that tries n times, each attempt lost with probability 0.5
retry() {
  cat <<C
_Bool prob_flip(double bias);
int main(void)
{
  int attempts = 0;
  _Bool delivered = 0;
  while(!delivered && attempts < $1)
  {
    delivered = prob_flip(0.5);
    attempts++;
  }
  assert(delivered);
  return 0;
}
C
}

# a fair walk from the middle of 0..n until it reaches an end; the
# assertion fails at the upper end (probability 1/2)
walk() {
  cat <<C
_Bool prob_flip(double bias);
int main(void)
{
  int x = $(($1 / 2));
  while(x > 0 && x < $1)
  {
    if(prob_flip(0.5))
      x = x + 1;
    else
      x = x - 1;
  }
  assert(x == 0);
  return 0;
}
C
}

# x < y for two non-deterministic ints, kept with probability 1/2
nondet_less() {
  cat <<C
_Bool prob_flip(double);
int nondet_int(void);
void assert(int);
int main(void)
{
  int x = nondet_int();
  int y = nondet_int();
  if(x < y)
  {
    if(prob_flip(0.5))
      y = x;
    assert(x < y);
  }
  return 0;
}
C
}

# Knuth and Yao's die from fair coins, called twice: a + b == 7 with
# probability 1/6 (the end of die, never reached, returns a
# non-deterministic int)
two_dice() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
int die(void)
{
  int s = 0;
  while(1)
  {
    _Bool c = prob_flip(0.5);
    if(s == 0) s = c ? 2 : 1;
    else if(s == 1) s = c ? 4 : 3;
    else if(s == 2) s = c ? 6 : 5;
    else if(s == 3) { if(c) return 1; s = 1; }
    else if(s == 4) return c ? 3 : 2;
    else if(s == 5) return c ? 5 : 4;
    else { if(c) return 6; s = 2; }
  }
}
int main(void)
{
  int a = die();
  int b = die();
  assert(a + b != 7);
  return 0;
}
C
}

# a walk through a transition table in a constant array of structs: from
# 0, heads and tails lead to next[s].heads and next[s].tails until s is
# negative; it ends in -3 with probability 2/11
table_walk() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
struct step { int heads; int tails; };
static const struct step next[4] = { {1, 2}, {-1, 0}, {3, -2}, {-3, 1} };
int main(void)
{
  int s = 0;
  while(s >= 0)
  {
    if(prob_flip(0.5))
      s = next[s].heads;
    else
      s = next[s].tails;
  }
  assert(s != -3);
  return 0;
}
C
}

# a walk from 2 while 0 < x < 5 in steps of 1 or 2 (the environment's
# choice), up with 0.3: it fails at 5 or above
nondet_walk() {
  cat <<C
_Bool prob_flip(double);
int nondet_int(void);
void assert(int);
int main(void)
{
  int x = 2;
  while(x > 0 && x < 5)
  {
    int s = 1;
    if(nondet_int())
      s = 2;
    if(prob_flip(0.3))
      x = x + s;
    else
      x = x - s;
  }
  assert(x < 5);
  return 0;
}
C
}

# pointers into an array of structs: *q is pts[2].y, or pts[1].x with
# probability 0.4; the sum is 3 either way, so the assertion fails when
# the second coin does, 1/2
struct_pointers() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
struct P { int x; int y; };
struct P pts[4];
struct P *e;
int *q;
int i;
int main(void)
{
  for(i = 0; i < 4; i++)
  {
    pts[i].x = 0;
    pts[i].y = 0;
  }
  e = &pts[2];
  q = &e->y;
  if(prob_flip(0.4))
    q = &(e - 1)->x;
  *q = 3;
  assert(pts[1].x + pts[2].y != 3 || prob_flip(0.5));
  return 0;
}
C
}

# a walk from 1 that steps up with 0.2, down with 0.32 and else stays,
# until it leaves 1..4; it leaves at 5 with probability 625/9881
stay_walk() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  int x = 1;
  while(x > 0 && x < 5)
  {
    if(prob_flip(0.2))
      x++;
    else if(prob_flip(0.4))
      x--;
  }
  assert(x != 5);
  return 0;
}
C
}

# an array of ones zeroed up to n, n = 3 with probability 0.4 and else 1:
# one cell is left set exactly when n is 3, 2/5
zeroed_array() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
int a[4];
int main(void)
{
  int i, n = 1, s = 0;
  for(i = 0; i < 4; i++)
    a[i] = 1;
  if(prob_flip(0.4))
    n = 3;
  for(i = 0; i < n; i++)
    a[i] = 0;
  for(i = 0; i < 4; i++)
    s = s + a[i];
  assert(s != 1);
  return 0;
}
C
}

# a walk over three heap nodes that sums their v fields (1, 2 and 3): the
# sum is 6, and the assertion never fails
heap_sum() {
  cat <<C
#include <stdlib.h>
void assert(int);
struct N { int v; struct N *next; };
int main(void)
{
  struct N *a = malloc(sizeof(struct N)), *b = malloc(sizeof(struct N)),
           *c = malloc(sizeof(struct N));
  a->v = 1; b->v = 2; c->v = 3;
  a->next = b; b->next = c; c->next = 0;
  struct N *p = a;
  int sum = 0;
  while(p != 0) { sum += p->v; p = p->next; }
  assert(sum == 6);
  return 0;
}
C
}

# two int cells allocated in a loop into an array of pointers, each set
# to a fair coin, summed in a second loop: the sum is 2 when both coins
# are 1, 1/4
heap_cells() {
  cat <<C
#include <stdlib.h>
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  int *a[2];
  int i, sum = 0;
  for(i = 0; i < 2; i++)
  {
    a[i] = malloc(sizeof(int));
    *a[i] = prob_flip(0.5);
  }
  for(i = 0; i < 2; i++)
    sum = sum + *a[i];
  assert(sum != 2);
  return 0;
}
C
}

# a walk over N nodes on the stack (N = 2 or 3), each v a fair coin,
# linked before the loop; with "sum" the walk adds the v fields, with
# "count" it counts the nodes whose v is set: N when all N coins are 1,
# 1/4 or 1/8
stack_list() {
  local n=$1 step=$2 i
  echo "_Bool prob_flip(double);"
  echo "void assert(int);"
  echo "struct node { int v; struct node *next; };"
  echo "int main(void)"
  echo "{"
  echo -n "  struct node n1"
  for((i = 2; i <= n; i++)); do echo -n ", n$i"; done
  echo ";"
  for((i = 1; i < n; i++)); do echo "  n$i.next = &n$((i + 1));"; done
  echo "  n$n.next = 0;"
  for((i = 1; i <= n; i++)); do echo "  n$i.v = prob_flip(0.5);"; done
  echo "  int s = 0;"
  echo "  struct node *p = &n1;"
  if [ "$step" = sum ]; then
    echo "  while(p) { s += p->v; p = p->next; }"
  else
    echo "  while(p) { if(p->v) s++; p = p->next; }"
  fi
  echo "  assert(s != $n);"
  echo "  return 0;"
  echo "}"
}

# a list of three nodes built in a loop of mallocs, each v a fair coin,
# walked back: the sum is 3 when all three coins are 1, 1/8
heap_list() {
  cat <<C
#include <stdlib.h>
_Bool prob_flip(double);
void assert(int);
struct node { int v; struct node *next; };
int main(void)
{
  struct node *h = 0;
  int i, s = 0;
  for(i = 0; i < 3; i++)
  {
    struct node *n = malloc(sizeof(struct node));
    n->v = prob_flip(0.5);
    n->next = h;
    h = n;
  }
  while(h) { s = s + h->v; h = h->next; }
  assert(s != 3);
  return 0;
}
C
}

# three heap nodes whose first link a nondet_int() chooses (to the second
# node, else to the third), walked and counted: run with -R normal -b min,
# where the environment links to the third node and the count is 2, 0
env_link() {
  cat <<C
#include <stdlib.h>
int nondet_int(void);
void assert(int);
struct N { int v; struct N *next; };
int main(void)
{
  struct N *a = malloc(sizeof(struct N)), *b = malloc(sizeof(struct N)),
           *c = malloc(sizeof(struct N));
  c->next = 0; b->next = c;
  if(nondet_int()) a->next = b; else a->next = c;
  int n = 0;
  struct N *p = a;
  while(p != 0) { n++; p = p->next; }
  assert(n == 3);
  return 0;
}
C
}

# a uniform byte against a chosen y in 0..10: c + y > 250 for at most the
# 15 bytes above 240, 15/256
prob_byte() {
  cat <<C
int nondet_int(void);
unsigned char prob_uc(void);
void assert(int);
int main(void)
{
  int y = nondet_int();
  if(y < 0 || y > 10)
    return 0;
  unsigned char c = prob_uc();
  assert(c + y <= 250);
  return 0;
}
C
}

# three processes in a ring, six rounds: a process equal to its left
# neighbour flips a coin (1 with 0.7), the others copy the neighbour; the
# assertion fails unless exactly one process equals its left neighbour
ring3() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  _Bool x[3] = {1, 1, 1};
  _Bool n[3];
  int r, i, t = 0;
  for(r = 0; r < 6; r++)
  {
    for(i = 0; i < 3; i++)
    {
      int l = (i + 2) % 3;
      if(x[i] == x[l])
        n[i] = prob_flip(0.7);
      else
        n[i] = x[l];
    }
    for(i = 0; i < 3; i++)
      x[i] = n[i];
  }
  for(i = 0; i < 3; i++)
    if(x[i] == x[(i + 2) % 3])
      t++;
  assert(t == 1);
  return 0;
}
C
}

# A ring of p Boolean processes (p of 3 or 4) over r rounds: a process
# equal to its predecessor takes a fair coin, the others copy their
# predecessor, all at once. From all equal, all stay equal when the p
# coins agree, 2^(1-p) per round, and a ring that is not all equal never
# becomes so again (enumerated over all states), so the assertion fails
# with 4^-r or 8^-r.
ring() {
  local names=(a b c d) body="" all="" eqs="" vars="" next="" i
  for((i = 0; i < $1; i++)); do
    local x=${names[i]} pre=${names[(i + $1 - 1) % $1]}
    body+="    n$x = ($x == $pre) ? prob_flip(0.5) : $pre;"$'\n'
    all+="${all:+ }$x = n$x;"
    eqs+="${eqs:+ + }($x == $pre)"
    vars+="${vars:+, }$x = 0"
    next+="${next:+, }n$x"
  done
  cat <<C
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  _Bool $vars;
  _Bool $next;
  int k;
  for(k = 0; k < $2; k++)
  {
$body    $all
  }
  assert($eqs != $1);
  return 0;
}
C
}

# a choice between two coins beside a global int that nothing assigns
global_x() {
  cat <<C
_Bool prob_flip(double);
int nondet_int(void);
int x;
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
C
}

# the same int, assigned a non-deterministic value first
assigned_x() {
  cat <<C
int nondet_int(void);
int x;
int main(void)
{
  x = nondet_int();
  assert(x != 0);
  return 0;
}
C
}

# y = x == 0 ? 1 : x == 1 ? 2 : ... : 0 of depth n for a nondet x; the
# assertion fails for x == 0
conditionals() {
  printf 'int nondet_int(void);\nint main(void)\n{\n  int x = nondet_int();\n  int y ='
  for ((i = 0; i < $1; i++)); do printf ' x == %d ? %d :' "$i" $((i + 1)); done
  printf ' 0;\n  assert(y != 1);\n  return 0;\n}\n'
}

# n coin flips counted one after the other, then the assertion $2
# (default c != 0)
flips() {
  printf '_Bool prob_flip(double);\nint main(void)\n{\n  int c = 0;\n'
  for ((i = 0; i < $1; i++)); do printf '  if(prob_flip(0.5)) c++;\n'; done
  printf '  assert(%s);\n  return 0;\n}\n' "${2:-c != 0}"
}

# the same with every coin in a variable of its own
declared_flips() {
  printf '_Bool prob_flip(double);\nint main(void)\n{\n  int c = 0;\n'
  for ((i = 0; i < $1; i++)); do printf '  _Bool b%d = prob_flip(0.5);\n  if(b%d) c++;\n' $i $i; done
  printf '  assert(%s);\n  return 0;\n}\n' "${2:-c != 0}"
}

# n declared coins in main's block and n more in a block inside it
nested_flips() {
  printf '_Bool prob_flip(double);\nint main(void)\n{\n  int c = 0;\n'
  for ((i = 0; i < $1; i++)); do printf '  _Bool a%d = prob_flip(0.5);\n  if(a%d) c++;\n' $i $i; done
  printf '  {\n'
  for ((i = 0; i < $1; i++)); do printf '    _Bool b%d = prob_flip(0.5);\n    if(b%d) c++;\n' $i $i; done
  printf '  }\n  assert(c != 0);\n  return 0;\n}\n'
}

# x = nondet_int() and a left-nested chain of n terms: a sum into s with
# assert(s != 1) (x = 2 - n fails it), or an or-chain of x == 7 in the
# assertion (every other x fails it); both fail with probability 1
deep() {
  printf 'int nondet_int(void);\nint x;\nint s;\nint main(void)\n{\n  x = nondet_int();\n'
  if [ "$1" = sum ]; then
    printf '  s = x'
    for ((i = 1; i < $2; i++)); do printf ' + 1'; done
    printf ';\n  assert(s != 1);\n'
  elif [ "$1" = alternating ]; then
    printf '  s = x'
    for ((i = 1; i < $2; i++)); do if ((i % 2)); then printf ' - x'; else printf ' + x'; fi; done
    printf ';\n  assert(s == 0);\n'
  else
    printf '  assert(x == 7'
    for ((i = 1; i < $2; i++)); do printf ' || x == 7'; done
    printf ');\n'
  fi
  printf '  return 0;\n}\n'
}

# a bounded retransmission protocol: n chunks, each sent up to three
# times, a try lost with 1 - 0.85 * 0.9 = 0.235; the protocol fails when
# a chunk's three tries are lost, 1 - (1 - 0.235^3)^n (12 chunks
# 0.145085556, 20 chunks 0.229916607, 32 chunks 0.341644585)
brp() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  int chunk = 0;
  _Bool ok = 1;
  while(chunk < $1 && ok)
  {
    int tries = 0;
    _Bool done = 0;
    while(!done && tries <= 2)
    {
      _Bool msg = prob_flip(0.85);
      if(msg)
      {
        _Bool ack = prob_flip(0.9);
        if(ack)
          done = 1;
      }
      tries++;
    }
    if(done)
      chunk++;
    else
      ok = 0;
  }
  assert(ok);
  return 0;
}
C
}

# Four processes in a ring from 1100, two rounds: a process equal to its
# left neighbour takes a coin (1 with 0.4), the others copy the
# neighbour. No process equals its left neighbour at the end with 78/625
# (round one gives 0a1b; only 0010 and 0111 end alternating, each with
# 0.24). "loop": in arrays with loops over the rounds and the
# processes; "cells": in arrays, unrolled by hand; "bools" and "ints":
# in scalars of those types.
ring4() {
  echo "_Bool prob_flip(double);"
  echo "void assert(int);"
  echo "int main(void)"
  echo "{"
  local i r l x=() n=() t=int
  if [ "$1" = loop ]; then
    echo "  int x[4] = {1, 1, 0, 0}, n[4];"
    echo "  int r, i;"
    echo "  for(r = 0; r < 2; r++)"
    echo "  {"
    echo "    for(i = 0; i < 4; i++)"
    echo "      n[i] = x[i] == x[(i + 3) % 4] ? prob_flip(0.4) : x[(i + 3) % 4];"
    echo "    for(i = 0; i < 4; i++)"
    echo "      x[i] = n[i];"
    echo "  }"
    x=("x[0]" "x[1]" "x[2]" "x[3]")
  else
    if [ "$1" = cells ]; then
      echo "  int x[4] = {1, 1, 0, 0}, n[4];"
      x=("x[0]" "x[1]" "x[2]" "x[3]") n=("n[0]" "n[1]" "n[2]" "n[3]")
    else
      [ "$1" = bools ] && t=_Bool
      echo "  $t x0 = 1, x1 = 1, x2 = 0, x3 = 0, n0, n1, n2, n3;"
      x=(x0 x1 x2 x3) n=(n0 n1 n2 n3)
    fi
    for((r = 0; r < 2; r++)); do
      for((i = 0; i < 4; i++)); do
        l=${x[(i + 3) % 4]}
        echo "  ${n[i]} = ${x[i]} == $l ? prob_flip(0.4) : $l;"
      done
      for((i = 0; i < 4; i++)); do echo "  ${x[i]} = ${n[i]};"; done
    done
  fi
  echo "  assert(${x[0]} == ${x[3]} || ${x[1]} == ${x[0]} || ${x[2]} == ${x[1]} || ${x[3]} == ${x[2]});"
  echo "  return 0;"
  echo "}"
}

# Cell k of four holds k + 1 with 0.3, else 0, summed; the sum is 5 from
# cells {1, 4} or {2, 3}: 2 * 0.3^2 * 0.7^2 = 441/5000. "loop": set and
# summed in loops; "cells": unrolled by hand; "scalars": four ints.
cells4() {
  echo "_Bool prob_flip(double);"
  echo "void assert(int);"
  echo "int main(void)"
  echo "{"
  local k a=()
  if [ "$1" = loop ]; then
    echo "  int a[4], i, s = 0;"
    echo "  for(i = 0; i < 4; i++)"
    echo "    a[i] = prob_flip(0.3) ? i + 1 : 0;"
    echo "  for(i = 0; i < 4; i++)"
    echo "    s += a[i];"
  else
    if [ "$1" = cells ]; then
      echo "  int a[4], s = 0;"
      a=("a[0]" "a[1]" "a[2]" "a[3]")
    else
      echo "  int a0, a1, a2, a3, s = 0;"
      a=(a0 a1 a2 a3)
    fi
    for((k = 0; k < 4; k++)); do echo "  ${a[k]} = prob_flip(0.3) ? $((k + 1)) : 0;"; done
    for((k = 0; k < 4; k++)); do echo "  s += ${a[k]};"; done
  fi
  echo "  assert(s != 5);"
  echo "  return 0;"
  echo "}"
}

# b is a after the first copy (1/2), zero after memset (1/4), and 0 5 6
# after the copy of two cells (1/4): b[1] == 5 && b[2] == 6 with 3/4
memcpy3() {
  cat <<C
#include <string.h>
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  int a[3] = {4, 5, 6}, b[3] = {0, 0, 0};
  if(prob_flip(0.5))
    memcpy(b, a, sizeof a);
  else if(prob_flip(0.5))
    memset(b, 0, sizeof b);
  else
    memcpy(b + 1, a + 1, 2 * sizeof(int));
  assert(b[1] != 5 || b[2] != 6);
  return 0;
}
C
}

# N nodes (N = 4 or 5), each marked by a fair coin, walked and counted:
# three or more marks fail, 5/16 of four coins, 16/32 = 1/2 of five.
# "heap": appended in a loop of mallocs through a tail pointer; "insert":
# put at the head of the list in a loop of mallocs; "named": structs on
# the stack, linked by name.
nodes() {
  local n=$1 i
  echo "#include <stdlib.h>"
  echo "_Bool prob_flip(double);"
  echo "void assert(int);"
  echo "struct node { int mark; struct node *next; };"
  echo "int main(void)"
  echo "{"
  echo "  int i, k = 0;"
  echo "  struct node *p;"
  if [ "$2" = heap ]; then
    echo "  struct node *head = malloc(sizeof(struct node)), *tail = head;"
    echo "  head->mark = prob_flip(0.5);"
    echo "  for(i = 1; i < $n; i++)"
    echo "  {"
    echo "    tail->next = malloc(sizeof(struct node));"
    echo "    tail = tail->next;"
    echo "    tail->mark = prob_flip(0.5);"
    echo "  }"
    echo "  tail->next = 0;"
    echo "  for(p = head; p; p = p->next)"
  elif [ "$2" = insert ]; then
    echo "  struct node *head = 0;"
    echo "  for(i = 0; i < $n; i++)"
    echo "  {"
    echo "    struct node *m = malloc(sizeof(struct node));"
    echo "    m->mark = prob_flip(0.5);"
    echo "    m->next = head;"
    echo "    head = m;"
    echo "  }"
    echo "  for(p = head; p; p = p->next)"
  else
    echo -n "  struct node n0"
    for((i = 1; i < n; i++)); do echo -n ", n$i"; done
    echo ";"
    for((i = 0; i + 1 < n; i++)); do echo "  n$i.next = &n$((i + 1));"; done
    echo "  n$((n - 1)).next = 0;"
    for((i = 0; i < n; i++)); do echo "  n$i.mark = prob_flip(0.5);"; done
    echo "  for(p = &n0; p; p = p->next)"
  fi
  echo "    k += p->mark;"
  echo "  assert(k < 3);"
  echo "  return 0;"
  echo "}"
}
nodes4() { nodes 4 "$1"; }
nodes5() { nodes 5 "$1"; }

# six cells of ones, the first n zeroed, n = 2 plus four fair coins (2 to
# 6), then summed: the sum is 2 when n is 4, 6/16 = 3/8
zero_sum() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  int a[6] = {1, 1, 1, 1, 1, 1};
  int i, s = 0;
  int n = 2 + prob_flip(0.5) + prob_flip(0.5) + prob_flip(0.5) + prob_flip(0.5);
  for(i = 0; i < n; i++)
    a[i] = 0;
  for(i = 0; i < 6; i++)
    s += a[i];
  assert(s != 2);
  return 0;
}
C
}

# Rounds of a synchronous election of $1 processes: each round every
# process still in draws an id 2 * prob_flip(0.5) + prob_flip(0.5), and
# those with the largest id stay in. $2 is "all" (loops over all
# processes, those out marked in active[]) or "count" (loops to the number
# n still in, the survivors in the first n cells); $3 is "rounds" (a
# unit_cost() a round until one is left) or "after2" (assert(n == 1)
# after at most two rounds); $4 is "coins" or "env" (the environment
# chooses process 0's id in each round, before the coins).
election() {
  local draw="2 * prob_flip(0.5) + prob_flip(0.5)" id head bound=$1 in="active[i] && " out
  local drawn="if(active[i]) "
  id="id[i] = $draw;"
  [ "$4" = coins ] ||
    id="if(i == 0) { id[0] = nondet_int(); __ZANDRIC_assume(id[0] >= 0 && id[0] <= 3); } else $id"
  head="while(n > 1)"
  [ "$3" = rounds ] || head="for(r = 0; r < 2 && n > 1; r++)"
  out="else
        active[i] = 0;"
  [ "$2" = all ] || { bound=n; in=; out=; drawn=; }
  cat <<C
_Bool prob_flip(double);
int nondet_int(void);
void unit_cost(void);
void assert(int);
int main(void)
{
  int id[$1], active[$1], i, r, k, max, n = $1;
  for(i = 0; i < $1; i++)
    active[i] = 1;
  $head
  {
    unit_cost();
    for(i = 0; i < $bound; i++)
      ${drawn}{ $id }
    max = -1;
    for(i = 0; i < $bound; i++)
      if(${in}id[i] > max)
        max = id[i];
    k = 0;
    for(i = 0; i < $bound; i++)
      if(${in}id[i] == max)
        k++;
      $out
    n = k;
  }
  assert(n == 1);
  return 0;
}
C
}

# b.y is 2 after the copy (1/2) and a.x still 1 without the fill (1/2)
struct_copy() {
  cat <<C
#include <string.h>
_Bool prob_flip(double);
void assert(int);
struct pt { int x; int y; };
int main(void)
{
  struct pt a = {1, 2}, b = {0, 0};
  if(prob_flip(0.5))
    memcpy(&b, &a, sizeof a);
  if(prob_flip(0.5))
    memset(&a, 0, sizeof a);
  assert(b.y + a.x != 3);
  return 0;
}
C
}

# up: 1 1 2 3, down: 2 3 4 4, then a[0] is -1 with 1/4; a[0] + a[1] is 2
# for up without the fill (3/8) and down with it (1/8)
memmove4() {
  cat <<C
#include <string.h>
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  int a[4] = {1, 2, 3, 4};
  if(prob_flip(0.5))
    memmove(a + 1, a, 3 * sizeof(int));
  else
    memmove(a, a + 1, 3 * sizeof(int));
  if(prob_flip(0.25))
    memset(a, 255, sizeof(int));
  assert(a[0] + a[1] != 2);
  return 0;
}
C
}

# the second branch (1/2) makes n 6 and buf[0] 'h', which a coin keeps
string_literals() {
  cat <<C
#include <string.h>
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  char buf[8];
  int n;
  if(prob_flip(0.5))
  {
    strcpy(buf, "abc");
    n = strlen("abc");
  }
  else
  {
    strncpy(buf, "hello", 8);
    n = strlen("hello") + (strcmp("abc", "abd") < 0);
  }
  if(prob_flip(0.5))
    buf[0] = 'x';
  assert(!(n == 6 && buf[0] == 'h' && buf[7] == 0));
  return 0;
}
C
}

# process i + 1 is up with 0.6; the largest id up is 2 with 0.6 * 0.4
procs3() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
struct proc { int id; _Bool up; };
int main(void)
{
  struct proc p[3];
  int i, best = 0;
  for(i = 0; i < 3; i++)
  {
    p[i].id = i + 1;
    p[i].up = prob_flip(0.6);
  }
  for(i = 0; i < 3; i++)
    if(p[i].up && p[i].id > best)
      best = p[i].id;
  assert(best != 2);
  return 0;
}
C
}

# from 10000, each cell the xor of its two neighbours, flipped with 0.1,
# two rounds; two cells set at the end with 715041/1250000 (enumerated over
# exact fractions)
automaton5() {
  cat <<C
_Bool prob_flip(double);
void assert(int);
int main(void)
{
  int c[5] = {1, 0, 0, 0, 0}, d[5];
  int r, i, s = 0;
  for(r = 0; r < 2; r++)
  {
    for(i = 0; i < 5; i++)
    {
      d[i] = c[(i + 4) % 5] ^ c[(i + 1) % 5];
      if(prob_flip(0.1))
        d[i] = !d[i];
    }
    for(i = 0; i < 5; i++)
      c[i] = d[i];
  }
  for(i = 0; i < 5; i++)
    s += c[i];
  assert(s != 2);
  return 0;
}
C
}

programs=()
for source in "$root"/examples/*.c; do
  name=$(basename "$source" .c)
  cp "$source" "$work/$name.c"
  programs+=("$name")
done
nondet_less > "$work/nondet_less.c"
two_dice > "$work/two_dice.c"
table_walk > "$work/table_walk.c"
struct_pointers > "$work/struct_pointers.c"
stay_walk > "$work/stay_walk.c"
zeroed_array > "$work/zeroed_array.c"
prob_byte > "$work/prob_byte.c"
heap_sum > "$work/heap_sum.c"
heap_list > "$work/heap_list.c"
heap_cells > "$work/heap_cells.c"
env_link > "$work/env_link.c"
programs+=(nondet_less two_dice table_walk struct_pointers stay_walk zeroed_array prob_byte heap_sum heap_list
  heap_cells env_link)
for ns in "2 sum" "3 sum" "3 count"; do
  name="stack_${ns#* }${ns% *}"
  stack_list $ns > "$work/$name.c"
  programs+=("$name")
done
for n in 12 20 32; do
  brp "$n" > "$work/brp$n.c"
  programs+=("brp$n")
done
for pr in "3 2" "3 3" "4 3"; do
  name="ring${pr/ /_}"
  ring $pr > "$work/$name.c"
  programs+=("$name")
done
for n in "${sizes[@]}"; do
  retry "$n" > "$work/retry$n.c"
  walk "$n" > "$work/walk$n.c"
  programs+=("retry$n" "walk$n")
done

field() { sed -n "s/^\[end\] $1: //p" "$2" | head -1; }
# the sum of a timer of both bounds
both_bounds() {
  awk -v a="$(field "total_mtbdd_lb_$1_time" "$2")" -v b="$(field "total_mtbdd_ub_$1_time" "$2")" \
    'BEGIN { if (a != "" && b != "") print a + b }'
}
# the value iterations of both bounds, summed over the passes
value_iterations() {
  sed -n 's/.*mtbdd_[lu]b_value_iteration_iterations: \([0-9]*\)$/\1/p' "$1" |
    awk '{ s += $1 } END { print s + 0 }'
}

for name in "${programs[@]}"; do
  "$marlcc" "$work/$name.c" -o "$work/$name.gb"
done

table 1 && echo "| program | engine | bound | loop s | abstraction s | model checking s | refining s | iterations | predicates | value iterations | value iteration s | precomputation s | peak MB |"
table 1 && echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for name in "${programs[@]}"; do
  table 1 || break
  options=()
  [ "$name" = cost ] && options=(--cost --add-end-states)
  [ "$name" = env_link ] && options=(-R normal -b min)
  for engine in sat mtbdd; do
    out="$work/$name.$engine.out"
    status=0
    /usr/bin/time -f "%M" -o "$work/mem" timeout "$limit" "$velmira" -A "$engine" "${options[@]}" \
      "$work/$name.gb" > "$out" 2>&1 < /dev/null || status=$?
    bound=$(field maximum_bound "$out")
    [ -n "$bound" ] || bound=$(field minimum_bound "$out" | sed 's/^./min: &/')
    [ -n "$bound" ] || bound="exit $status"
    [ "$status" -ne 124 ] || bound="timeout ($limit s)"
    memory=$(( $(tail -1 "$work/mem") / 1024 ))
    echo "| $name | $engine | $bound | $(field total_velmira_time "$out") |" \
      "$(field total_velmira_abstraction_time "$out") | $(field total_velmira_modelchecking_time "$out") |" \
      "$(field total_velmira_refining_time "$out") | $(field velmira_cegar_iterations "$out") |" \
      "$(field velmira_predicates "$out") | $(value_iterations "$out") |" \
      "$(both_bounds value_iteration "$out") | $(both_bounds precomputation "$out") | $memory |"
  done
done

# one velmira run: its bound (or how it ended), loop and construction
# seconds and peak memory, as table cells; run name.gb [options]
run() {
  local name=$1 out="$work/$1.out" status=0
  shift
  /usr/bin/time -f "%M" -o "$work/mem" timeout "$limit" "$velmira" -v 8 "$@" "$work/$name.gb" \
    > "$out" 2>&1 < /dev/null || status=$?
  bound=$(field maximum_bound "$out")
  [ -n "$bound" ] || bound="exit $status"
  [ "$status" -ne 124 ] || bound="timeout ($limit s)"
  echo "$bound | $(field total_velmira_time "$out") | $(field total_mtbdd_construction_time "$out") |" \
    "$(( $(tail -1 "$work/mem") / 1024 ))"
}
predicates() {
  seq 0 $(($2 - 1)) | sed 's/^/x == /' > "$work/x$2.txt"
  echo "| $1 | $2 | $(run "$1" --predicates "$work/x$2.txt") |"
}
if table 2; then
  echo
  echo "| program | predicates x == i | bound | loop s | game construction s | peak MB |"
  echo "|---|---|---|---|---|---|"
  global_x > "$work/global_x.c"
  "$marlcc" "$work/global_x.c" -o "$work/global_x.gb"
  assigned_x > "$work/assigned_x.c"
  "$marlcc" "$work/assigned_x.c" -o "$work/assigned_x.gb"
  for n in ${VELMIRA_BENCH_PREDICATES:-250 500 1000}; do
    predicates global_x "$n"
  done
  for n in ${VELMIRA_BENCH_ASSIGNED_PREDICATES:-30 60 100}; do
    predicates assigned_x "$n"
  done
fi

if table 4; then
  echo
  echo "| conditionals | bound | loop s | game construction s | peak MB |"
  echo "|---|---|---|---|---|"
  for n in ${VELMIRA_BENCH_CONDITIONALS:-300 600 2496}; do
    conditionals "$n" > "$work/cond$n.c"
    "$marlcc" "$work/cond$n.c" -o "$work/cond$n.gb"
    echo "| $n | $(run "cond$n") |"
  done
fi

if table 5; then
  echo
  echo "| marlcc | N | user s | peak MB | binary KB |"
  echo "|---|---|---|---|---|"
  for shape in flips declared_flips nested_flips; do
    sizes=${VELMIRA_BENCH_FLIPS:-500 1000 2000}
    [ "$shape" != declared_flips ] || sizes=${VELMIRA_BENCH_DECLARED:-500 1000 2000 10000}
    [ "$shape" != nested_flips ] || sizes=${VELMIRA_BENCH_NESTED:-1000 2000 4000}
    for n in $sizes; do
      "$shape" "$n" > "$work/$shape$n.c"
      status=0
      /usr/bin/time -f "%U %M" -o "$work/mem" timeout "$limit" "$marlcc" "$work/$shape$n.c" \
        -o "$work/$shape$n.gb" > /dev/null 2>&1 || status=$?
      read -r seconds kb < <(tail -1 "$work/mem")
      [ "$status" -eq 0 ] || seconds="exit $status"
      [ "$status" -ne 124 ] || seconds="timeout ($limit s)"
      size=$(( $(wc -c < "$work/$shape$n.gb" 2> /dev/null || echo 0) / 1024 ))
      echo "| $shape | $n | $seconds | $((kb / 1024)) | $size |"
    done
  done
  largest=$(echo ${VELMIRA_BENCH_FLIPS:-500 1000 2000} | tr ' ' '\n' | sort -n | tail -1)
  flips "$largest" '!prob_flip(0.25)' > "$work/flips_last.c"
  "$marlcc" "$work/flips_last.c" -o "$work/flips_last.gb"
  echo
  echo "| velmira | flips | bound | loop s | game construction s | peak MB |"
  echo "|---|---|---|---|---|---|"
  echo "| flips, then assert(!prob_flip(0.25)) | $largest | $(run flips_last) |"
  echo
  echo "| velmira, declared coins | N | bound | preprocessing s | user s | peak MB |"
  echo "|---|---|---|---|---|---|"
  for n in ${VELMIRA_BENCH_DECLARED_RUNS:-1000 2000 4000}; do
    # the coins without the counter: the assertion reads two of them
    declared_flips "$n" "!(b0 && b$((n - 1)))" | grep -v 'c++' > "$work/declared_run$n.c"
    "$marlcc" "$work/declared_run$n.c" -o "$work/declared_run$n.gb"
    status=0
    /usr/bin/time -f "%U %M" -o "$work/mem" timeout "$limit" "$velmira" -v 8 \
      "$work/declared_run$n.gb" > "$work/declared_run$n.out" 2>&1 < /dev/null || status=$?
    read -r seconds kb < <(tail -1 "$work/mem")
    bound=$(field maximum_bound "$work/declared_run$n.out")
    [ -n "$bound" ] || bound="exit $status"
    [ "$status" -ne 124 ] || bound="timeout ($limit s)"
    echo "| declared | $n | $bound |" \
      "$(field total_preprocessing_time "$work/declared_run$n.out") | $seconds | $((kb / 1024)) |"
  done
fi

if table 6; then
  echo
  echo "| velmira, deep input | terms | bound | preprocessing s | user s | peak MB |"
  echo "|---|---|---|---|---|---|"
  deep_row() {
    local name="deep_$1$2"
    deep "$1" "$2" > "$work/$name.c"
    "$marlcc" "$work/$name.c" -o "$work/$name.gb"
    status=0
    /usr/bin/time -f "%U %M" -o "$work/mem" timeout "$limit" "$velmira" -v 8 "$work/$name.gb" \
      > "$work/$name.out" 2>&1 < /dev/null || status=$?
    read -r seconds kb < <(tail -1 "$work/mem")
    bound=$(field maximum_bound "$work/$name.out")
    [ -n "$bound" ] || bound="exit $status"
    [ "$status" -ne 124 ] || bound="timeout ($limit s)"
    echo "| $1 | $2 | $bound | $(field total_preprocessing_time "$work/$name.out") |" \
      "$seconds | $((kb / 1024)) |"
  }
  for n in ${VELMIRA_BENCH_DEEP:-50000 100000}; do
    for shape in sum or; do
      deep_row "$shape" "$n"
    done
  done
  for n in ${VELMIRA_BENCH_ALTERNATING:-2000}; do
    deep_row alternating "$n"
  done
fi

if table 7; then
  echo
  echo "| arrays, loops and lists | bound | loop s | iterations | predicates | peak MB |"
  echo "|---|---|---|---|---|---|"
  for shape in "ring4 loop" "ring4 cells" "ring4 bools" "ring4 ints" "cells4 loop" "cells4 cells" \
    "cells4 scalars" "memcpy3" "nodes4 heap" "nodes4 named" "nodes4 insert" "nodes5 heap" "nodes5 named" \
    "zero_sum" "struct_copy" "memmove4" "string_literals" "procs3" "automaton5"; do
    name=${shape/ /_}
    $shape > "$work/$name.c"
    "$marlcc" "$work/$name.c" -o "$work/$name.gb"
    out="$work/$name.out"
    status=0
    /usr/bin/time -f "%M" -o "$work/mem" timeout "$limit" "$velmira" "$work/$name.gb" > "$out" 2>&1 \
      < /dev/null || status=$?
    bound=$(field maximum_bound "$out")
    [ -n "$bound" ] || bound="exit $status"
    [ "$status" -ne 124 ] || bound="timeout ($limit s)"
    echo "| $name | $bound | $(field total_velmira_time "$out") |" \
      "$(field velmira_cegar_iterations "$out") | $(field velmira_predicates "$out") |" \
      "$(( $(tail -1 "$work/mem") / 1024 )) |"
  done
  for processes in ${VELMIRA_BENCH_ELECTIONS:-2 3 4}; do
    for loops in all count; do
      for run in "rounds coins max" "after2 coins max" "rounds env max" "rounds env min" \
        "after2 env max" "after2 env min"; do
        read -r goal who bound <<< "$run"
        name=election${processes}_${loops}_${goal}_$who
        election "$processes" "$loops" "$goal" "$who" > "$work/$name.c"
        "$marlcc" "$work/$name.c" -o "$work/$name.gb"
        options=(-b "$bound")
        [ "$goal" = after2 ] || options=(--cost --add-end-states -b "$bound")
        out="$work/$name.$bound.out"
        status=0
        /usr/bin/time -f "%M" -o "$work/mem" timeout "$limit" "$velmira" "${options[@]}" \
          "$work/$name.gb" > "$out" 2>&1 < /dev/null || status=$?
        result=$(field "${bound}imum_bound" "$out")
        [ -n "$result" ] || result="exit $status"
        [ "$status" -ne 124 ] || result="timeout ($limit s)"
        echo "| $name | $bound: $result | $(field total_velmira_time "$out") |" \
          "$(field velmira_cegar_iterations "$out") | $(field velmira_predicates "$out") |" \
          "$(( $(tail -1 "$work/mem") / 1024 )) |"
      done
    done
  done
fi

table 3 || exit 0
echo
echo "| program | bound | loop s | abstraction s | game construction s | precomputation s | value iteration s | strategies s | refining s | iterations | value iterations | CPU s |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
last=${sizes[${#sizes[@]} - 1]}
for n in "${sizes[@]}"; do [ "$n" -gt 32 ] || last=$n; done
nondet_walk > "$work/nondet_walk.c"
ring3 > "$work/ring3.c"
for name in nondet_walk "walk$last" "retry$last" ring3; do
  "$marlcc" "$work/$name.c" -o "$work/$name.gb"
  for bound in max min; do
    out="$work/$name.$bound.solving.out"
    status=0
    /usr/bin/time -f "%U %S" -o "$work/cpu" timeout "$limit" "$velmira" -v 8 -b "$bound" \
      "$work/$name.gb" > "$out" 2>&1 < /dev/null || status=$?
    result=$(field "${bound}imum_bound" "$out")
    [ -n "$result" ] || result="exit $status"
    [ "$status" -ne 124 ] || result="timeout ($limit s)"
    construction=$(awk -v a="$(field total_mtbdd_construction_time "$out")" \
      -v b="$(field total_mtbdd_reachability_time "$out")" 'BEGIN { if (a != "") print a + b }')
    echo "| $name | $bound: $result | $(field total_velmira_time "$out") |" \
      "$(field total_velmira_abstraction_time "$out") | $construction |" \
      "$(both_bounds precomputation "$out") | $(both_bounds value_iteration "$out") |" \
      "$(both_bounds strategy_generation "$out") | $(field total_velmira_refining_time "$out") |" \
      "$(field velmira_cegar_iterations "$out") | $(value_iterations "$out") |" \
      "$(tail -1 "$work/cpu" | awk '{ print $1 + $2 }') |"
  done
done
