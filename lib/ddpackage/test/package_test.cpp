/* Package-level tests: canonicity, reference protocol, arithmetic rules,
 * abstraction, permutation, counts, memory limit, matrix multiplication. */
#include <math.h>

#include <testing/dd_fixture.h>
#include <testing/memory_limited.h>

namespace {

/* True when no node reachable from f has equal children. */
bool noRedundantNode(DdNode *f) {
  if (Cudd_IsConstant(f)) return true;
  if (Cudd_T(f) == Cudd_E(f)) return false;
  return noRedundantNode(Cudd_T(f)) && noRedundantNode(Cudd_E(f));
}

TEST_F(dd_testt, ProjectionNodesAreUniqueAndCreateVariables) {
  DdNode *a = Cudd_addIthVar(dd, 3);
  DdNode *b = Cudd_addIthVar(dd, 3);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Cudd_ReadSize(dd), 4);
  EXPECT_EQ(a->index, 3u);
  EXPECT_EQ(Cudd_T(a), Cudd_ReadOne(dd));
  EXPECT_EQ(Cudd_E(a), Cudd_ReadZero(dd));
  EXPECT_EQ(Cudd_addIthVar(dd, -1), nullptr);
  EXPECT_EQ((unsigned short)CUDD_CONST_INDEX, 65535);
  EXPECT_EQ(dd->perm[2], 2);
  EXPECT_EQ(dd->invperm[3], 3);
}

TEST_F(dd_testt, ConjunctionByTwoRoutesIsOneNode) {
  DdNode *x = var(0), *y = var(1), *z = var(2);
  DdNode *xy = keep(Cudd_addApply(dd, Cudd_addTimes, x, y));
  DdNode *viaIte = keep(Cudd_addIte(dd, y, x, Cudd_ReadZero(dd)));
  DdNode *viaOr =
      keep(Cudd_addCmpl(dd, keep(Cudd_addApply(dd, Cudd_addOr, keep(Cudd_addCmpl(dd, x)), keep(Cudd_addCmpl(dd, y))))));
  EXPECT_EQ(xy, viaIte);
  EXPECT_EQ(xy, viaOr);
  DdNode *sum = keep(Cudd_addApply(dd, Cudd_addPlus, keep(Cudd_addApply(dd, Cudd_addPlus, x, z)), y));
  DdNode *sum2 = keep(Cudd_addApply(dd, Cudd_addPlus, x, keep(Cudd_addApply(dd, Cudd_addPlus, y, z))));
  EXPECT_EQ(sum, sum2);
  EXPECT_TRUE(noRedundantNode(sum));
  /* x + (1 - x) is the constant 1: no node with equal children survives. */
  DdNode *one = keep(Cudd_addApply(dd, Cudd_addPlus, x, keep(Cudd_addCmpl(dd, x))));
  EXPECT_EQ(one, Cudd_ReadOne(dd));
}

TEST_F(dd_testt, LeavesAreUniqueUpToEpsilon) {
  EXPECT_EQ(Cudd_addConst(dd, 0.3), Cudd_addConst(dd, 0.3));
  EXPECT_EQ(Cudd_addConst(dd, -0.0), Cudd_ReadZero(dd));
  DdNode *a = leaf(0.3);
  EXPECT_EQ(Cudd_addConst(dd, 0.3 + 5e-16), a);
  EXPECT_EQ(Cudd_addConst(dd, 0.3 - 5e-16), a);
  EXPECT_NE(Cudd_addConst(dd, 0.3 + 2e-15), a);
  EXPECT_EQ(Cudd_addConst(dd, 1.0 + 4e-16), Cudd_ReadOne(dd));
  EXPECT_EQ(Cudd_addConst(dd, HUGE_VAL), Cudd_ReadPlusInfinity(dd));
  EXPECT_EQ(Cudd_addConst(dd, -HUGE_VAL), Cudd_ReadMinusInfinity(dd));
  EXPECT_EQ(Cudd_addConst(dd, NAN), Cudd_addConst(dd, NAN));
  /* Large values: only values within epsilon merge, found across key kinds. */
  DdNode *big = leaf(1e6);
  EXPECT_EQ(Cudd_addConst(dd, nextafter(1e6, 2e6)),
            nextafter(1e6, 2e6) - 1e6 < 1e-15 ? big : Cudd_addConst(dd, nextafter(1e6, 2e6)));
  EXPECT_NE(Cudd_addConst(dd, 1e6 + 1.0), big);
  DdNode *edge = leaf(4.5); /* 2^52 * 1e-15 = 4.50359...: neighbours of the grid's edge */
  EXPECT_EQ(Cudd_addConst(dd, 4.5 + 8.9e-16), edge);
  DdNode *g = leaf(4.503599627370496);
  EXPECT_EQ(Cudd_addConst(dd, nextafter(4.503599627370496, 5.0)), g);
  EXPECT_EQ(Cudd_addConst(dd, nextafter(4.503599627370496, 4.0)), g);
  /* The first-created leaf stays the representative; the nearest is used. */
  DdNode *b = leaf(0.5);
  DdNode *c = leaf(0.5 + 1.5e-15);
  EXPECT_NE(b, c);
  EXPECT_EQ(Cudd_addConst(dd, 0.5 + 1e-15), c);
  EXPECT_EQ(Cudd_addConst(dd, 0.5 + 4e-16), b);
  /* Changing epsilon keeps the existing leaves findable. */
  Cudd_SetEpsilon(dd, 1e-3);
  EXPECT_EQ(Cudd_addConst(dd, 0.2996), a);
  EXPECT_EQ(Cudd_V(Cudd_addConst(dd, 0.0004)), 0.0004);
  Cudd_SetEpsilon(dd, 1e-15);
}

/* Below epsilon values are told apart relative to their size: a probability
 * of 1e-17 (or 2^-60, or the least double) is a leaf of its own, not zero,
 * and a product or sum of such leaves keeps its value. */
TEST_F(dd_testt, TinyLeavesKeepTheirValues) {
  const double eps = 1e-15, least = 5e-324, p60 = ldexp(1.0, -60);
  const struct {
    double a, b;
    bool same;
  } pairs[] = {
      {1e-17, 0.0, false},
      {least, 0.0, false},
      {1e-17, 1e-17 * (1 + 5e-16), true},
      {1e-17, 1e-17 * (1 + 3e-15), false},
      {1e-17, 2e-17, false},
      {5e-16, 1.2e-15, false},  /* one of them below epsilon: relative */
      {1.2e-15, 2.1e-15, true}, /* both above: within epsilon */
      {0.3, 0.3 + 5e-16, true},
      {1e-15, nextafter(1e-15, 0.0), true},
  };
  for (const auto &p : pairs) {
    EXPECT_EQ(Cudd_LeafSame(p.a, p.b, eps) != 0, p.same) << p.a << " " << p.b;
    EXPECT_EQ(Cudd_LeafSame(p.b, p.a, eps) != 0, p.same) << p.a << " " << p.b;
  }
  for (double v : {1e-17, p60, least, -1e-17}) {
    DdNode *n = Cudd_addConst(dd, v);
    EXPECT_NE(n, Cudd_ReadZero(dd)) << v;
    EXPECT_EQ(Cudd_V(n), v);
  }
  /* One leaf for values the rule makes one, found across key kinds (the
   * value below epsilon is keyed by its bits, the one at epsilon by its
   * cell). */
  DdNode *tiny = leaf(1e-17);
  EXPECT_EQ(Cudd_addConst(dd, 1e-17 * (1 + 5e-16)), tiny);
  EXPECT_NE(Cudd_addConst(dd, 1e-17 * (1 + 3e-15)), tiny);
  DdNode *below = leaf(nextafter(1e-15, 0.0));
  EXPECT_EQ(Cudd_addConst(dd, 1e-15), below);
  EXPECT_NE(Cudd_addConst(dd, 1.2e-15), leaf(5e-16));

  /* Arithmetic: products and sums of tiny leaves, and a sum of values of at
   * least epsilon that cancel to less than it, which is 0. */
  DdNode *half = leaf(0.5);
  EXPECT_EQ(Cudd_V(keep(Cudd_addApply(dd, Cudd_addTimes, tiny, half))), 5e-18);
  EXPECT_EQ(Cudd_V(keep(Cudd_addApply(dd, Cudd_addPlus, tiny, tiny))), 2e-17);
  EXPECT_EQ(Cudd_V(keep(Cudd_addApply(dd, Cudd_addMinus, tiny, keep(Cudd_addConst(dd, 4e-18))))), 1e-17 - 4e-18);
  EXPECT_EQ(Cudd_LeafSum(0.5, -nextafter(0.5, 0.0), eps), 0.0);
  EXPECT_EQ(Cudd_LeafSum(1e-17, -4e-18, eps), 1e-17 - 4e-18);
  EXPECT_EQ(Cudd_LeafSum(1.5e-15, -5e-16, eps), 1.5e-15 - 5e-16);

  /* Rounded upward, a product never lands on a lower leaf: 1e-17 * 0.3
   * rounded up has a leaf just below it that the rule would give back. */
  const double r = Cudd_ProductUp(1e-17, 0.3);
  DdNode *lower = leaf(r * (1 - 4e-16));
  ASSERT_LT(Cudd_V(lower), r);
  ASSERT_EQ(Cudd_addConst(dd, r), lower);
  DdNode *up = keep(Cudd_addApply(dd, Cudd_addTimesUp, tiny, leaf(0.3)));
  EXPECT_GE(Cudd_V(up), r);
  EXPECT_LT(Cudd_V(up), r * (1 + 1e-14));
}

TEST_F(dd_testt, ResultsAreUnreferencedAndDeadNodesComeBack) {
  DdNode *x = var(0), *y = var(1);
  DdNode *f = Cudd_addApply(dd, Cudd_addPlus, x, y);
  EXPECT_EQ(f->ref, 0u);
  Cudd_Ref(f);
  EXPECT_EQ(f->ref, 1u);
  Cudd_RecursiveDeref(dd, f);
  EXPECT_TRUE(cuddIsDead(f));
  long dead = dd->dead;
  EXPECT_GT(dead, 0);
  DdNode *again = Cudd_addApply(dd, Cudd_addPlus, x, y);
  EXPECT_EQ(again, f);
  EXPECT_FALSE(cuddIsDead(f));
  EXPECT_EQ(f->ref, 0u);
  EXPECT_LT(dd->dead, dead);
  /* The resurrected node holds its children again: releasing it is sound. */
  Cudd_Ref(again);
  Cudd_RecursiveDeref(dd, again);
  EXPECT_EQ(Cudd_CheckZeroRef(dd), 2); /* x and y */
}

TEST_F(dd_testt, LeakCheckCountsLeavesButNotTheFixedOnes) {
  /* Cudd_CheckZeroRef sees inner nodes only; the fixture's check sees a
   * leaked leaf as well. */
  DdNode *half = Cudd_addConst(dd, 0.5);
  Cudd_Ref(half);
  EXPECT_EQ(Cudd_CheckZeroRef(dd), 0);
  EXPECT_EQ(dd_referenced_nodes(dd), 1);
  DdNode *x = Cudd_addIthVar(dd, 0);
  Cudd_Ref(x);
  EXPECT_EQ(dd_referenced_nodes(dd), 2);
  Cudd_RecursiveDeref(dd, x);
  Cudd_RecursiveDeref(dd, half);
  /* References to the fixed leaves are never a leak: they live for ever. */
  for (DdNode *fixed : {Cudd_ReadOne(dd), Cudd_ReadZero(dd), Cudd_ReadPlusInfinity(dd), Cudd_ReadMinusInfinity(dd),
                        Cudd_addConst(dd, NAN)})
    Cudd_Ref(fixed);
  EXPECT_EQ(dd_referenced_nodes(dd), 0);
}

TEST_F(dd_testt, GarbageCollectionFreesDeadNodesOnlyAndPurgesTheCache) {
  DdNode *x = var(0), *y = var(1), *z = var(2);
  DdNode *fresh = Cudd_addApply(dd, Cudd_addPlus, x, z); /* count 0, never referenced */
  DdNode *doomed = Cudd_addApply(dd, Cudd_addTimes, x, y);
  Cudd_Ref(doomed);
  DdNode *sum = Cudd_addApply(dd, Cudd_addPlus, doomed, z); /* cache mentions doomed */
  Cudd_Ref(sum);
  Cudd_RecursiveDeref(dd, sum);
  Cudd_RecursiveDeref(dd, doomed);
  long before = Cudd_ReadNodeCount(dd);
  int freed = cuddGarbageCollect(dd, 0);
  EXPECT_GT(freed, 0);
  EXPECT_EQ(dd->dead, 0);
  EXPECT_EQ(Cudd_ReadNodeCount(dd), before);
  for (unsigned int i = 0; i < dd->cacheSlots; i++) {
    const DdCacheEntry &e = dd->cache[i];
    if (!cuddCacheEntryLive(dd, &e)) continue;
    DdNode *f = cuddCacheEntryF(&e), *data = cuddCacheEntryData(&e);
    EXPECT_TRUE(f != doomed && e.g != doomed && e.h != doomed && data != doomed);
    EXPECT_TRUE(f != sum && e.g != sum && data != sum);
  }
  /* The fresh node survived and is still the canonical one. */
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addPlus, x, z), fresh);
  EXPECT_EQ(fresh->index, 0u);
  keep(fresh);
  DdNode *rebuilt = keep(Cudd_addApply(dd, Cudd_addTimes, x, y));
  EXPECT_EQ(at(rebuilt, vars_by_bit({0, 1}), 3), 1.0);
  EXPECT_EQ(at(rebuilt, vars_by_bit({0, 1}), 1), 0.0);
}

/* Garbage collection leaves the computed table as it is; its entries over
 * freed nodes must never answer, also once the freed nodes are reused for
 * other diagrams: an operand's (x*y, freed) and a result's (x*y + z, freed
 * while its operands live).  Also when the collection epochs run out and
 * start again. */
TEST_F(dd_testt, CacheNeverAnswersWithFreedOrReusedNodes) {
  DdNode *x = var(0), *y = var(1);
  dd->epoch = DD_MAX_EPOCH - 1;
  for (int round = 0; round < 4; round++) {
    bool operandDies = round % 2 == 0;
    SCOPED_TRACE(operandDies ? "operand freed" : "result freed");
    SCOPED_TRACE(dd->epoch);
    DdNode *z = var(2 + round); /* a new sum each round */
    std::vector<DdNode *> vs = vars_by_bit({0, 1, 2 + round});
    DdNode *a = Cudd_addApply(dd, Cudd_addTimes, x, y);
    Cudd_Ref(a);
    DdNode *r = Cudd_addApply(dd, Cudd_addPlus, a, z);
    Cudd_Ref(r);
    DdNode *gone = operandDies ? a : r;
    Cudd_RecursiveDeref(dd, r);
    if (operandDies) Cudd_RecursiveDeref(dd, a);
    EXPECT_GT(cuddGarbageCollect(dd, 0), 0);
    /* New diagrams until one lands where the freed node was. */
    bool reused = false;
    for (int k = 0; k < 64 && !reused; k++) {
      DdNode *c = leaf(10 + 100 * round + k);
      DdNode *n = keep(Cudd_addIte(dd, y, c, z));
      reused = c == gone || n == gone;
    }
    EXPECT_TRUE(reused);
    DdNode *operand = operandDies ? gone : a;
    DdNode *sum = keep(Cudd_addApply(dd, Cudd_addPlus, operand, z));
    for (unsigned long m = 0; m < 8; m++)
      EXPECT_EQ(at(sum, vs, m), at(operand, vs, m) + at(z, vs, m)) << "assignment " << m;
    if (!operandDies) Cudd_RecursiveDeref(dd, a);
  }
}

/* A cube is the product of its literals whatever the order of the variables:
 * one node per distinct variable, a repeated literal counts once, both
 * phases of one variable give zero; variables that are not projection nodes
 * are multiplied in as they are. */
TEST_F(dd_testt, CubeOfLiteralsInAnyOrder) {
  std::vector<DdNode *> v = vars({0, 1, 2, 3, 4, 5});
  DdNode *xy = keep(Cudd_addApply(dd, Cudd_addTimes, v[0], v[1]));
  struct Case {
    std::vector<DdNode *> vars;
    std::vector<int> phase;
  } cases[] = {
      {{v[0], v[2], v[5]}, {1, 0, 1}},
      {{v[5], v[2], v[0]}, {1, 0, 1}},
      {{v[3], v[0], v[5], v[1]}, {0, 1, 0, 0}},
      {{v[4], v[4], v[1]}, {0, 0, 1}},
      {{v[4], v[1], v[4]}, {1, 1, 0}},
      {{v[2], xy}, {1, 1}},
      {{}, {}},
  };
  for (Case &c : cases) {
    DdNode *expected = leaf(1);
    for (size_t i = 0; i < c.vars.size(); i++) {
      DdNode *lit = c.phase[i] ? c.vars[i] : keep(Cudd_addCmpl(dd, c.vars[i]));
      expected = keep(Cudd_addApply(dd, Cudd_addTimes, expected, lit));
    }
    EXPECT_EQ(Cudd_addComputeCube(dd, c.vars.data(), c.phase.data(), (int)c.vars.size()), expected)
        << "case " << (&c - cases);
  }
  /* Many variables from the bottom up: a chain of one node per variable. */
  std::vector<DdNode *> many;
  for (int i = 299; i >= 0; i--) many.push_back(var(i));
  DdNode *cube = keep(Cudd_addComputeCube(dd, many.data(), NULL, (int)many.size()));
  EXPECT_EQ(Cudd_DagSize(cube), 302); /* with the two leaves */
  EXPECT_TRUE(addCheckPositiveCube(dd, cube));
  std::reverse(many.begin(), many.end());
  EXPECT_EQ(Cudd_addComputeCube(dd, many.data(), NULL, (int)many.size()), cube);
}

TEST_F(dd_testt, ArithmeticRules) {
  DdNode *zero = Cudd_ReadZero(dd), *one = Cudd_ReadOne(dd);
  DdNode *inf = Cudd_ReadPlusInfinity(dd), *minf = Cudd_ReadMinusInfinity(dd);
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addTimes, zero, inf), zero);
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addTimes, minf, zero), zero);
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addMinus, inf, inf), zero);
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addMinus, minf, minf), zero);
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addDivide, zero, zero), zero);
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addDivide, one, zero), inf);
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addMinimum, inf, leaf(3)), Cudd_addConst(dd, 3));
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addMaximum, minf, leaf(-3)), Cudd_addConst(dd, -3));
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addOr, leaf(2), var(0)), Cudd_addIthVar(dd, 0));
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addXor, leaf(2), leaf(3)), zero);
  EXPECT_EQ(Cudd_addApply(dd, Cudd_addXor, one, zero), one);
  DdNode *x = var(0);
  DdNode *negx = keep(Cudd_addApply(dd, Cudd_addMinus, zero, x));
  EXPECT_EQ(at(negx, vars_by_bit({0}), 1), -1.0);
  EXPECT_EQ(Cudd_addCmpl(dd, leaf(0.5)), zero);

  DdNode *vars[3] = {var(0), var(1), var(2)};
  DdNode *cube = keep(Cudd_addComputeCube(dd, vars, NULL, 3));
  EXPECT_EQ(Cudd_addExistAbstract(dd, one, cube), Cudd_addConst(dd, 8));
  EXPECT_EQ(Cudd_addUnivAbstract(dd, leaf(2), cube), Cudd_addConst(dd, 256));
  EXPECT_EQ(Cudd_addOrAbstract(dd, x, cube), one);
  EXPECT_EQ(Cudd_addExistAbstract(dd, zero, cube), zero);
  /* Abstracting a variable f depends on and two it does not. */
  DdNode *y3 = keep(Cudd_addIte(dd, x, leaf(3), leaf(5)));
  EXPECT_EQ(Cudd_addExistAbstract(dd, y3, cube), Cudd_addConst(dd, 32));
  DdNode *empty = Cudd_addComputeCube(dd, vars, NULL, 0);
  EXPECT_EQ(empty, one);
  EXPECT_EQ(Cudd_addExistAbstract(dd, y3, one), y3);
  EXPECT_EQ(Cudd_addOrAbstract(dd, y3, one), y3);
}

TEST_F(dd_testt, AbstractionRefusesNonCubes) {
  DdNode *x = var(0), *y = var(1);
  DdNode *notCube = keep(Cudd_addApply(dd, Cudd_addPlus, x, y));
  FILE *tmp = tmpfile();
  ASSERT_NE(tmp, nullptr);
  Cudd_SetStderr(dd, tmp);
  EXPECT_EQ(Cudd_addExistAbstract(dd, x, notCube), nullptr);
  EXPECT_EQ(Cudd_addOrAbstract(dd, x, leaf(2)), nullptr);
  EXPECT_EQ(Cudd_addUnivAbstract(dd, x, Cudd_Not(Cudd_ReadOne(dd))), nullptr);
  EXPECT_FALSE(addCheckPositiveCube(dd, keep(Cudd_addCmpl(dd, x))));
  EXPECT_TRUE(addCheckPositiveCube(dd, Cudd_ReadOne(dd)));
  rewind(tmp);
  char buf[200] = {0};
  size_t got = fread(buf, 1, sizeof buf - 1, tmp);
  fclose(tmp);
  Cudd_SetStderr(dd, stderr);
  EXPECT_EQ(std::string(buf, got),
            "Error: Can only abstract cubesError: Can only abstract cubesError: Can only abstract cubes");
}

TEST_F(dd_testt, PermuteWithPartialArraysAndOverlappingRanges) {
  /* f over 0,1,2 with distinct values on every assignment. */
  std::vector<DdNode *> vs = vars_by_bit({0, 1, 2});
  std::vector<double> table = {1, 2, 3, 4, 5, 6, 7, 8};
  DdNode *f = hold(from_values(vs, table));
  /* Shift 0,1,2 -> 1,2,3 (overlapping), array only as long as the support. */
  int shift[3] = {1, 2, 3};
  DdNode *g = keep(Cudd_addPermute(dd, f, shift));
  std::vector<DdNode *> wide = vars_by_bit({0, 1, 2, 3});
  for (unsigned long a = 0; a < 16; a++) {
    unsigned long b = (a >> 1) & 7; /* f's variable i reads new variable i+1 */
    EXPECT_EQ(at(g, wide, a), table[b]);
  }
  /* Reverse the order: 0 <-> 2. */
  int rev[3] = {2, 1, 0};
  DdNode *r = keep(Cudd_addPermute(dd, f, rev));
  for (unsigned long a = 0; a < 8; a++) {
    unsigned long b = ((a & 1) << 2) | (a & 2) | ((a >> 2) & 1);
    EXPECT_EQ(at(r, vs, a), table[b]);
  }
  /* Swap x = (0,1) with y = (2,3) on a diagram over 0..3. */
  std::vector<DdNode *> v4 = vars_by_bit({0, 1, 2, 3});
  std::vector<double> t16(16);
  for (int i = 0; i < 16; i++) t16[(size_t)i] = i * 0.5;
  DdNode *h = hold(from_values(v4, t16));
  DdNode *xs[2] = {var(0), var(1)}, *ys[2] = {var(2), var(3)};
  DdNode *s = keep(Cudd_addSwapVariables(dd, h, xs, ys, 2));
  for (unsigned long a = 0; a < 16; a++) {
    unsigned long b = ((a & 3) << 2) | ((a >> 2) & 3);
    EXPECT_EQ(at(s, v4, a), t16[b]);
  }
  EXPECT_EQ(Cudd_addSwapVariables(dd, s, xs, ys, 2), h);
}

TEST_F(dd_testt, Counts) {
  DdNode *x = var(0);
  EXPECT_EQ(Cudd_DagSize(x), 3);
  EXPECT_EQ(Cudd_CountLeaves(x), 2);
  EXPECT_EQ(Cudd_CountMinterm(dd, x, 3), 4.0);
  EXPECT_EQ(Cudd_CountPath(x), 2.0);
  DdNode *g = keep(Cudd_addIte(dd, x, Cudd_ReadOne(dd), Cudd_ReadMinusInfinity(dd)));
  DdNode *ones = keep(Cudd_addBddInterval(dd, g, 1.0, 1.0));
  EXPECT_EQ(Cudd_CountMinterm(dd, ones, 40), 549755813888.0);
  EXPECT_EQ(Cudd_CountMinterm(dd, g, 40), 1099511627776.0);
  /* More variables than asked: the count drops below the truth. */
  DdNode *y = var(5);
  DdNode *xy = keep(Cudd_addApply(dd, Cudd_addTimes, x, y));
  EXPECT_EQ(Cudd_CountMinterm(dd, xy, 1), 0.5);
  EXPECT_EQ(Cudd_CountMinterm(dd, Cudd_Not(Cudd_ReadOne(dd)), 3), 0.0);
  EXPECT_EQ(Cudd_DagSize(xy), 4);
  DdNode *sup = keep(Cudd_Support(dd, xy));
  EXPECT_EQ(sup, xy);
  int in[6] = {1, 0, 0, 0, 0, 1};
  EXPECT_EQ(Cudd_Eval(dd, xy, in), Cudd_ReadOne(dd));
  EXPECT_EQ(Cudd_Eval(dd, Cudd_Not(xy), in), Cudd_Not(Cudd_ReadOne(dd)));
  Cudd_RecursiveDeref(dd, Cudd_Not(keep(Cudd_addApply(dd, Cudd_addPlus, x, y))));
  held.pop_back();
}

TEST_F(dd_testt, ThresholdsAndSupNorm) {
  std::vector<DdNode *> vs = vars_by_bit({0, 1});
  DdNode *f = hold(from_values(vs, {0.5, 1e-5, 2.0, 3.0}));
  DdNode *strict = keep(Cudd_addBddStrictThreshold(dd, f, 1e-5));
  DdNode *weak = keep(Cudd_addBddThreshold(dd, f, 1e-5));
  DdNode *iv = keep(Cudd_addBddInterval(dd, f, 0.5, 2.0));
  const double expStrict[] = {1, 0, 1, 1}, expWeak[] = {1, 1, 1, 1}, expIv[] = {1, 0, 1, 0};
  for (unsigned long a = 0; a < 4; a++) {
    EXPECT_EQ(at(strict, vs, a), expStrict[a]);
    EXPECT_EQ(at(weak, vs, a), expWeak[a]);
    EXPECT_EQ(at(iv, vs, a), expIv[a]);
  }
  EXPECT_EQ(Cudd_V(Cudd_addFindMin(dd, f)), 1e-5);
  EXPECT_EQ(Cudd_V(Cudd_addFindMax(dd, f)), 3.0);
  DdNode *g = hold(from_values(vs, {0.5, 1e-5 + 1e-7, 2.0, 3.0}));
  EXPECT_TRUE(Cudd_EqualSupNorm(dd, f, g, 1e-6, 0));
  EXPECT_FALSE(Cudd_EqualSupNorm(dd, f, g, 1e-7, 0)); /* strict, keyed by tolerance */
  EXPECT_TRUE(Cudd_EqualSupNorm(dd, f, g, 1e-6, 0));
  DdNode *inf = Cudd_ReadPlusInfinity(dd);
  EXPECT_TRUE(Cudd_EqualSupNorm(dd, inf, inf, 0.0, 0));
  DdNode *r = keep(Cudd_addRoundOff(dd, leaf(0.123456), 2));
  EXPECT_DOUBLE_EQ(Cudd_V(r), 0.13);
}

/* Ever more distinct leaves keep every node alive until an operation gives
 * NULL; the sum built so far, referenced.  False when the limit did not bite. */
static bool grow_until_null(DdManager *dd, DdNode *&f) {
  f = Cudd_ReadZero(dd);
  Cudd_Ref(f);
  bool failed = false;
  for (int i = 0; i < 200000 && !failed; i++) {
    DdNode *v = Cudd_addIthVar(dd, i % 60);
    if (!v) {
      failed = true;
      break;
    }
    Cudd_Ref(v);
    DdNode *c = Cudd_addConst(dd, i + 0.25);
    DdNode *t = c ? Cudd_addApply(dd, Cudd_addTimes, v, c) : NULL;
    if (t) Cudd_Ref(t);
    DdNode *g = t ? Cudd_addApply(dd, Cudd_addPlus, f, t) : NULL;
    if (g) Cudd_Ref(g);
    Cudd_RecursiveDeref(dd, v);
    if (t) Cudd_RecursiveDeref(dd, t);
    if (!g) {
      failed = true;
      break;
    }
    Cudd_RecursiveDeref(dd, f);
    f = g;
  }
  return failed;
}

TEST_F(dd_testt, MemoryLimitGivesNullAndMemoryOut) {
  DdManager *small = Cudd_Init(0, 0, CUDD_UNIQUE_SLOTS, CUDD_CACHE_SLOTS, 1UL << 20);
  ASSERT_NE(small, nullptr);
  DdNode *f = NULL;
  const bool failed = grow_until_null(small, f);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Cudd_ReadErrorCode(small), CUDD_MEMORY_OUT);
  EXPECT_FALSE(Cudd_ReadHeapExhausted(small)); /* the budget, not the heap */
  EXPECT_LE(Cudd_ReadMemoryInUse(small), 1UL << 20);
  /* After releasing everything the manager works again. */
  Cudd_RecursiveDeref(small, f);
  Cudd_ClearErrorCode(small);
  DdNode *x = Cudd_addIthVar(small, 1);
  EXPECT_NE(x, nullptr);
  EXPECT_EQ(dd_referenced_nodes(small), 0);
  Cudd_Quit(small);

  /* Lowering the limit below what is in use refuses growth too. */
  DdManager *m = Cudd_Init(0, 0, 256, 1024, 0);
  Cudd_SetMaxMemory(m, Cudd_ReadMemoryInUse(m));
  DdNode *leaves = Cudd_ReadZero(m);
  bool out = false;
  for (int i = 0; i < 10000 && !out; i++) {
    DdNode *c = Cudd_addConst(m, i + 0.5);
    if (!c)
      out = true;
    else
      Cudd_Ref(c);
  }
  EXPECT_TRUE(out);
  (void)leaves;
  Cudd_Quit(m);
}

/* Out of the process's memory (an address-space limit, all of it taken by
 * other blocks) within a large budget: NULL and CUDD_MEMORY_OUT as well, with
 * the heap noted as exhausted until the error is cleared, so that the caller
 * can tell the two apart. */
TEST_F(dd_testt, ExhaustedHeapIsNoted) {
  if (!address_space_can_be_limited()) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  const int status = status_with_memory_limit(64, [] {
    DdManager *big = Cudd_Init(0, 0, 256, 1024, 4UL << 30);
    if (!big) return 2;
    /* every block the heap still gives, kept in a list through themselves */
    void *taken = NULL;
    for (size_t size = 1 << 20; size >= sizeof(void *); size /= 2)
      while (void *p = malloc(size)) {
        *(void **)p = taken;
        taken = p;
      }
    DdNode *v = Cudd_ReadOne(big);
    for (int i = 0; i < 1 << 20 && v != NULL; i++) v = Cudd_addIthVar(big, i);
    int result = 0;
    if (v != NULL)
      result = 3;
    else if (Cudd_ReadErrorCode(big) != CUDD_MEMORY_OUT)
      result = 4;
    else if (!Cudd_ReadHeapExhausted(big))
      result = 5;
    Cudd_ClearErrorCode(big);
    if (result == 0 && Cudd_ReadHeapExhausted(big)) result = 6;
    while (taken != NULL) {
      void *next = *(void **)taken;
      free(taken);
      taken = next;
    }
    return result;
  });
  EXPECT_EQ(status, 0);
}

/* Both bounds on an operation stop it with CUDD_TOO_MANY_NODES, leave nothing referenced, and hold only
 * while set: the live nodes (Cudd_SetMaxLive) and the nodes asked of the unique table, found there or
 * made, since the request limit was set. */
TEST_F(dd_testt, LiveAndRequestLimitsStopAnOperation) {
  /* the sum of x_i * (2^i + shift) over 12 variables: 4096 leaves, 4095 inner nodes; each case has a shift
   * of its own, so that no result of the other stands in the computed table */
  DdNode *x[12];
  for (int i = 0; i < 12; i++) x[i] = var(i);
  double shift = 0;
  auto weighted_sum = [&]() -> DdNode * {
    DdNode *f = Cudd_ReadZero(dd);
    Cudd_Ref(f);
    for (int i = 0; i < 12; i++) {
      DdNode *c = Cudd_addConst(dd, double(1 << i) + shift);
      if (!c) break;
      Cudd_Ref(c);
      DdNode *t = Cudd_addApply(dd, Cudd_addTimes, x[i], c);
      if (t) Cudd_Ref(t);
      Cudd_RecursiveDeref(dd, c);
      DdNode *g = t ? Cudd_addApply(dd, Cudd_addPlus, f, t) : NULL;
      if (g) Cudd_Ref(g);
      if (t) Cudd_RecursiveDeref(dd, t);
      Cudd_RecursiveDeref(dd, f);
      if (!g) return NULL;
      f = g;
    }
    return f;
  };
  const long held = dd_referenced_nodes(dd);
  struct caset {
    const char *name;
    bool live;
  } cases[] = {{"live", true}, {"requests", false}};
  for (const caset &k : cases) {
    SCOPED_TRACE(k.name);
    shift = k.live ? 0 : 1.0 / 8192;
    if (k.live)
      Cudd_SetMaxLive(dd, (unsigned int)Cudd_ReadNodeCount(dd) + 1000);
    else
      Cudd_SetNodeRequestLimit(dd, 1000);
    EXPECT_EQ(weighted_sum(), nullptr);
    EXPECT_EQ(Cudd_ReadErrorCode(dd), CUDD_TOO_MANY_NODES);
    Cudd_ClearErrorCode(dd);
    EXPECT_EQ(dd_referenced_nodes(dd), held);
    /* still refused while the bound stands; lifted, the sum is made */
    EXPECT_EQ(weighted_sum(), nullptr);
    Cudd_ClearErrorCode(dd);
    if (k.live)
      Cudd_SetMaxLive(dd, 0xFFFFFFFFu);
    else
      Cudd_SetNodeRequestLimit(dd, 0);
    DdNode *f = weighted_sum();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Cudd_DagSize(f), 4095 + 4096);
    Cudd_RecursiveDeref(dd, f);
  }
}

/* Dense check of Cudd_addMatrixMultiply: A over rows r and summation z,
 * B over z and columns c, variables interleaved r0 c0 z0 r1 c1 z1 ...,
 * with B not depending on z1 (the scaling) and many unrelated variables. */
void checkMatrixMultiply(dd_testt *t, int bits, int offset) {
  DdManager *dd = t->dd;
  std::vector<int> r, c, z;
  for (int i = 0; i < bits; i++) {
    r.push_back(offset + 3 * i);
    c.push_back(offset + 3 * i + 1);
    z.push_back(offset + 3 * i + 2);
  }
  int n = 1 << bits;
  std::vector<double> A((size_t)n * n), B((size_t)n * n);
  for (int i = 0; i < n; i++)
    for (int k = 0; k < n; k++) {
      A[(size_t)i * n + k] = ((i * 7 + k * 3) % 5) * 0.5;
      /* B ignores the second summation bit: its rows come in equal pairs. */
      int kk = k & ~2;
      B[(size_t)kk * n + i] = B[(size_t)k * n + i] = ((kk * 5 + i) % 4) - 1.0;
    }
  /* A's table over (r, z), B's over (z, c): bit j of the row index. */
  std::vector<int> az = r, bz = z;
  az.insert(az.end(), z.begin(), z.end());
  bz.insert(bz.end(), c.begin(), c.end());
  std::vector<double> at((size_t)n * n), bt((size_t)n * n);
  for (int i = 0; i < n; i++)
    for (int k = 0; k < n; k++) {
      at[(size_t)i | ((size_t)k << bits)] = A[(size_t)i * n + k];
      bt[(size_t)k | ((size_t)i << bits)] = B[(size_t)k * n + i];
    }
  DdNode *a = t->hold(t->from_values(t->vars_by_bit(az), at));
  DdNode *b = t->hold(t->from_values(t->vars_by_bit(bz), bt));
  std::vector<DdNode *> zv;
  for (int v : z) zv.push_back(t->var(v));
  DdNode *p = Cudd_addMatrixMultiply(dd, a, b, zv.data(), bits);
  ASSERT_NE(p, nullptr);
  Cudd_Ref(p);
  DdNode *q = Cudd_addTimesPlus(dd, a, b, zv.data(), bits);
  ASSERT_NE(q, nullptr);
  Cudd_Ref(q);
  EXPECT_EQ(p, q);
  std::vector<int> rcIndices = r;
  rcIndices.insert(rcIndices.end(), c.begin(), c.end());
  std::vector<DdNode *> rc = t->vars_by_bit(rcIndices);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      double s = 0;
      for (int k = 0; k < n; k++) s += A[(size_t)i * n + k] * B[(size_t)k * n + j];
      ASSERT_EQ(t->at(p, rc, (unsigned long)i | ((unsigned long)j << bits)), s) << i << "," << j;
    }
  Cudd_RecursiveDeref(dd, p);
  Cudd_RecursiveDeref(dd, q);
}

TEST_F(dd_testt, MatrixMultiplyMatchesDenseProduct) {
  checkMatrixMultiply(this, 3, 0);
  /* Summation variables below every other one: the leaf scaling. */
  DdNode *x = var(0);
  DdNode *zs[2] = {var(7), var(8)};
  DdNode *p = keep(Cudd_addMatrixMultiply(dd, x, leaf(3), zs, 2));
  EXPECT_EQ(at(p, vars_by_bit({0}), 1), 12.0);
  EXPECT_EQ(at(p, vars_by_bit({0}), 0), 0.0);
}

TEST_F(dd_testt, MatrixMultiplyWithFiftyThousandVariables) {
  ASSERT_NE(var(49999), nullptr);
  EXPECT_EQ(Cudd_ReadSize(dd), 50000);
  EXPECT_LT(Cudd_ReadMemoryInUse(dd), 30UL << 20);
  /* A multiplication that scanned every variable at every step would make
   * this test far too slow for the suite's time limit. */
  checkMatrixMultiply(this, 4, 30000);
  checkMatrixMultiply(this, 3, 100);
  cuddGarbageCollect(dd, 0);
}

TEST_F(dd_testt, RelationsAndRestrict) {
  DdNode *x[2] = {var(0), var(2)}, *y[2] = {var(1), var(3)};
  DdNode *eq = keep(Cudd_addXeqy(dd, 2, x, y));
  DdNode *gt = keep(Cudd_Xgty(dd, 2, NULL, x, y));
  std::vector<DdNode *> vs = vars_by_bit({0, 1, 2, 3});
  for (unsigned long a = 0; a < 16; a++) {
    unsigned xv = (unsigned)(((a & 1) << 1) | ((a >> 2) & 1));
    unsigned yv = (unsigned)((((a >> 1) & 1) << 1) | ((a >> 3) & 1));
    EXPECT_EQ(at(eq, vs, a), xv == yv ? 1.0 : 0.0);
    EXPECT_EQ(at(gt, vs, a), xv > yv ? 1.0 : 0.0);
  }
  EXPECT_EQ(Cudd_Xeqy(dd, 2, x, y), eq);
  /* Restricting to x0 is the positive cofactor. */
  DdNode *f = hold(from_values(vs, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  DdNode *r = keep(Cudd_addRestrict(dd, f, x[0]));
  for (unsigned long a = 0; a < 16; a++) EXPECT_EQ(at(r, vs, a), at(f, vs, a | 1));
  EXPECT_EQ(Cudd_addRestrict(dd, f, Cudd_ReadOne(dd)), f);
}

TEST_F(dd_testt, DotOutput) {
  DdNode *f = keep(Cudd_addApply(dd, Cudd_addPlus, var(0), var(1)));
  FILE *tmp = tmpfile();
  ASSERT_NE(tmp, nullptr);
  char name[] = "DD";
  char *onames[] = {name};
  EXPECT_EQ(Cudd_DumpDot(dd, 1, &f, NULL, onames, tmp), 1);
  rewind(tmp);
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, tmp)) text += buf;
  fclose(tmp);
  EXPECT_EQ(text.rfind("digraph", 0), 0u);
  EXPECT_NE(text.find("\"  DD  \""), std::string::npos);
  EXPECT_NE(text.find("label = \"2\""), std::string::npos);
  EXPECT_NE(text.find("dashed"), std::string::npos);
}

}  // namespace
