/* Operations on leaves: extremes, rounding, thresholds and intervals,
 * sup-norm comparison, evaluation. */
#include "cuddInt.h"

/* Cache tags that carry the sign of a key value: tag + 1 is still inside the
 * function's code, so it never equals another function's address. */
static inline ptruint signedTag(ptruint tag, double v, unsigned int bit) {
  // cuddCacheDoubleKey drops the sign, so 2 and -2 share a key and only the tag tells them apart.
  // With a = -1 on bit 0 and b = -2 on bit 1 the tag grows by 3.
  return tag + (signbit(v) ? ((ptruint)1 << bit) : 0);
}

// Finds the leaf with the largest or smallest value below f. It only passes on leaves that f
// already holds, so it needs no reference counts and has no failure path.
static DdNode *findExtremeRecur(DdManager *dd, DdNode *f, int wantMax) {
  if (cuddIsConstant(f)) return f;
  // Separate tags keep the maximum and minimum of one f from answering for each other.
  ptruint tag = wantMax ? (ptruint)Cudd_addFindMax : (ptruint)Cudd_addFindMin;
  DdNode *res = cuddCacheLookup(dd, tag, f, NULL, NULL);
  if (res) return res;
  DdNode *t = findExtremeRecur(dd, cuddT(f), wantMax);
  DdNode *e = findExtremeRecur(dd, cuddE(f), wantMax);
  if (wantMax)
    res = cuddV(t) >= cuddV(e) ? t : e;
  else
    res = cuddV(t) <= cuddV(e) ? t : e;
  cuddCacheInsert(dd, tag, f, NULL, NULL, res);
  return res;
}

DdNode *Cudd_addFindMin(DdManager *dd, DdNode *f) { return findExtremeRecur(dd, f, 0); }
DdNode *Cudd_addFindMax(DdManager *dd, DdNode *f) { return findExtremeRecur(dd, f, 1); }

/* ---- leaf-wise maps with a numeric parameter ------------------------------- */

enum LeafMap { MAP_ROUND, MAP_THRESHOLD, MAP_STRICT, MAP_INTERVAL };

// Parameters of one walk, the same at every node. a is the rounding scale, the threshold or the
// lower bound; b matters only to MAP_INTERVAL.
struct LeafMapArgs {
  LeafMap kind;
  double a, b;
  // The operation's address plus the signs of a and b, which ka and kb lack.
  ptruint tag;
  DdNode *ka, *kb;
};

static DdNode *leafMapRecur(DdManager *dd, DdNode *f, const LeafMapArgs &m) {
  if (cuddIsConstant(f)) {
    double v = cuddV(f);
    switch (m.kind) {
      case MAP_ROUND:
        // With a = 100, 1.234 becomes 124 / 100 = 1.24 and -1.234 becomes -123 / 100 = -1.23.
        return cuddUniqueConst(dd, ceil(v * m.a) / m.a);
      case MAP_THRESHOLD:
        // A leaf equal to the threshold gives one here and zero under MAP_STRICT.
        return v >= m.a ? dd->one : dd->zero;
      case MAP_STRICT:
        return v > m.a ? dd->one : dd->zero;
      case MAP_INTERVAL:
        // Both ends belong to the interval; a lower bound above the upper one gives zero for every
        // leaf.
        return (m.a <= v && v <= m.b) ? dd->one : dd->zero;
    }
  }
  // Both parameters are part of the key, so results for different thresholds or bounds on one f
  // stay apart.
  DdNode *res = cuddCacheLookup(dd, m.tag, f, m.ka, m.kb);
  if (res) return res;
  DdNode *T = leafMapRecur(dd, cuddT(f), m);
  // A leaf or a node could not be made; T holds no reference yet, so there is nothing to release.
  if (!T) return NULL;
  cuddRef(T);
  DdNode *E = leafMapRecur(dd, cuddE(f), m);
  if (!E) {
    Cudd_RecursiveDeref(dd, T);
    return NULL;
  }
  cuddRef(E);
  res = cuddNodeFromRefs(dd, (int)f->index, T, E);
  if (!res) return NULL;
  cuddCacheInsert(dd, m.tag, f, m.ka, m.kb, res);
  return res;
}

static DdNode *runLeafMap(DdManager *dd, DdNode *f, LeafMap kind, ptruint tag, double a, double b) {
  LeafMapArgs m;
  m.kind = kind;
  m.a = a;
  m.b = b;
  // Signs go to different bits, so swapping which parameter is negative changes the tag.
  m.tag = signedTag(signedTag(tag, a, 0), b, 1);
  m.ka = cuddCacheDoubleKey(a);
  m.kb = cuddCacheDoubleKey(b);
  DdNode *res;
  do {
    dd->reordered = 0;
    res = leafMapRecur(dd, f, m);
  } while (dd->reordered == 1);
  return res;
}

/* Rounds every leaf up to N decimal places (CUDD rounds towards +inf). */
DdNode *Cudd_addRoundOff(DdManager *dd, DdNode *f, int N) {
  // N = 2 gives the scale 100. The unused second parameter is 0.0, which leaves the tag unchanged.
  return runLeafMap(dd, f, MAP_ROUND, (ptruint)Cudd_addRoundOff, pow(10.0, (double)N), 0.0);
}

DdNode *Cudd_addBddThreshold(DdManager *dd, DdNode *f, CUDD_VALUE_TYPE value) {
  return runLeafMap(dd, f, MAP_THRESHOLD, (ptruint)Cudd_addBddThreshold, value, 0.0);
}

DdNode *Cudd_addBddStrictThreshold(DdManager *dd, DdNode *f, CUDD_VALUE_TYPE value) {
  return runLeafMap(dd, f, MAP_STRICT, (ptruint)Cudd_addBddStrictThreshold, value, 0.0);
}

DdNode *Cudd_addBddInterval(DdManager *dd, DdNode *f, CUDD_VALUE_TYPE lower, CUDD_VALUE_TYPE upper) {
  return runLeafMap(dd, f, MAP_INTERVAL, (ptruint)Cudd_addBddInterval, lower, upper);
}

/* ---- sup norm ------------------------------------------------------------------ */

int cuddEqualSupNormRecur(DdManager *dd, DdNode *f, DdNode *g, double tol, int relative, int pr, ptruint tag,
                          DdNode *key) {
  // A shared node cannot differ from itself. With a tolerance of 0 this is the only way to
  // succeed, since the leaf test is strict.
  if (f == g) return 1;
  if (cuddIsConstant(f) && cuddIsConstant(g)) {
    double fv = cuddV(f), gv = cuddV(g);
    // The relative test divides by f's leaf, so the operands are not interchangeable. For 10 and
    // 9.5 with tol 0.1, the relative difference 0.05 passes, while the absolute 0.5 fails.
    if (relative ? tol > ddAbs((fv - gv) / fv) : ddEqualVal(fv, gv, tol)) return 1;
    if (pr > 0) {
      fprintf(dd->out, "Offending nodes:\n");
      fprintf(dd->out, "f: address = %p\t value = %40.30f\n", (void *)f, fv);
      fprintf(dd->out, "g: address = %p\t value = %40.30f\n", (void *)g, gv);
    }
    return 0;
  }
  /* Only successes are cached, under the tolerance too. */
  if (key && cuddCacheLookup(dd, tag, f, g, key)) return 1;
  unsigned int fi = f->index, gi = g->index;
  unsigned int top = fi < gi ? fi : gi;
  DdNode *fv = f, *fvn = f, *gv = g, *gvn = g;
  if (fi == top) fv = cuddT(f), fvn = cuddE(f);
  if (gi == top) gv = cuddT(g), gvn = cuddE(g);
  // The first failing pair ends the whole walk, so at most one pair is printed.
  if (!cuddEqualSupNormRecur(dd, fv, gv, tol, relative, pr, tag, key)) return 0;
  if (!cuddEqualSupNormRecur(dd, fvn, gvn, tol, relative, pr, tag, key)) return 0;
  // dd->one is a mere marker for success; the look-up above only asks whether something is there.
  if (key) cuddCacheInsert(dd, tag, f, g, key, dd->one);
  return 1;
}

int Cudd_EqualSupNorm(DdManager *dd, DdNode *f, DdNode *g, CUDD_VALUE_TYPE tolerance, int pr) {
  return cuddEqualSupNormRecur(dd, f, g, tolerance, 0, pr, signedTag((ptruint)Cudd_EqualSupNorm, tolerance, 0),
                               cuddCacheDoubleKey(tolerance));
}

/* ---- evaluation ------------------------------------------------------------------ */

DdNode *Cudd_Eval(DdManager *dd, DdNode *f, int *inputs) {
  (void)dd;
  // Tracks the parity of the complement marks met on the path; an odd count complements the leaf
  // returned.
  int comple = Cudd_IsComplement(f);
  DdNode *p = Cudd_Regular(f);
  while (!cuddIsConstant(p)) {
    // inputs is indexed by variable index and must cover each variable met on the path. Only the
    // value 1 takes T; anything else takes E.
    p = inputs[p->index] == 1 ? cuddT(p) : cuddE(p);
    comple ^= Cudd_IsComplement(p);
    p = Cudd_Regular(p);
  }
  return Cudd_NotCond(p, comple);
}
