/* Renaming of variables and the relations x = y, x > y. */
#include "cuddInt.h"

/* Rebuilds f with every variable i renamed to permut[i] at once.  The new
 * order may differ from the old one, so nodes are rebuilt with ITE.  The
 * entries of one call are keyed by a serial number, because the permutation
 * itself is no cache key. */
static DdNode *addPermuteRecur(DdManager *dd, DdNode *f, const int *permut, DdNode *key) {
  if (cuddIsConstant(f)) return f;
  DdNode *res = cuddCacheLookup(dd, (ptruint)Cudd_addPermute, f, NULL, key);
  if (res) return res;
  DdNode *T = addPermuteRecur(dd, cuddT(f), permut, key);
  if (!T) return NULL;
  cuddRef(T);
  DdNode *E = addPermuteRecur(dd, cuddE(f), permut, key);
  if (!E) {
    Cudd_RecursiveDeref(dd, T);
    return NULL;
  }
  cuddRef(E);
  int index = permut[f->index];
  DdNode *var = NULL;
  if (index >= 0 && (DdHalfWord)index < CUDD_MAXINDEX - 1)
    var = cuddUniqueInter(dd, index, dd->one, dd->zero);
  else
    dd->errorCode = CUDD_INVALID_ARG;
  if (var) {
    cuddRef(var);
    res = cuddAddIteRecur(dd, var, T, E);
    if (res) cuddRef(res);
    Cudd_RecursiveDeref(dd, var);
  }
  Cudd_RecursiveDeref(dd, T);
  Cudd_RecursiveDeref(dd, E);
  if (!res) return NULL;
  cuddDeref(res);
  cuddCacheInsert(dd, (ptruint)Cudd_addPermute, f, NULL, key, res);
  return res;
}

DdNode *Cudd_addPermute(DdManager *dd, DdNode *f, int *permut) {
  DdNode *res;
  do {
    dd->reordered = 0;
    DdNode *key = cuddCacheWordKey(++dd->callSerial);
    res = addPermuteRecur(dd, f, permut, key);
  } while (dd->reordered == 1);
  return res;
}

DdNode *Cudd_addSwapVariables(DdManager *dd, DdNode *f, DdNode **x, DdNode **y, int n) {
  int size = dd->size;
  int *permut = ALLOC(int, size > 0 ? size : 1);
  if (!permut) {
    dd->errorCode = CUDD_MEMORY_OUT;
    return NULL;
  }
  for (int i = 0; i < size; i++) permut[i] = i;
  for (int i = 0; i < n; i++) {
    int xi = (int)x[i]->index, yi = (int)y[i]->index;
    permut[xi] = yi;
    permut[yi] = xi;
  }
  DdNode *res = Cudd_addPermute(dd, f, permut);
  free(permut);
  return res;
}

/* AND over i of (x[i] == y[i]) as a 0/1 ADD, built from the last pair up. */
DdNode *Cudd_addXeqy(DdManager *dd, int N, DdNode **x, DdNode **y) {
  DdNode *res = dd->one;
  cuddRef(res);
  for (int i = N - 1; i >= 0; i--) {
    DdNode *ny = Cudd_addCmpl(dd, y[i]);
    if (!ny) {
      Cudd_RecursiveDeref(dd, res);
      return NULL;
    }
    cuddRef(ny);
    DdNode *eq = Cudd_addIte(dd, x[i], y[i], ny);
    if (eq) cuddRef(eq);
    Cudd_RecursiveDeref(dd, ny);
    DdNode *next = eq ? Cudd_addApply(dd, Cudd_addTimes, eq, res) : NULL;
    if (next) cuddRef(next);
    if (eq) Cudd_RecursiveDeref(dd, eq);
    Cudd_RecursiveDeref(dd, res);
    if (!next) return NULL;
    res = next;
  }
  cuddDeref(res);
  return res;
}

DdNode *Cudd_Xeqy(DdManager *dd, int N, DdNode **x, DdNode **y) { return Cudd_addXeqy(dd, N, x, y); }

/* x > y for unsigned numbers, x[0] and y[0] the most significant bits:
 * from the least significant bit up, gt := x_i ? (y_i ? gt : 1) : (y_i ? 0 : gt). */
DdNode *Cudd_Xgty(DdManager *dd, int N, DdNode **z, DdNode **x, DdNode **y) {
  (void)z;
  DdNode *gt = dd->zero;
  cuddRef(gt);
  for (int i = N - 1; i >= 0; i--) {
    DdNode *hi = Cudd_addIte(dd, y[i], gt, dd->one);
    if (!hi) {
      Cudd_RecursiveDeref(dd, gt);
      return NULL;
    }
    cuddRef(hi);
    DdNode *lo = Cudd_addIte(dd, y[i], dd->zero, gt);
    if (!lo) {
      Cudd_RecursiveDeref(dd, hi);
      Cudd_RecursiveDeref(dd, gt);
      return NULL;
    }
    cuddRef(lo);
    DdNode *next = Cudd_addIte(dd, x[i], hi, lo);
    if (next) cuddRef(next);
    Cudd_RecursiveDeref(dd, hi);
    Cudd_RecursiveDeref(dd, lo);
    Cudd_RecursiveDeref(dd, gt);
    if (!next) return NULL;
    gt = next;
  }
  cuddDeref(gt);
  return gt;
}
