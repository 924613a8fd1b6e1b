/* Apply and its operators, monadic apply, complement, ITE, restrict,
 * constants and projection variables. */
#include <assert.h>

#include "cuddInt.h"

/* ---- constants and variables ------------------------------------------- */

DdNode *Cudd_addConst(DdManager *dd, CUDD_VALUE_TYPE c) { return cuddUniqueConst(dd, c); }

// Gives NULL for a negative index, for one at or above CUDD_MAXINDEX - 1, and when the variable
// cannot be created. Otherwise the node has one under T and zero under E.
DdNode *Cudd_addIthVar(DdManager *dd, int i) {
  if (i < 0 || (DdHalfWord)i >= CUDD_MAXINDEX - 1) return NULL;
  if (!cuddEnsureVariable(dd, i)) return NULL;
  return cuddUniqueInter(dd, i, dd->one, dd->zero);
}

/* BDD results are 0/1 ADDs in this package. */
DdNode *Cudd_bddIthVar(DdManager *dd, int i) { return Cudd_addIthVar(dd, i); }

DdNode *Cudd_BddToAdd(DdManager *dd, DdNode *B) {
  (void)dd;
  return B;
}

/* ---- two-operand operators ---------------------------------------------- */

DdNode *Cudd_addPlus(DdManager *dd, DdNode **f, DdNode **g) {
  // An operator returns the result when the operands already settle it, and NULL to make
  // cuddAddApplyRecur split them. It takes the operands by address so that it can swap them for
  // its caller.
  DdNode *F = *f, *G = *g;
  if (F == dd->zero) return G;
  if (G == dd->zero) return F;
  if (cuddIsConstant(F) && cuddIsConstant(G)) return cuddUniqueConst(dd, Cudd_LeafSum(cuddV(F), cuddV(G), dd->epsilon));
  // The swap reaches cuddAddApplyRecur, which uses the new order for the look-up, the split and
  // the insertion alike.
  cuddOrderOperands(f, g);
  return NULL;
}

DdNode *Cudd_addMinus(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  // One shared node gives zero without a descent, even for two equal infinite leaves. The operands
  // are never swapped here, since f - g is not g - f.
  if (F == G) return dd->zero;
  // This calls the recursion and not a public entry point, because those clear dd->reordered,
  // which the loop around the running apply still has to test.
  if (F == dd->zero) return cuddAddNegateRecur(dd, G);
  if (G == dd->zero) return F;
  if (cuddIsConstant(F) && cuddIsConstant(G))
    return cuddUniqueConst(dd, Cudd_LeafSum(cuddV(F), -cuddV(G), dd->epsilon));
  return NULL;
}

DdNode *Cudd_addTimes(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  // Tested before the leaf product, so zero times infinity is zero and not the NaN of
  // floating-point arithmetic.
  if (F == dd->zero || G == dd->zero) return dd->zero;
  if (F == dd->one) return G;
  if (G == dd->one) return F;
  if (cuddIsConstant(F) && cuddIsConstant(G)) return cuddUniqueConst(dd, cuddV(F) * cuddV(G));
  cuddOrderOperands(f, g);
  return NULL;
}

DdNode *Cudd_addDivide(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  // A zero dividend wins over every divisor, so 0 / 0 gives zero as well.
  if (F == dd->zero) return dd->zero;
  if (G == dd->one) return F;
  if (cuddIsConstant(F) && cuddIsConstant(G)) return cuddUniqueConst(dd, cuddV(F) / cuddV(G));
  return NULL;
}

DdNode *Cudd_addMinimum(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  // Plus infinity is neutral for the minimum, so the other operand is the answer at any depth.
  if (F == dd->plusinfinity) return G;
  if (G == dd->plusinfinity) return F;
  if (F == G) return F;
  // Returns one of the two existing leaves; no leaf is made, so this step cannot run out of
  // memory.
  if (cuddIsConstant(F) && cuddIsConstant(G)) return cuddV(F) <= cuddV(G) ? F : G;
  cuddOrderOperands(f, g);
  return NULL;
}

DdNode *Cudd_addMaximum(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  // The mirror of the minimum: here minus infinity is the neutral leaf.
  if (F == dd->minusinfinity) return G;
  if (G == dd->minusinfinity) return F;
  if (F == G) return F;
  if (cuddIsConstant(F) && cuddIsConstant(G)) return cuddV(F) >= cuddV(G) ? F : G;
  cuddOrderOperands(f, g);
  return NULL;
}

DdNode *Cudd_addOr(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (F == dd->one || G == dd->one) return dd->one;
  // One has been ruled out above, so any leaf left counts as false and the other operand decides.
  if (cuddIsConstant(F)) return G;
  if (cuddIsConstant(G)) return F;
  if (F == G) return F;
  cuddOrderOperands(f, g);
  return NULL;
}

DdNode *Cudd_addXor(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (F == G) return dd->zero;
  if ((F == dd->one && G == dd->zero) || (F == dd->zero && G == dd->one)) return dd->one;
  // Reached only when at least one leaf is neither zero nor one; such a pair gives zero.
  if (cuddIsConstant(F) && cuddIsConstant(G)) return dd->zero;
  cuddOrderOperands(f, g);
  return NULL;
}

/* ---- apply ----------------------------------------------------------------- */

DdNode *cuddAddApplyRecur(DdManager *dd, DD_AOP op, DdNode *f, DdNode *g) {
  // Running op before the look-up keeps settled cases out of the cache.
  DdNode *res = op(dd, &f, &g);
  if (res) return res;
  /* Two leaves without a result: the operator could not make its leaf. */
  if (cuddIsConstant(f) && cuddIsConstant(g)) return NULL;
  res = cuddCacheLookup(dd, (ptruint)op, f, g, NULL);
  if (res) return res;

  unsigned int fi = f->index, gi = g->index;
  // The upper variable is split first. For Cudd_addTimes with f = (x0 ? 3 : 1) and g = 2, index is
  // 0, g stands in both halves, T is 6, E is 2, and the result is (x0 ? 6 : 2).
  unsigned int index = fi < gi ? fi : gi;
  DdNode *fv, *fvn, *gv, *gvn;
  cuddCofactorsAt(f, index, &fv, &fvn);
  cuddCofactorsAt(g, index, &gv, &gvn);
  DdNode *T = cuddAddApplyRecur(dd, op, fv, gv);
  if (!T) return NULL;
  // Holds T through the second recursion. Without the count, a temporary node built on T and then
  // dropped could leave T dead and open to collection.
  cuddRef(T);
  DdNode *E = cuddAddApplyRecur(dd, op, fvn, gvn);
  if (!E) {
    Cudd_RecursiveDeref(dd, T);
    return NULL;
  }
  cuddRef(E);
  res = cuddNodeFromRefs(dd, (int)index, T, E);
  // cuddNodeFromRefs has already released T and E, so nothing is left to give back.
  if (!res) return NULL;
  cuddCacheInsert(dd, (ptruint)op, f, g, NULL, res);
  return res;
}

// Returns an unreferenced result that the caller must reference to keep, or NULL on failure.
DdNode *Cudd_addApply(DdManager *dd, DD_AOP op, DdNode *f, DdNode *g) {
  DdNode *res;
  do {
    // Cleared on each pass, as a 1 left standing would repeat the loop for ever.
    dd->reordered = 0;
    res = cuddAddApplyRecur(dd, op, f, g);
  } while (dd->reordered == 1);
  return res;
}

/* ---- monadic ------------------------------------------------------------------ */

DdNode *cuddAddMonadicApplyRecur(DdManager *dd, DD_MAOP op, DdNode *f) {
  // op answers at the leaves and returns NULL at inner nodes to ask for a descent; NULL at a leaf
  // therefore means failure.
  DdNode *res = op(dd, f);
  if (res) return res;
  if (cuddIsConstant(f)) return NULL;
  res = cuddCacheLookup(dd, (ptruint)op, f, NULL, NULL);
  if (res) return res;
  DdNode *T = cuddAddMonadicApplyRecur(dd, op, cuddT(f));
  if (!T) return NULL;
  cuddRef(T);
  DdNode *E = cuddAddMonadicApplyRecur(dd, op, cuddE(f));
  if (!E) {
    Cudd_RecursiveDeref(dd, T);
    return NULL;
  }
  cuddRef(E);
  res = cuddNodeFromRefs(dd, (int)f->index, T, E);
  if (!res) return NULL;
  cuddCacheInsert(dd, (ptruint)op, f, NULL, NULL, res);
  return res;
}

DdNode *Cudd_addMonadicApply(DdManager *dd, DD_MAOP op, DdNode *f) {
  DdNode *res;
  do {
    dd->reordered = 0;
    res = cuddAddMonadicApplyRecur(dd, op, f);
  } while (dd->reordered == 1);
  return res;
}

static DdNode *addNegateOp(DdManager *dd, DdNode *f) {
  // Negating the zero leaf yields -0.0, which the leaf table maps back to the zero leaf.
  if (cuddIsConstant(f)) return cuddUniqueConst(dd, -cuddV(f));
  return NULL;
}

DdNode *cuddAddNegateRecur(DdManager *dd, DdNode *f) { return cuddAddMonadicApplyRecur(dd, addNegateOp, f); }

static DdNode *addCmplOp(DdManager *dd, DdNode *f) {
  // Any non-zero leaf counts as true: 2.5 becomes zero, and a second complement gives one, not
  // 2.5.
  if (cuddIsConstant(f)) return f == dd->zero ? dd->one : dd->zero;
  return NULL;
}

DdNode *cuddAddCmplRecur(DdManager *dd, DdNode *f) { return cuddAddMonadicApplyRecur(dd, addCmplOp, f); }

// Uses the same operator address as cuddAddCmplRecur, so both share their cache entries.
DdNode *Cudd_addCmpl(DdManager *dd, DdNode *f) { return Cudd_addMonadicApply(dd, addCmplOp, f); }

/* ---- ITE ----------------------------------------------------------------------- */

static inline unsigned int topIndex(DdNode *f) { return f->index; }

DdNode *cuddAddIteRecur(DdManager *dd, DdNode *f, DdNode *g, DdNode *h) {
  DdNode *one = dd->one, *zero = dd->zero;
  if (f == one) return g;
  if (f == zero) return h;
  if (cuddIsConstant(f)) return g; /* a non-zero leaf counts as true */
  if (g == h) return g;
  if (g == one && h == zero) return f;
  /* f is 0/1: where f holds, f is one; where it fails, zero. */
  if (f == g) g = one;
  if (f == h) h = zero;
  // The substitutions can make the branches equal: ite(f, f, 1) has become ite(f, 1, 1), which is
  // one.
  if (g == h) return g;
  // Repeated for the same reason: ite(f, f, 0) has become ite(f, 1, 0), which is f.
  if (g == one && h == zero) return f;

  DdNode *res = cuddCacheLookup(dd, (ptruint)Cudd_addIte, f, g, h);
  if (res) return res;

  // g or h may branch above f, so all three are compared; a leaf's index lies below every variable
  // and never wins. For ite(x1, x0, 0) the split is on x0: T is x1, E is zero.
  unsigned int index = topIndex(f);
  if (topIndex(g) < index) index = topIndex(g);
  if (topIndex(h) < index) index = topIndex(h);
  DdNode *fv = f, *fnv = f, *gv = g, *gnv = g, *hv = h, *hnv = h;
  if (f->index == index) fv = cuddT(f), fnv = cuddE(f);
  if (g->index == index) gv = cuddT(g), gnv = cuddE(g);
  if (h->index == index) hv = cuddT(h), hnv = cuddE(h);

  DdNode *T = cuddAddIteRecur(dd, fv, gv, hv);
  if (!T) return NULL;
  cuddRef(T);
  DdNode *E = cuddAddIteRecur(dd, fnv, gnv, hnv);
  if (!E) {
    Cudd_RecursiveDeref(dd, T);
    return NULL;
  }
  cuddRef(E);
  res = cuddNodeFromRefs(dd, (int)index, T, E);
  if (!res) return NULL;
  cuddCacheInsert(dd, (ptruint)Cudd_addIte, f, g, h, res);
  return res;
}

DdNode *Cudd_addIte(DdManager *dd, DdNode *f, DdNode *g, DdNode *h) {
  DdNode *res;
  do {
    dd->reordered = 0;
    res = cuddAddIteRecur(dd, f, g, h);
  } while (dd->reordered == 1);
  return res;
}

/* ---- restrict (generalised cofactor with care set c) --------------------------- */

static DdNode *addRestrictRecur(DdManager *dd, DdNode *f, DdNode *c) {
  DdNode *one = dd->one, *zero = dd->zero;
  if (c == one) return f;
  // With an empty care set any answer would do; zero is chosen, even when f is a non-zero leaf.
  if (c == zero) return zero;
  if (cuddIsConstant(f)) return f;
  // Relies on c being 0/1: wherever c holds, f is c and hence one.
  if (f == c) return one;

  DdNode *res = cuddCacheLookup(dd, (ptruint)Cudd_addRestrict, f, c, NULL);
  if (res) return res;

  unsigned int topf = f->index, topc = c->index;
  if (topc < topf) {
    /* f does not depend on c's top variable: quantify it out of c. */
    DdNode *t = cuddAddApplyRecur(dd, Cudd_addOr, cuddT(c), cuddE(c));
    if (!t) return NULL;
    cuddRef(t);
    res = addRestrictRecur(dd, f, t);
    if (!res) {
      Cudd_RecursiveDeref(dd, t);
      return NULL;
    }
    // res may share nodes with t, so it is held while t is released; cuddDeref then drops the
    // count without marking res dead.
    cuddRef(res);
    Cudd_RecursiveDeref(dd, t);
    cuddDeref(res);
    // Stored under the original c, not t, so the next call skips the quantification too.
    cuddCacheInsert(dd, (ptruint)Cudd_addRestrict, f, c, NULL, res);
    return res;
  }
  DdNode *Fv = cuddT(f), *Fnv = cuddE(f), *Cv = c, *Cnv = c;
  if (topc == topf) Cv = cuddT(c), Cnv = cuddE(c);
  /* One branch outside the care set: take the other. */
  if (Cv == zero) {
    // The variable vanishes from the result. With f = (x0 ? 5 : 3) and c = (x0 ? 0 : 1) the answer
    // is 3 for both values of x0. Both branches cannot be zero, as c itself would then be the zero
    // leaf.
    res = addRestrictRecur(dd, Fnv, Cnv);
  } else if (Cnv == zero) {
    res = addRestrictRecur(dd, Fv, Cv);
  } else {
    DdNode *T = addRestrictRecur(dd, Fv, Cv);
    if (!T) return NULL;
    cuddRef(T);
    DdNode *E = addRestrictRecur(dd, Fnv, Cnv);
    if (!E) {
      Cudd_RecursiveDeref(dd, T);
      return NULL;
    }
    cuddRef(E);
    res = cuddNodeFromRefs(dd, (int)topf, T, E);
    if (!res) return NULL;
  }
  // The single-branch paths can deliver NULL, which must not be stored: the insertion adds the
  // epoch bits, so the entry could look filled.
  if (res) cuddCacheInsert(dd, (ptruint)Cudd_addRestrict, f, c, NULL, res);
  return res;
}

DdNode *Cudd_addRestrict(DdManager *dd, DdNode *f, DdNode *c) {
  DdNode *res;
  do {
    dd->reordered = 0;
    res = addRestrictRecur(dd, f, c);
  } while (dd->reordered == 1);
  return res;
}
