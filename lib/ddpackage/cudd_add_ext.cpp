// Operators added on top of the decision-diagram package: abstraction by
// maximum and minimum, the first-assignment filter, leaf-wise comparison and
// arithmetic operators, a matrix multiplication bounded to a range of
// summation variables, and a relative sup-norm test.
//
// They are written on the package's recursion kit (cuddInt.h): the
// abstraction entry point, the node and apply steps over referenced
// intermediate results, the operand order of commutative operators, and the
// package's own matrix-multiply and sup-norm recursions, so that they behave
// as the package's operators do: results are unreferenced, every recursion
// memoises through the computed table under its own tag, NULL means the
// package ran out of memory, and a cube that is not one is refused alike.
#include "cudd.h"
#include "cuddInt.h"

#include <cmath>
#include <cstdio>

// ---------------------------------------------------------------------------
// Abstraction by maximum / minimum, first filter

// Shared recursion of the maximum and minimum abstractions; `op` combines the
// two cofactors of an abstracted variable, `tag` keys the computed table.
static DdNode *extreme_abstract_recur(DdManager *dd, DdNode *f, DdNode *cube, DD_AOP op, DD_CTFP tag) {
  DdNode *zero = DD_ZERO(dd);
  if (f == zero || cuddIsConstant(cube)) return f;

  // Cube variables above f's top variable do not occur in f, and the extreme
  // of two equal cofactors is f itself: skip them.
  while (cuddI(dd, f->index) > cuddI(dd, cube->index)) {
    cube = cuddT(cube);
    if (cuddIsConstant(cube)) return f;
  }

  DdNode *res = cuddCacheLookup2(dd, tag, f, cube);
  if (res != nullptr) return res;

  bool abstracted = f->index == cube->index;
  DdNode *next_cube = abstracted ? cuddT(cube) : cube;
  DdNode *T = extreme_abstract_recur(dd, cuddT(f), next_cube, op, tag);
  if (T == nullptr) return nullptr;
  cuddRef(T);
  DdNode *E = extreme_abstract_recur(dd, cuddE(f), next_cube, op, tag);
  if (E == nullptr) {
    Cudd_RecursiveDeref(dd, T);
    return nullptr;
  }
  cuddRef(E);

  res = abstracted ? cuddApplyFromRefs(dd, op, T, E) : cuddNodeFromRefs(dd, (int)f->index, T, E);
  if (res == nullptr) return nullptr;
  cuddCacheInsert2(dd, tag, f, cube, res);
  return res;
}

DdNode *cuddAddMaxAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube) {
  return extreme_abstract_recur(dd, f, cube, Cudd_addMaximum, Cudd_addMaxAbstract);
}

DdNode *cuddAddMinAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube) {
  return extreme_abstract_recur(dd, f, cube, Cudd_addMinimum, Cudd_addMinAbstract);
}

DdNode *Cudd_addMaxAbstract(DdManager *dd, DdNode *f, DdNode *cube) {
  return cuddAddAbstractEntry(dd, cuddAddMaxAbstractRecur, f, cube);
}

DdNode *Cudd_addMinAbstract(DdManager *dd, DdNode *f, DdNode *cube) {
  return cuddAddAbstractEntry(dd, cuddAddMinAbstractRecur, f, cube);
}

// The node of variable v with `sub` (unreferenced) as its then-child when
// `then_side` holds, else as its else-child, and zero as the other child;
// zero when `sub` is zero.
static DdNode *only_child(DdManager *dd, int v, DdNode *sub, bool then_side) {
  DdNode *zero = DD_ZERO(dd);
  if (sub == zero) return zero;
  cuddRef(sub);
  cuddRef(zero);
  return then_side ? cuddNodeFromRefs(dd, v, sub, zero) : cuddNodeFromRefs(dd, v, zero, sub);
}

DdNode *cuddAddFirstFilterRecur(DdManager *dd, DdNode *f, DdNode *cube) {
  DdNode *zero = DD_ZERO(dd);
  if (f == zero || cuddIsConstant(cube)) return f;

  DdNode *res = cuddCacheLookup2(dd, Cudd_addFirstFilter, f, cube);
  if (res != nullptr) return res;

  int flevel = cuddI(dd, f->index);
  int clevel = cuddI(dd, cube->index);
  int v = (int)cube->index;

  if (clevel < flevel) {
    // f does not depend on v: fix v to 0.
    DdNode *R = cuddAddFirstFilterRecur(dd, f, cuddT(cube));
    if (R == nullptr) return nullptr;
    res = only_child(dd, v, R, false);
  } else if (flevel < clevel) {
    // f's top variable is not filtered: keep it.
    DdNode *T = cuddAddFirstFilterRecur(dd, cuddT(f), cube);
    if (T == nullptr) return nullptr;
    cuddRef(T);
    DdNode *E = cuddAddFirstFilterRecur(dd, cuddE(f), cube);
    if (E == nullptr) {
      Cudd_RecursiveDeref(dd, T);
      return nullptr;
    }
    cuddRef(E);
    res = cuddNodeFromRefs(dd, (int)f->index, T, E);
  } else {
    // f's top variable is v: the else-branch wins whenever it is not empty.
    DdNode *E = cuddAddFirstFilterRecur(dd, cuddE(f), cuddT(cube));
    if (E == nullptr) return nullptr;
    if (E != zero)
      res = only_child(dd, v, E, false);
    else {
      DdNode *T = cuddAddFirstFilterRecur(dd, cuddT(f), cuddT(cube));
      if (T == nullptr) return nullptr;
      res = only_child(dd, v, T, true);
    }
  }
  if (res == nullptr) return nullptr;
  cuddCacheInsert2(dd, Cudd_addFirstFilter, f, cube, res);
  return res;
}

DdNode *Cudd_addFirstFilter(DdManager *dd, DdNode *f, DdNode *cube) {
  return cuddAddAbstractEntry(dd, cuddAddFirstFilterRecur, f, cube);
}

// ---------------------------------------------------------------------------
// Comparison operators (apply operators yielding 0/1 leaves)

static DdNode *truth(DdManager *dd, bool b) { return b ? DD_ONE(dd) : DD_ZERO(dd); }

static bool is_nan_leaf(DdNode *n) { return cuddIsConstant(n) && std::isnan(cuddV(n)); }

DdNode *Cudd_addEquals(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (F == G) return truth(dd, !is_nan_leaf(F));
  if (cuddIsConstant(F) && cuddIsConstant(G)) return DD_ZERO(dd);
  cuddOrderOperands(f, g);
  return nullptr;
}

DdNode *Cudd_addNotEquals(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (F == G) return truth(dd, is_nan_leaf(F));
  if (cuddIsConstant(F) && cuddIsConstant(G)) return DD_ONE(dd);
  cuddOrderOperands(f, g);
  return nullptr;
}

// Shared shape of the ordering comparisons: `same` is the answer for one
// node against itself, `cmp` decides two different leaves.
template <typename Cmp>
static DdNode *ordering(DdManager *dd, DdNode *F, DdNode *G, bool same, Cmp cmp) {
  if (F == G) return truth(dd, same && !is_nan_leaf(F));
  if (cuddIsConstant(F) && cuddIsConstant(G)) return truth(dd, cmp(cuddV(F), cuddV(G)));
  return nullptr;
}

DdNode *Cudd_addGreaterThan(DdManager *dd, DdNode **f, DdNode **g) {
  return ordering(dd, *f, *g, false, [](double a, double b) { return a > b; });
}

DdNode *Cudd_addGreaterThanEquals(DdManager *dd, DdNode **f, DdNode **g) {
  return ordering(dd, *f, *g, true, [](double a, double b) { return a >= b; });
}

DdNode *Cudd_addLessThan(DdManager *dd, DdNode **f, DdNode **g) {
  return ordering(dd, *f, *g, false, [](double a, double b) { return a < b; });
}

DdNode *Cudd_addLessThanEquals(DdManager *dd, DdNode **f, DdNode **g) {
  return ordering(dd, *f, *g, true, [](double a, double b) { return a <= b; });
}

// ---------------------------------------------------------------------------
// Arithmetic operators

DdNode *Cudd_addPow(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (G == DD_ZERO(dd)) return DD_ONE(dd);
  if (cuddIsConstant(F) && cuddIsConstant(G)) return cuddUniqueConst(dd, std::pow(cuddV(F), cuddV(G)));
  return nullptr;
}

DdNode *Cudd_addMod(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (!cuddIsConstant(F) || !cuddIsConstant(G)) return nullptr;
  // Both values are truncated toward zero; the remainder has the sign of the
  // dividend.  A divisor that is (or truncates to) zero, or a value that is
  // not finite, gives NaN.  fmod is exact on integral values of any size.
  double a = std::trunc(cuddV(F));
  double b = std::trunc(cuddV(G));
  if (b == 0 || !std::isfinite(a) || !std::isfinite(b)) return cuddUniqueConst(dd, std::nan(""));
  return cuddUniqueConst(dd, std::fmod(a, b));
}

DdNode *Cudd_addLogXY(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (!cuddIsConstant(F) || !cuddIsConstant(G)) return nullptr;
  double x = cuddV(F);
  double y = cuddV(G);
  if (y <= 0 || y == 1 || G == DD_PLUS_INFINITY(dd) || std::isnan(y)) return cuddUniqueConst(dd, std::nan(""));
  if (x < 0 || std::isnan(x)) return cuddUniqueConst(dd, std::nan(""));
  // For a base below 1 the logarithm decreases, so the limits at infinity
  // and at 0 change sign.
  bool increasing = y > 1;
  if (F == DD_PLUS_INFINITY(dd)) return increasing ? F : DD_MINUS_INFINITY(dd);
  if (x == 0) return increasing ? DD_MINUS_INFINITY(dd) : DD_PLUS_INFINITY(dd);
  return cuddUniqueConst(dd, std::log(x) / std::log(y));
}

DdNode *Cudd_addCeil(DdManager *dd, DdNode *f) {
  if (cuddIsConstant(f)) return cuddUniqueConst(dd, std::ceil(cuddV(f)));
  return nullptr;
}

DdNode *Cudd_addFloor(DdManager *dd, DdNode *f) {
  if (cuddIsConstant(f)) return cuddUniqueConst(dd, std::floor(cuddV(f)));
  return nullptr;
}

// ---------------------------------------------------------------------------
// Bounded matrix multiplication and relative sup-norm: the package's own
// recursions, run with a bound and with the relative leaf test.

DdNode *Cudd_fastAddMatrixMultiply(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz, int limit) {
  return cuddAddMatrixMultiplyUpTo(dd, A, B, z, nz, limit);
}

int Cudd_EqualSupNormRel(DdManager *dd, DdNode *f, DdNode *g, CUDD_VALUE_TYPE tolerance, int pr) {
  // Successes are remembered per tolerance.  A tolerance that is not
  // positive admits no differing leaves at all, so it is not worth caching
  // (and its key would not be exact).
  DdNode *key = tolerance > 0 ? cuddCacheDoubleKey(tolerance) : nullptr;
  return cuddEqualSupNormRecur(dd, f, g, tolerance, 1, pr, (ptruint)Cudd_EqualSupNormRel, key);
}

// ---------------------------------------------------------------------------
// Arithmetic rounded upward: sums and products whose leaves never lie below
// the exact result of the leaves they came from, for the test that a vector
// bounds a fixed point from above.

// A leaf of value at least r.  The package reuses an existing leaf that is
// one with a new value under the leaf rule, which may lie below it (by less
// than epsilon, or less than epsilon times the value below epsilon); asked
// for r raised by twice that instead, any leaf it gives lies above r.
static DdNode *leaf_at_least(DdManager *dd, double r) {
  DdNode *n = cuddUniqueConst(dd, r);
  if (n == nullptr || !(cuddV(n) < r)) return n;
  const double eps = dd->epsilon;
  return cuddUniqueConst(dd, std::fabs(r) >= eps ? r + 2 * eps : r + 2 * eps * std::fabs(r));
}

double Cudd_SumUp(double a, double b) {
  double s = a + b;
  if (std::isfinite(s)) {
    // the rounding error of the sum, exactly (two-sum)
    const double bb = s - a;
    if ((a - (s - bb)) + (b - bb) > 0) s = std::nextafter(s, HUGE_VAL);
  }
  return s;
}

double Cudd_ProductUp(double a, double b) {
  if (a == 0 || b == 0) return 0;
  double p = a * b;
  if (!std::isfinite(p)) return p;
  // Near the bottom of the range the product's rounding error need not be
  // a double itself (nor the product nonzero): the product of the
  // mantissas, rounded upward, scaled by the exponents, and one step up
  // where the scaling rounded it down (a factor 1 keeps 5e-324).
  if (std::fabs(p) < 0x1p-960) {
    int ea, eb;
    const double ma = std::frexp(a, &ea), mb = std::frexp(b, &eb);
    double m = ma * mb;
    if (std::fma(ma, mb, -m) > 0) m = std::nextafter(m, HUGE_VAL);
    double r = std::ldexp(m, ea + eb);
    if (std::ldexp(r, -(ea + eb)) < m) r = std::nextafter(r, HUGE_VAL);
    return r == 0 ? 0.0 : r;
  }
  // the rounding error of the product, exactly
  if (std::fma(a, b, -p) > 0) p = std::nextafter(p, HUGE_VAL);
  return p;
}

DdNode *Cudd_addPlusUp(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (F == DD_ZERO(dd)) return G;
  if (G == DD_ZERO(dd)) return F;
  if (cuddIsConstant(F) && cuddIsConstant(G)) return leaf_at_least(dd, Cudd_SumUp(cuddV(F), cuddV(G)));
  cuddOrderOperands(f, g);
  return nullptr;
}

DdNode *Cudd_addTimesUp(DdManager *dd, DdNode **f, DdNode **g) {
  DdNode *F = *f, *G = *g;
  if (F == DD_ZERO(dd) || G == DD_ZERO(dd)) return DD_ZERO(dd);
  if (F == DD_ONE(dd)) return G;
  if (G == DD_ONE(dd)) return F;
  if (cuddIsConstant(F) && cuddIsConstant(G)) return leaf_at_least(dd, Cudd_ProductUp(cuddV(F), cuddV(G)));
  cuddOrderOperands(f, g);
  return nullptr;
}

static DdNode *sum_abstract_up_recur(DdManager *dd, DdNode *f, DdNode *cube) {
  if (f == DD_ZERO(dd) || cuddIsConstant(cube)) return f;
  // A cube variable above f (variables are never reordered): f is summed
  // twice.
  if (f->index > cube->index) {
    DdNode *r = sum_abstract_up_recur(dd, f, cuddT(cube));
    if (r == nullptr) return nullptr;
    cuddRef(r);
    cuddRef(r);
    return cuddApplyFromRefs(dd, Cudd_addPlusUp, r, r);
  }
  DdNode *res = cuddCacheLookup2(dd, Cudd_addSumAbstractUp, f, cube);
  if (res != nullptr) return res;
  const bool abstracted = f->index == cube->index;
  DdNode *rest = abstracted ? cuddT(cube) : cube;
  DdNode *T = sum_abstract_up_recur(dd, cuddT(f), rest);
  if (T == nullptr) return nullptr;
  cuddRef(T);
  DdNode *E = sum_abstract_up_recur(dd, cuddE(f), rest);
  if (E == nullptr) {
    Cudd_RecursiveDeref(dd, T);
    return nullptr;
  }
  cuddRef(E);
  res = abstracted ? cuddApplyFromRefs(dd, Cudd_addPlusUp, T, E) : cuddNodeFromRefs(dd, (int)f->index, T, E);
  if (res != nullptr) cuddCacheInsert2(dd, Cudd_addSumAbstractUp, f, cube, res);
  return res;
}

DdNode *Cudd_addSumAbstractUp(DdManager *dd, DdNode *f, DdNode *cube) {
  return cuddAddAbstractEntry(dd, sum_abstract_up_recur, f, cube);
}

// A leaf made on the way to the result, given back: dead unless something
// else holds it, as when the diagram it was a leaf of is released.
static void release_leaf(DdManager *dd, DdNode *leaf) {
  cuddRef(leaf);
  Cudd_RecursiveDeref(dd, leaf);
}

static DdNode *relative_near_leaf(DdManager *dd, DdNode *F, DdNode *G, double eps) {
  DdNode *a = G, *b = F;
  DdNode *below = Cudd_addMinus(dd, &a, &b);
  if (below == nullptr) return nullptr;
  cuddRef(below);
  a = F;
  b = G;
  DdNode *above = Cudd_addMinus(dd, &a, &b);
  if (above == nullptr) {
    Cudd_RecursiveDeref(dd, below);
    return nullptr;
  }
  cuddRef(above);
  a = below;
  b = above;
  DdNode *d = Cudd_addMaximum(dd, &a, &b);
  a = d;
  b = F;
  DdNode *q = Cudd_addDivide(dd, &a, &b);
  DdNode *res = nullptr;
  if (q != nullptr) {
    const bool finite = !(cuddV(d) >= HUGE_VAL), relative = !(cuddV(q) >= eps);
    res = finite && relative ? DD_ONE(dd) : DD_ZERO(dd);
    if (q != below && q != above) release_leaf(dd, q);
  }
  Cudd_RecursiveDeref(dd, below);
  Cudd_RecursiveDeref(dd, above);
  return res;
}

static DdNode *relative_near_recur(DdManager *dd, DdNode *f, DdNode *g, double eps, ptruint tag, DdNode *key) {
  // equal leaves differ by 0, which is near whatever f is
  if (f == g) return DD_ONE(dd);
  if (cuddIsConstant(f) && cuddIsConstant(g)) return relative_near_leaf(dd, f, g, eps);
  DdNode *res = cuddCacheLookup(dd, tag, f, g, key);
  if (res != nullptr) return res;
  const unsigned int top = std::min(f->index, g->index);
  DdNode *fT, *fE, *gT, *gE;
  cuddCofactorsAt(f, top, &fT, &fE);
  cuddCofactorsAt(g, top, &gT, &gE);
  DdNode *T = relative_near_recur(dd, fT, gT, eps, tag, key);
  if (T == nullptr) return nullptr;
  cuddRef(T);
  DdNode *E = relative_near_recur(dd, fE, gE, eps, tag, key);
  if (E == nullptr) {
    Cudd_RecursiveDeref(dd, T);
    return nullptr;
  }
  cuddRef(E);
  res = cuddNodeFromRefs(dd, (int)top, T, E);
  if (res != nullptr) cuddCacheInsert(dd, tag, f, g, key, res);
  return res;
}

DdNode *Cudd_addRelativeNear(DdManager *dd, DdNode *f, DdNode *g, CUDD_VALUE_TYPE eps) {
  // the sign of eps in the tag: the key drops it
  const ptruint tag = (ptruint)Cudd_addRelativeNear + (std::signbit(eps) ? 1 : 0);
  return relative_near_recur(dd, f, g, eps, tag, cuddCacheDoubleKey(std::fabs(eps)));
}
