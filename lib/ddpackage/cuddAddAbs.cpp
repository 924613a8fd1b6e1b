/* Cubes and the abstractions by or, product and sum. */
#include <algorithm>

#include "cuddInt.h"

/* The cube as a chain of ITEs, for variables that are not all projection
 * nodes: vars[i] or its complement times the cube of the later ones. */
static DdNode *addComputeCubeByIte(DdManager *dd, DdNode **vars, int *phase, int n) {
  // The cube is held by one reference while it grows. Each new diagram is referenced before the
  // old one is released, because it may contain the old one.
  DdNode *cube = dd->one;
  cuddRef(cube);
  for (int i = n - 1; i >= 0; i--) {
    // A positive literal keeps the cube on its then-side and zero on the other; a negative one
    // swaps the two. A null phase makes every literal positive.
    DdNode *fn = (phase == NULL || phase[i] != 0) ? Cudd_addIte(dd, vars[i], cube, dd->zero)
                                                  : Cudd_addIte(dd, vars[i], dd->zero, cube);
    if (!fn) {
      Cudd_RecursiveDeref(dd, cube);
      return NULL;
    }
    cuddRef(fn);
    Cudd_RecursiveDeref(dd, cube);
    cube = fn;
  }
  // This gives up the reference without freeing the node, so the result goes out unreferenced, as
  // the package's protocol asks.
  cuddDeref(cube);
  return cube;
}

namespace {
// A variable's index with its phase, copied out so that sorting leaves the caller's two arrays as
// they are.
struct CubeLiteral {
  DdHalfWord index;
  int positive;
};
}  // namespace

/* The product of the literals, whatever order the variables come in: the
 * literals are sorted by level and the chain is built from the deepest one
 * up, one node per variable.  A variable given twice counts once; given in
 * both phases, it makes the cube zero. */
DdNode *Cudd_addComputeCube(DdManager *dd, DdNode **vars, int *phase, int n) {
  // The empty product is one.
  if (n <= 0) return dd->one;
  for (int i = 0; i < n; i++) {
    DdNode *v = vars[i];
    // The constant test must come before the children are read, since a leaf keeps its value in
    // the same union.
    if (Cudd_IsComplement(v) || cuddIsConstant(v) || cuddT(v) != dd->one || cuddE(v) != dd->zero)
      return addComputeCubeByIte(dd, vars, phase, n);
  }
  CubeLiteral *lits = ALLOC(CubeLiteral, n);
  if (!lits) {
    dd->errorCode = CUDD_MEMORY_OUT;
    return NULL;
  }
  for (int i = 0; i < n; i++) lits[i] = CubeLiteral{vars[i]->index, phase == NULL || phase[i] != 0};
  std::sort(lits, lits + n,
            [dd](const CubeLiteral &a, const CubeLiteral &b) { return cuddI(dd, a.index) < cuddI(dd, b.index); });
  DdNode *cube = dd->one;
  cuddRef(cube);
  for (int i = n - 1; i >= 0; i--) {
    // After sorting, equal variables are neighbours. The variables 2, 0, 2, all positive, become
    // 0, 2, 2: the last makes a node, the middle one is skipped, and 0 goes on top.
    if (i + 1 < n && lits[i + 1].index == lits[i].index) {
      if (lits[i + 1].positive == lits[i].positive) continue;
      Cudd_RecursiveDeref(dd, cube);
      free(lits);
      return dd->zero;
    }
    if (!cuddCubeExtend(dd, &cube, (int)lits[i].index, lits[i].positive)) {
      free(lits);
      return NULL;
    }
  }
  free(lits);
  cuddDeref(cube);
  return cube;
}

// Walks down the then-children and asks that each else-child be zero and the end be one. The
// constant one passes as the empty cube; a negative literal or another leaf does not.
int addCheckPositiveCube(DdManager *dd, DdNode *cube) {
  for (;;) {
    if (Cudd_IsComplement(cube)) return 0;
    if (cube == dd->one) return 1;
    if (cuddIsConstant(cube)) return 0;
    if (cuddE(cube) != dd->zero) return 0;
    cube = cuddT(cube);
  }
}

DdNode *cuddAddExistAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube) {
  DdNode *zero = dd->zero;
  // Zero can return at once because doubling it changes nothing; any other leaf must still be
  // doubled for each variable left in the cube.
  if (f == zero || cuddIsConstant(cube)) return f;
  /* A cube variable above f: f is summed twice. */
  if (f->index > cube->index) {
    // Leaves have the largest index, so they come here too: the leaf 3 under a cube of two
    // variables gives 3 * 2 * 2 = 12.
    DdNode *r = cuddAddExistAbstractRecur(dd, f, cuddT(cube));
    if (!r) return NULL;
    return cuddAddTimesConst(dd, r, 2.0);
  }
  DdNode *res = cuddCacheLookup(dd, (ptruint)Cudd_addExistAbstract, f, cube, NULL);
  if (res) return res;
  // The cube's variable is used up only when f branches on it; otherwise it stays for the levels
  // below.
  DdNode *rest = f->index == cube->index ? cuddT(cube) : cube;
  DdNode *T = cuddAddExistAbstractRecur(dd, cuddT(f), rest);
  if (!T) return NULL;
  // T needs its reference before the else-side is computed, since that recursion may collect
  // garbage.
  cuddRef(T);
  DdNode *E = cuddAddExistAbstractRecur(dd, cuddE(f), rest);
  if (!E) {
    Cudd_RecursiveDeref(dd, T);
    return NULL;
  }
  cuddRef(E);
  // At a cube variable the two sides are added, so x ? 3 : 4 becomes 7; at another variable the
  // node is rebuilt over the new children.
  res = f->index == cube->index ? cuddApplyFromRefs(dd, Cudd_addPlus, T, E) : cuddNodeFromRefs(dd, (int)f->index, T, E);
  if (res) cuddCacheInsert(dd, (ptruint)Cudd_addExistAbstract, f, cube, NULL, res);
  return res;
}

static DdNode *addUnivAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube) {
  DdNode *one = dd->one, *zero = dd->zero;
  // One and zero are their own squares, so cube variables missing from them change nothing. Other
  // leaves go on: 0.5 under two variables becomes 0.25, then 0.0625.
  if (f == one || f == zero || cube == one) return f;
  /* A cube variable above f: the product of f with itself. */
  if (f->index > cube->index) {
    DdNode *r = addUnivAbstractRecur(dd, f, cuddT(cube));
    if (!r) return NULL;
    cuddRef(r);
    DdNode *res = cuddAddApplyRecur(dd, Cudd_addTimes, r, r);
    // The product may share nodes with r, so it is held while r is released and only then handed
    // back unreferenced.
    if (res) cuddRef(res);
    Cudd_RecursiveDeref(dd, r);
    if (res) cuddDeref(res);
    return res;
  }
  DdNode *res = cuddCacheLookup(dd, (ptruint)Cudd_addUnivAbstract, f, cube, NULL);
  if (res) return res;
  DdNode *rest = f->index == cube->index ? cuddT(cube) : cube;
  DdNode *T = addUnivAbstractRecur(dd, cuddT(f), rest);
  if (!T) return NULL;
  cuddRef(T);
  DdNode *E = addUnivAbstractRecur(dd, cuddE(f), rest);
  if (!E) {
    Cudd_RecursiveDeref(dd, T);
    return NULL;
  }
  cuddRef(E);
  res =
      f->index == cube->index ? cuddApplyFromRefs(dd, Cudd_addTimes, T, E) : cuddNodeFromRefs(dd, (int)f->index, T, E);
  if (res) cuddCacheInsert(dd, (ptruint)Cudd_addUnivAbstract, f, cube, NULL, res);
  return res;
}

static DdNode *addOrAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube) {
  DdNode *one = dd->one;
  // Unlike the sum, or gains nothing from repeating an operand, so a leaf returns without regard
  // to the variables left in the cube.
  if (cuddIsConstant(f) || cube == one) return f;
  /* Skip cube variables f does not depend on. */
  while (!cuddIsConstant(cube) && f->index > cube->index) cube = cuddT(cube);
  if (cube == one) return f;
  // The lookup follows the skipping, so cubes that differ only in skipped variables share one
  // entry.
  DdNode *res = cuddCacheLookup(dd, (ptruint)Cudd_addOrAbstract, f, cube, NULL);
  if (res) return res;
  if (f->index == cube->index) {
    DdNode *T = addOrAbstractRecur(dd, cuddT(f), cuddT(cube));
    if (!T) return NULL;
    // One decides the or, so the else-side is not computed at all.
    if (T == one) {
      res = T;
    } else {
      cuddRef(T);
      DdNode *E = addOrAbstractRecur(dd, cuddE(f), cuddT(cube));
      if (!E) {
        Cudd_RecursiveDeref(dd, T);
        return NULL;
      }
      cuddRef(E);
      res = cuddApplyFromRefs(dd, Cudd_addOr, T, E);
    }
  } else {
    DdNode *T = addOrAbstractRecur(dd, cuddT(f), cube);
    if (!T) return NULL;
    cuddRef(T);
    DdNode *E = addOrAbstractRecur(dd, cuddE(f), cube);
    if (!E) {
      Cudd_RecursiveDeref(dd, T);
      return NULL;
    }
    cuddRef(E);
    res = cuddNodeFromRefs(dd, (int)f->index, T, E);
  }
  if (res) cuddCacheInsert(dd, (ptruint)Cudd_addOrAbstract, f, cube, NULL, res);
  return res;
}

/* Leaf rule of the conjunction of non-zero-ness. */
static DdNode *addBothNonZero(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (F == dd->zero || G == dd->zero) return dd->zero;
  // The values of the leaves do not matter, only that neither is zero: 0.5 and 3 give 1.
  if (cuddIsConstant(F) && cuddIsConstant(G)) return dd->one;
  // The operator is symmetric, so a fixed order lets both orders of a pair share a cached result.
  // Returning NULL tells the apply to go on to the children.
  cuddOrderOperands(f, g);
  return NULL;
}

static DdNode *addAndAbstractRecur(DdManager *dd, DdNode *f, DdNode *g, DdNode *cube) {
  DdNode *one = dd->one, *zero = dd->zero;
  if (f == zero || g == zero) return zero;
  if (cuddIsConstant(f) && cuddIsConstant(g)) return one;
  cuddOrderOperands(&f, &g);
  // At most one operand is a leaf here, and leaves have the largest index, so top is the index of
  // a real variable.
  unsigned int top = f->index < g->index ? f->index : g->index;
  /* Skip cube variables above both operands. */
  while (!cuddIsConstant(cube) && top > cube->index) cube = cuddT(cube);
  // With no variable left to abstract, what remains is the plain conjunction.
  if (cube == one) return cuddAddApplyRecur(dd, addBothNonZero, f, g);
  DdNode *res = cuddCacheLookup(dd, (ptruint)Cudd_addAndAbstract, f, g, cube);
  if (res) return res;
  DdNode *fT, *fE, *gT, *gE;
  cuddCofactorsAt(f, top, &fT, &fE);
  cuddCofactorsAt(g, top, &gT, &gE);
  if (top == cube->index) {
    DdNode *rest = cuddT(cube);
    DdNode *T = addAndAbstractRecur(dd, fT, gT, rest);
    if (!T) return NULL;
    // One assignment that makes both operands non-zero is enough, so the else-side is skipped.
    if (T == one) {
      res = one;
    } else {
      cuddRef(T);
      DdNode *E = addAndAbstractRecur(dd, fE, gE, rest);
      if (!E) {
        Cudd_RecursiveDeref(dd, T);
        return NULL;
      }
      cuddRef(E);
      res = cuddApplyFromRefs(dd, Cudd_addOr, T, E);
    }
  } else {
    DdNode *T = addAndAbstractRecur(dd, fT, gT, cube);
    if (!T) return NULL;
    cuddRef(T);
    DdNode *E = addAndAbstractRecur(dd, fE, gE, cube);
    if (!E) {
      Cudd_RecursiveDeref(dd, T);
      return NULL;
    }
    cuddRef(E);
    res = cuddNodeFromRefs(dd, (int)top, T, E);
  }
  if (res) cuddCacheInsert(dd, (ptruint)Cudd_addAndAbstract, f, g, cube, res);
  return res;
}

DdNode *Cudd_addAndAbstract(DdManager *dd, DdNode *f, DdNode *g, DdNode *cube) {
  // The recursion follows only the then-children of the cube, so a negative literal would be
  // misread; it is refused before the walk starts.
  if (!addCheckPositiveCube(dd, cube)) {
    fprintf(dd->err, "Error: Can only abstract cubes");
    dd->errorCode = CUDD_INVALID_ARG;
    return NULL;
  }
  return addAndAbstractRecur(dd, f, g, cube);
}

// Common entry of the sum, product and or abstractions. NULL means a bad cube or a failed
// recursion, and the manager's error code tells which.
DdNode *cuddAddAbstractEntry(DdManager *dd, DD_CTFP recur, DdNode *f, DdNode *cube) {
  if (!addCheckPositiveCube(dd, cube)) {
    fprintf(dd->err, "Error: Can only abstract cubes");
    dd->errorCode = CUDD_INVALID_ARG;
    return NULL;
  }
  DdNode *res;
  do {
    // The flag is cleared before each try; left at 1, it would repeat the loop without end.
    dd->reordered = 0;
    res = recur(dd, f, cube);
  } while (dd->reordered == 1);
  return res;
}

// Over x, the diagram x ? 0.5 : 0.25 gives 0.75. A cube variable that f does not depend on doubles
// the result.
DdNode *Cudd_addExistAbstract(DdManager *dd, DdNode *f, DdNode *cube) {
  return cuddAddAbstractEntry(dd, cuddAddExistAbstractRecur, f, cube);
}

// The same diagram gives 0.5 * 0.25 = 0.125 here, and a variable that f does not depend on squares
// the result.
DdNode *Cudd_addUnivAbstract(DdManager *dd, DdNode *f, DdNode *cube) {
  return cuddAddAbstractEntry(dd, addUnivAbstractRecur, f, cube);
}

// A variable that f does not depend on leaves this result unchanged, in contrast to the two above.
DdNode *Cudd_addOrAbstract(DdManager *dd, DdNode *f, DdNode *cube) {
  return cuddAddAbstractEntry(dd, addOrAbstractRecur, f, cube);
}
