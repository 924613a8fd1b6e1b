/* Matrix multiplication over summation variables. */
#include <limits.h>

#include "cuddInt.h"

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
  if (k <= 0 || res == dd->zero) return res;
  return cuddAddTimesConst(dd, res, ldexp(1.0, k));
}

DdNode *addMMRecur(DdManager *dd, DdNode *A, DdNode *B, int topP, const int *prefix, DdNode *key) {
  DdNode *zero = dd->zero;
  if (A == zero || B == zero) return zero;
  if (A > B) {
    DdNode *t = A;
    A = B;
    B = t;
  }
  cuddCachePrefetch(dd, (ptruint)addMMRecur, A, B, key);
  if (cuddIsConstant(A) && cuddIsConstant(B)) {
    /* Each summation variable below the caller's level doubles the block. */
    int k = prefix[dd->size] - prefix[topP + 1];
    double value = cuddV(A) * cuddV(B);
    for (int i = 0; i < k && value != 0.0; i++) value *= 2.0;
    return cuddUniqueConst(dd, value);
  }
  int topA = cuddI(dd, A->index), topB = cuddI(dd, B->index);
  int topV = topA < topB ? topA : topB;
  int between = prefix[topV] - prefix[topP + 1];

  DdNode *res = cuddCacheLookup(dd, (ptruint)addMMRecur, A, B, key);
  if (res) return scaleByPowerOfTwo(dd, res, between);

  DdNode *Av = A, *Anv = A, *Bv = B, *Bnv = B;
  if (topA == topV) Av = cuddT(A), Anv = cuddE(A);
  if (topB == topV) Bv = cuddT(B), Bnv = cuddE(B);
  DdNode *T = addMMRecur(dd, Av, Bv, topV, prefix, key);
  if (!T) return NULL;
  cuddRef(T);
  DdNode *E = addMMRecur(dd, Anv, Bnv, topV, prefix, key);
  if (!E) {
    Cudd_RecursiveDeref(dd, T);
    return NULL;
  }
  cuddRef(E);
  /* A summed variable adds its cofactors; any other keeps its node. */
  if (prefix[topV + 1] != prefix[topV])
    res = cuddApplyFromRefs(dd, Cudd_addPlus, T, E);
  else
    res = cuddNodeFromRefs(dd, dd->invperm[topV], T, E);
  if (!res) return NULL;
  cuddCacheInsert(dd, (ptruint)addMMRecur, A, B, key, res);
  return scaleByPowerOfTwo(dd, res, between);
}

DdNode *cuddAddMatrixMultiplyUpTo(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz, int limit) {
  int size = dd->size;
  int *prefix = ALLOC(int, size + 1);
  DdNode **summed = ALLOC(DdNode *, nz > 0 ? nz : 1);
  if (!prefix || !summed) {
    FREE(prefix);
    FREE(summed);
    dd->errorCode = CUDD_MEMORY_OUT;
    return NULL;
  }
  /* Mark the summed levels in prefix[level + 1], then accumulate. */
  for (int l = 0; l <= size; l++) prefix[l] = 0;
  int n = 0;
  for (int i = 0; i < nz; i++) {
    if ((int)z[i]->index > limit) continue;
    summed[n++] = z[i];
    prefix[cuddI(dd, z[i]->index) + 1] = 1;
  }
  for (int l = 0; l < size; l++) prefix[l + 1] += prefix[l];

  DdNode *key = Cudd_addComputeCube(dd, summed, NULL, n);
  free(summed);
  DdNode *res = NULL;
  if (key) {
    cuddRef(key);
    do {
      dd->reordered = 0;
      res = addMMRecur(dd, A, B, -1, prefix, key);
    } while (dd->reordered == 1);
    if (res) cuddRef(res);
    Cudd_RecursiveDeref(dd, key);
    if (res) cuddDeref(res);
  }
  free(prefix);
  return res;
}

DdNode *Cudd_addMatrixMultiply(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz) {
  return cuddAddMatrixMultiplyUpTo(dd, A, B, z, nz, INT_MAX);
}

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
