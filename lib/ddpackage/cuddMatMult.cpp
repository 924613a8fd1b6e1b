/* Matrix multiplication over summation variables. */
#include <limits.h>

#include "cuddInt.h"

// Multiplies two matrices or vectors held as decision diagrams and sums the product over chosen
// variables in one recursion, so the full product is never built. The entry points count the
// summed variables per level in an array the manager owns, which each call rewrites, and build a
// cube of them as cache key. The recursion then splits both operands on their top level and scales
// by two for each summed level neither depends on. Results come back unreferenced, so callers must
// reference them; NULL means failure.
DdNode *cuddAddTimesConst(DdManager *dd, DdNode *f, CUDD_VALUE_TYPE c) {
  cuddRef(f);
  DdNode *factor = cuddUniqueConst(dd, c);
  if (!factor) {
    Cudd_RecursiveDeref(dd, f);
    return NULL;
  }
  cuddRef(factor);
  return cuddApplyFromRefs(dd, Cudd_addTimes, f, factor);
}

/* res (unreferenced) times 2^k. */
static DdNode *scaleByPowerOfTwo(DdManager *dd, DdNode *res, int k) {
  // Also lets the common case of no skipped summed level pass without an apply; k = 3 would
  // multiply by 8.
  if (k <= 0 || res == dd->zero) return res;
  return cuddAddTimesConst(dd, res, ldexp(1.0, k));
}

/* Number of summed variables at levels < l. */
static inline int summedAbove(const DdMMSums *sums, int l) { return l < sums->len ? sums->prefix[l] : sums->total; }

DdNode *addMMRecur(DdManager *dd, DdNode *A, DdNode *B, int topP, const DdMMSums *sums, DdNode *key) {
  DdNode *zero = dd->zero;
  if (A == zero || B == zero) return zero;
  // The product commutes, so ordering the operands by address lets A*B and B*A share one cache
  // entry.
  if (A > B) {
    DdNode *t = A;
    A = B;
    B = t;
  }
  cuddCachePrefetch(dd, (ptruint)addMMRecur, A, B, key);
  if (cuddIsConstant(A) && cuddIsConstant(B)) {
    /* Each summation variable below the caller's level doubles the block. */
    int k = sums->total - summedAbove(sums, topP + 1);
    double value = cuddV(A) * cuddV(B);
    for (int i = 0; i < k && value != 0.0; i++) value *= 2.0;
    return cuddUniqueConst(dd, value);
  }
  int topA = cuddI(dd, A->index), topB = cuddI(dd, B->index);
  int topV = topA < topB ? topA : topB;
  // Counts summed levels strictly between topP and topV. With levels 0, 1 and 3 summed, topP = -1
  // and topV = 2 give 2 - 0 = 2, hence a factor of 4.
  int between = summedAbove(sums, topV) - summedAbove(sums, topP + 1);

  DdNode *res = cuddCacheLookup(dd, (ptruint)addMMRecur, A, B, key);
  if (res) return scaleByPowerOfTwo(dd, res, between);

  DdNode *Av = A, *Anv = A, *Bv = B, *Bnv = B;
  if (topA == topV) Av = cuddT(A), Anv = cuddE(A);
  if (topB == topV) Bv = cuddT(B), Bnv = cuddE(B);
  DdNode *T = addMMRecur(dd, Av, Bv, topV, sums, key);
  if (!T) return NULL;
  cuddRef(T);
  DdNode *E = addMMRecur(dd, Anv, Bnv, topV, sums, key);
  if (!E) {
    Cudd_RecursiveDeref(dd, T);
    return NULL;
  }
  cuddRef(E);
  /* A summed variable adds its cofactors; any other keeps its node. */
  if (summedAbove(sums, topV + 1) != summedAbove(sums, topV))
    res = cuddApplyFromRefs(dd, Cudd_addPlus, T, E);
  else
    res = cuddNodeFromRefs(dd, dd->invperm[topV], T, E);
  if (!res) return NULL;
  // Cached before scaling: the entry depends only on A, B and the key, while the factor depends on
  // the caller's topP.
  cuddCacheInsert(dd, (ptruint)addMMRecur, A, B, key, res);
  return scaleByPowerOfTwo(dd, res, between);
}

DdNode *cuddAddMatrixMultiplyUpTo(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz, int limit) {
  /* The prefix counts are needed up to the deepest summed level only; the
   * manager keeps the array between calls. */
  int last = -1;
  for (int i = 0; i < nz; i++)
    if ((int)z[i]->index <= limit && cuddI(dd, z[i]->index) > last) last = cuddI(dd, z[i]->index);
  DdMMSums sums;
  sums.len = last + 2;
  if (sums.len > dd->mmPrefixCap) {
    int cap = dd->mmPrefixCap ? dd->mmPrefixCap : 64;
    while (cap < sums.len) cap *= 2;
    size_t extra = (size_t)(cap - dd->mmPrefixCap) * sizeof(int);
    // The budget is charged only after the reallocation succeeds, so a failure leaves the old
    // array and its accounting intact.
    int *p = dd->memused + extra <= dd->maxmemHard ? REALLOC(int, dd->mmPrefix, cap) : NULL;
    if (!p) {
      dd->errorCode = CUDD_MEMORY_OUT;
      return NULL;
    }
    dd->memused += extra;
    dd->mmPrefix = p;
    dd->mmPrefixCap = cap;
  }
  int *prefix = dd->mmPrefix;
  sums.prefix = prefix;
  /* Mark the summed levels in prefix[level + 1]. */
  for (int l = 0; l < sums.len; l++) prefix[l] = 0;
  // Assigning 1 instead of incrementing makes a variable listed twice in z count once.
  for (int i = 0; i < nz; i++)
    if ((int)z[i]->index <= limit) prefix[cuddI(dd, z[i]->index) + 1] = 1;

  /* The cache key: the cube of the summed variables, built from the deepest
   * one up while the marks are still single. */
  DdNode *key = dd->one;
  cuddRef(key);
  for (int l = last; l >= 0; l--) {
    if (prefix[l + 1] && !cuddCubeExtend(dd, &key, dd->invperm[l], 1)) return NULL;
  }
  // Turns marks into running counts: summed levels 0 and 2 give 0,1,0,1, which becomes 0,1,1,2.
  for (int l = 0; l + 1 < sums.len; l++) prefix[l + 1] += prefix[l];
  sums.total = sums.len > 0 ? prefix[sums.len - 1] : 0;

  DdNode *res;
  do {
    dd->reordered = 0;
    res = addMMRecur(dd, A, B, -1, &sums, key);
  } while (dd->reordered == 1);
  // Holds the result while the key is released, since the two may share nodes.
  if (res) cuddRef(res);
  Cudd_RecursiveDeref(dd, key);
  if (res) cuddDeref(res);
  return res;
}

DdNode *Cudd_addMatrixMultiply(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz) {
  return cuddAddMatrixMultiplyUpTo(dd, A, B, z, nz, INT_MAX);
}

// Reaches the sum in two steps, building the whole product first and then abstracting the cube of
// z from it.
DdNode *Cudd_addTimesPlus(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz) {
  DdNode *w = Cudd_addApply(dd, Cudd_addTimes, A, B);
  if (!w) return NULL;
  cuddRef(w);
  DdNode *cube = Cudd_addComputeCube(dd, z, NULL, nz);
  if (!cube) {
    Cudd_RecursiveDeref(dd, w);
    return NULL;
  }
  cuddRef(cube);
  DdNode *res = Cudd_addExistAbstract(dd, w, cube);
  if (res) cuddRef(res);
  Cudd_RecursiveDeref(dd, w);
  Cudd_RecursiveDeref(dd, cube);
  if (res) cuddDeref(res);
  return res;
}
