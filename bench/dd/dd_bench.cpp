// Symbolic value iteration on generated games, written against the package's
// public interface only: a matrix-vector product per step, the maximum over
// player 1's choice bits and the minimum over player 2's, and a sup-norm
// convergence test.  Reports time per step and the peak node count.
#include <benchmark/benchmark.h>

#include <stdint.h>

#include <vector>

#include "cudd.h"

namespace
{

struct Game
{
  DdManager *dd = nullptr;
  int rows = 0, choices = 0;
  std::vector<DdNode *> ch, r, c; // projection nodes, referenced
  DdNode *trans = nullptr;        // T(ch, r, c)
  DdNode *targetR = nullptr;      // target over row variables
  DdNode *v = nullptr;            // current values over column variables
};

DdNode *take(DdNode *n)
{
  if(!n)
    abort(); // the benchmark has no memory limit to speak of
  Cudd_Ref(n);
  return n;
}

// Replaces *acc with op(*acc, x), releasing the old value.
void applyInto(DdManager *dd, DD_AOP op, DdNode **acc, DdNode *x)
{
  DdNode *r = take(Cudd_addApply(dd, op, *acc, x));
  Cudd_RecursiveDeref(dd, *acc);
  *acc = r;
}

uint32_t mix(uint32_t x)
{
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// The factor of bit i: c_i is a random function of r_i, a distant row bit
// r_{i+span} (wrapping round, which makes the diagram wide) and one choice
// bit.  Every fourth bit is noisy: it takes that value with a probability
// drawn from `spread` distinct values, and the other one otherwise.
DdNode *bitFactor(Game &g, int i, int span, int spread, uint32_t seed)
{
  DdManager *dd = g.dd;
  static const double probs[] = {0.5, 0.25, 0.75, 0.125, 0.875, 0.375, 0.625, 0.9};
  DdNode *f = take(Cudd_ReadZero(dd));
  int far = (i + span) % g.rows;
  DdNode *chv = g.ch[(size_t)(i % g.choices)];
  for(int combo = 0; combo < 8; combo++)
  {
    uint32_t h = mix(seed * 131u + (uint32_t)i * 8u + (uint32_t)combo);
    bool value = (h & 1) != 0;
    double p = 1.0;
    if(i % 4 == 0)
      p = probs[(h >> 8) % (uint32_t)spread];
    double p1 = value ? p : 1.0 - p;
    DdNode *lits[3] = {g.r[(size_t)i], g.r[(size_t)far], chv};
    int phase[3] = {combo & 1, (combo >> 1) & 1, (combo >> 2) & 1};
    DdNode *cube = take(Cudd_addComputeCube(dd, lits, phase, 3));
    DdNode *pc = take(Cudd_addConst(dd, p1)), *qc = take(Cudd_addConst(dd, 1.0 - p1));
    DdNode *dist = take(Cudd_addIte(dd, g.c[(size_t)i], pc, qc));
    DdNode *term = take(Cudd_addApply(dd, Cudd_addTimes, cube, dist));
    applyInto(dd, Cudd_addPlus, &f, term);
    for(DdNode *n : {cube, pc, qc, dist, term})
      Cudd_RecursiveDeref(dd, n);
  }
  return f;
}

void buildGame(Game &g, int rows, int choices, int span, int spread)
{
  g.dd = Cudd_Init(0, 0, CUDD_UNIQUE_SLOTS, CUDD_CACHE_SLOTS, 0);
  Cudd_SetEpsilon(g.dd, 1e-15);
  g.rows = rows;
  g.choices = choices;
  DdManager *dd = g.dd;
  for(int j = 0; j < choices; j++)
    g.ch.push_back(take(Cudd_addIthVar(dd, j)));
  for(int i = 0; i < rows; i++)
  {
    g.r.push_back(take(Cudd_addIthVar(dd, choices + 2 * i)));
    g.c.push_back(take(Cudd_addIthVar(dd, choices + 2 * i + 1)));
  }
  g.trans = take(Cudd_ReadOne(dd));
  for(int i = rows - 1; i >= 0; i--)
  {
    DdNode *f = bitFactor(g, i, span, spread, 7u);
    applyInto(dd, Cudd_addTimes, &g.trans, f);
    Cudd_RecursiveDeref(dd, f);
  }
  // Target: two noisy bits that player 1's first choice bit steers are set.
  int second = 4 * choices / (choices % 2 == 0 ? 2 : 1);
  g.targetR = take(Cudd_ReadOne(dd));
  for(int i : {0, second})
    if(i < rows)
      applyInto(dd, Cudd_addTimes, &g.targetR, g.r[(size_t)i]);
  g.v = take(Cudd_addSwapVariables(dd, g.targetR, g.r.data(), g.c.data(), rows));
}

void freeGame(Game &g)
{
  DdManager *dd = g.dd;
  for(DdNode *n : {g.trans, g.targetR, g.v})
    Cudd_RecursiveDeref(dd, n);
  for(auto *vec : {&g.ch, &g.r, &g.c})
    for(DdNode *n : *vec)
      Cudd_RecursiveDeref(dd, n);
  Cudd_Quit(dd);
}

// Max (or min) over one choice variable through its two cofactors.
void optimiseOver(DdManager *dd, DdNode **f, DdNode *x, bool maximise)
{
  DdNode *nx = take(Cudd_addCmpl(dd, x));
  DdNode *hi = take(Cudd_addRestrict(dd, *f, x));
  DdNode *lo = take(Cudd_addRestrict(dd, *f, nx));
  DdNode *r = take(Cudd_addApply(dd, maximise ? Cudd_addMaximum : Cudd_addMinimum, hi, lo));
  for(DdNode *n : {nx, hi, lo, *f})
    Cudd_RecursiveDeref(dd, n);
  *f = r;
}

// One step of value iteration; returns whether the values converged.
bool step(Game &g)
{
  DdManager *dd = g.dd;
  DdNode *p = take(Cudd_addMatrixMultiply(dd, g.trans, g.v, g.c.data(), g.rows));
  // Player 2 (the second half of the choice bits) minimises inside,
  // player 1 maximises outside.
  for(int j = g.choices - 1; j >= 0; j--)
    optimiseOver(dd, &p, g.ch[(size_t)j], j < g.choices / 2);
  DdNode *withTarget = take(Cudd_addIte(dd, g.targetR, Cudd_ReadOne(dd), p));
  Cudd_RecursiveDeref(dd, p);
  DdNode *next = take(Cudd_addSwapVariables(dd, withTarget, g.r.data(), g.c.data(), g.rows));
  Cudd_RecursiveDeref(dd, withTarget);
  bool done = Cudd_EqualSupNorm(dd, g.v, next, 1e-6, 0) != 0;
  Cudd_RecursiveDeref(dd, g.v);
  g.v = next;
  return done;
}

void BM_ValueIteration(benchmark::State &state)
{
  Game g;
  buildGame(g, (int)state.range(0), (int)state.range(1), (int)state.range(2), (int)state.range(3));
  double transNodes = Cudd_DagSize(g.trans);
  int converged = -1, steps = 0;
  for(auto _ : state)
  {
    if(step(g) && converged < 0)
      converged = steps;
    steps++;
  }
  state.counters["trans_nodes"] = transNodes;
  state.counters["vector_nodes"] = Cudd_DagSize(g.v);
  state.counters["peak_nodes"] = (double)Cudd_ReadPeakNodeCount(g.dd);
  state.counters["converged_at"] = converged;
  state.counters["cache_hit_rate"] = Cudd_ReadCacheHits(g.dd) / Cudd_ReadCacheLookUps(g.dd);
  state.counters["gcs"] = Cudd_ReadGarbageCollections(g.dd);
  freeGame(g);
}

} // namespace

// rows, choice bits, span of the distant dependency, distinct
// probabilities; 100 steps each.
BENCHMARK(BM_ValueIteration)
  ->Args({20, 2, 5, 4})
  ->Args({20, 4, 4, 4})
  ->Args({22, 3, 4, 4})
  ->Args({24, 2, 4, 5})
  ->Iterations(100)
  ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
