/* Randomised differential tests: random ADDs over up to 12 variables, every
 * operation checked against dense evaluation on all assignments, and the
 * reference counts back at zero afterwards. */
#include <math.h>

#include <random>

#include <testing/dd_fixture.h>

namespace {

// Entry a holds the function's value at assignment a, where bit i of a is the value of variable i,
// so a table over nv variables has 2^nv entries. Entry 5 is the value with variables 0 and 2 true
// and the rest false.
typedef std::vector<double> Dense;

/* The leaf-level meanings of the arithmetic operators. */
inline double timesRule(double a, double b) { return (a == 0 || b == 0) ? 0.0 : a * b; }
// Equality is tested first, so infinity minus the same infinity gives 0 where plain subtraction
// would give NaN.
inline double minusRule(double a, double b) { return a == b ? 0.0 : a - b; }
// A zero numerator wins over a zero denominator: 0/0 is 0, while 1/0 follows IEEE and is infinity.
// Infinity over infinity stays NaN, which expectDense accepts when both sides have it.
inline double divideRule(double a, double b) { return a == 0 ? 0.0 : (b == 1 ? a : a / b); }

// Builds each random function twice, as a diagram and as a dense table, and compares every
// operation's diagram with the same operation done entry by entry. Tests set nv before calling the
// helpers, since it fixes the table size.
class DdRandomTest : public dd_testt {
 protected:
  // The seed is fixed, so every run draws the same sequence. One more or one fewer pick anywhere
  // shifts all the draws after it.
  std::mt19937 rng{12345};
  int nv = 0;

  // Gives a value from 0 to n - 1; n must be positive, as 0 would divide by zero.
  int pick(int n) { return (int)(rng() % (unsigned)n); }

  std::vector<int> allVars() {
    std::vector<int> v;
    for (int i = 0; i < nv; i++) v.push_back(i);
    return v;
  }

  /* A random function on a random subset of the variables, values drawn
   * from `values`, returned with its dense table over all nv variables. */
  DdNode *randomAdd(const std::vector<double> &values, Dense *dense) {
    // Each variable is taken with probability 2/3. None may be taken; the table then has one row
    // and the function is a constant.
    std::vector<int> support;
    for (int i = 0; i < nv; i++)
      if (pick(3) != 0) support.push_back(i);
    size_t rows = (size_t)1 << support.size();
    std::vector<double> table(rows);
    for (size_t r = 0; r < rows; r++) table[r] = values[(size_t)pick((int)values.size())];
    DdNode *f = hold(from_values(vars_by_bit(support), table));
    dense->assign((size_t)1 << nv, 0.0);
    // Spreads the small table over all nv variables by gathering the support's bits of a into a
    // row number. With support {1, 3}, assignment 8 (only variable 3 true) reads row 2, and so
    // does assignment 9, because variable 0 is ignored.
    for (unsigned long a = 0; a < dense->size(); a++) {
      size_t r = 0;
      for (size_t k = 0; k < support.size(); k++) r |= (size_t)((a >> support[k]) & 1) << k;
      (*dense)[a] = table[r];
    }
    return f;
  }

  // The ASSERT macros leave only this function, not its caller, so the tests look at
  // HasFatalFailure after each round.
  void expectDense(DdNode *f, const Dense &want, const char *what) {
    ASSERT_NE(f, nullptr) << what;
    std::vector<DdNode *> vs = vars_by_bit(allVars());
    for (unsigned long a = 0; a < want.size(); a++) {
      double got = at(f, vs, a);
      // NaN is unequal to itself, so it needs a test of its own; other values must match exactly,
      // with no tolerance.
      if (isnan(want[a])) {
        ASSERT_TRUE(isnan(got)) << what << " at " << a;
      } else {
        ASSERT_EQ(got, want[a]) << what << " at " << a;
      }
    }
  }

  DdNode *cubeOf(const std::vector<int> &vars) {
    std::vector<DdNode *> nodes;
    for (int v : vars) nodes.push_back(var(v));
    return keep(Cudd_addComputeCube(dd, nodes.data(), NULL, (int)nodes.size()));
  }

  // Each variable is taken with probability 1/3, in ascending order. An empty set is possible and
  // makes the abstractions leave their operand as it is.
  std::vector<int> randomSubset() {
    std::vector<int> s;
    for (int i = 0; i < nv; i++)
      if (pick(3) == 0) s.push_back(i);
    return s;
  }

  // Removes the variables one at a time by combining the two halves of the table. The table keeps
  // its full size, so a variable the function does not depend on still counts: the constant 3
  // summed over two variables becomes 12.
  template <class F>
  Dense abstractCleanly(const Dense &f, const std::vector<int> &vars, F combine) {
    Dense r = f;
    for (int v : vars) {
      Dense next(r.size());
      // Both entries of a pair get the same result: for v = 1, entries 4 and 6 both become
      // combine(r[4], r[6]).
      for (unsigned long a = 0; a < r.size(); a++) next[a] = combine(r[a & ~(1UL << v)], r[a | (1UL << v)]);
      r = next;
    }
    return r;
  }

  void round(bool withInfinity) {
    // Zero stands three times so that it is drawn more often. The finite values are multiples of
    // 1/4, so sums over these tables are exact in whatever order they are added.
    std::vector<double> vals = {0, 0, 0, 1, 2, 0.5, -1, 3, 0.25};
    if (withInfinity) {
      vals.push_back(HUGE_VAL);
      vals.push_back(-HUGE_VAL);
    }
    std::vector<double> bits01 = {0, 1};
    Dense df, dg, dh, dc;
    DdNode *f = randomAdd(vals, &df);
    DdNode *g = randomAdd(vals, &dg);
    DdNode *c = randomAdd(bits01, &dc);
    DdNode *h = randomAdd(bits01, &dh);
    size_t n = df.size();
    auto pointwise = [&](const Dense &x, const Dense &y, double (*op)(double, double)) {
      Dense r(n);
      for (size_t a = 0; a < n; a++) r[a] = op(x[a], y[a]);
      return r;
    };
    struct BinOp {
      DD_AOP op;
      double (*rule)(double, double);
      const char *name;
    };
    const BinOp ops[] = {
        {Cudd_addPlus, [](double a, double b) { return a + b; }, "plus"},
        {Cudd_addMinus, minusRule, "minus"},
        {Cudd_addTimes, timesRule, "times"},
        {Cudd_addDivide, divideRule, "divide"},
        {Cudd_addMinimum, [](double a, double b) { return a <= b ? a : b; }, "minimum"},
        {Cudd_addMaximum, [](double a, double b) { return a >= b ? a : b; }, "maximum"},
    };
    for (const BinOp &o : ops) {
      // With infinities present plus is left out, as adding opposite infinities gives NaN. The sum
      // abstractions below are skipped for the same reason.
      if (!withInfinity || o.op != Cudd_addPlus)
        expectDense(keep(Cudd_addApply(dd, o.op, f, g)), pointwise(df, dg, o.rule), o.name);
    }
    expectDense(keep(Cudd_addApply(dd, Cudd_addOr, c, h)),
                pointwise(dc, dh, [](double a, double b) { return (a != 0 || b != 0) ? 1.0 : 0.0; }), "or");
    expectDense(keep(Cudd_addApply(dd, Cudd_addXor, c, h)),
                pointwise(dc, dh, [](double a, double b) { return a != b ? 1.0 : 0.0; }), "xor");
    expectDense(keep(Cudd_addCmpl(dd, f)), pointwise(df, df, [](double a, double) { return a == 0 ? 1.0 : 0.0; }),
                "cmpl");
    Dense ite(n);
    for (size_t a = 0; a < n; a++) ite[a] = dc[a] != 0 ? df[a] : dg[a];
    expectDense(keep(Cudd_addIte(dd, c, f, g)), ite, "ite");

    /* Thresholds and extremes. */
    double t = vals[(size_t)pick((int)vals.size())];
    // The threshold comes from the same values as f, so equality does occur and tells this test
    // from the strict one.
    expectDense(keep(Cudd_addBddThreshold(dd, f, t)),
                pointwise(df, Dense(n, t), [](double a, double b) { return a >= b ? 1.0 : 0.0; }), "threshold");
    expectDense(keep(Cudd_addBddStrictThreshold(dd, f, t)),
                pointwise(df, Dense(n, t), [](double a, double b) { return a > b ? 1.0 : 0.0; }), "strict");
    // A negative t gives an empty interval: for t = -1 a value would have to be at least 1 and at
    // most -1, so the result is 0 everywhere.
    expectDense(keep(Cudd_addBddInterval(dd, f, -t, t)),
                pointwise(df, Dense(n, t), [](double a, double b) { return (-b <= a && a <= b) ? 1.0 : 0.0; }),
                "interval");
    double mn = HUGE_VAL, mx = -HUGE_VAL;
    for (double v : df) mn = fmin(mn, v), mx = fmax(mx, v);
    EXPECT_EQ(Cudd_V(Cudd_addFindMin(dd, f)), mn);
    EXPECT_EQ(Cudd_V(Cudd_addFindMax(dd, f)), mx);

    /* Abstractions over a random cube. */
    std::vector<int> cv = randomSubset();
    DdNode *cube = cubeOf(cv);
    if (!withInfinity)
      expectDense(keep(Cudd_addExistAbstract(dd, f, cube)),
                  abstractCleanly(df, cv, [](double a, double b) { return a + b; }), "exist");
    expectDense(keep(Cudd_addUnivAbstract(dd, f, cube)), abstractCleanly(df, cv, timesRule), "univ");
    expectDense(keep(Cudd_addOrAbstract(dd, c, cube)),
                abstractCleanly(dc, cv, [](double a, double b) { return (a != 0 || b != 0) ? 1.0 : 0.0; }),
                "or-abstract");
    // The operands are not limited to 0 and 1 here; every nonzero value counts as true.
    expectDense(keep(Cudd_addAndAbstract(dd, f, g, cube)),
                abstractCleanly(pointwise(df, dg, [](double a, double b) { return (a != 0 && b != 0) ? 1.0 : 0.0; }),
                                cv, [](double a, double b) { return (a != 0 || b != 0) ? 1.0 : 0.0; }),
                "and-abstract");

    /* Matrix multiplication: sum over the cube variables of f * g. */
    if (!withInfinity) {
      std::vector<DdNode *> zs;
      for (int v : cv) zs.push_back(var(v));
      Dense prod = pointwise(df, dg, timesRule);
      Dense mm = abstractCleanly(prod, cv, [](double a, double b) { return a + b; });
      expectDense(keep(Cudd_addMatrixMultiply(dd, f, g, zs.data(), (int)zs.size())), mm, "matrix multiply");
      expectDense(keep(Cudd_addTimesPlus(dd, f, g, zs.data(), (int)zs.size())), mm, "times-plus");
    }

    /* Permutation onto a shuffled, partly shifted range, and swaps. */
    std::vector<int> perm(nv + 4);
    for (int i = 0; i < nv + 4; i++) perm[(size_t)i] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    // The first nv entries of a shuffled identity are distinct, so no two variables land on the
    // same index.
    std::vector<int> permut(perm.begin(), perm.begin() + nv); /* only the support is read */
    DdNode *p = keep(Cudd_addPermute(dd, f, permut.data()));
    std::vector<int> extIndices;
    for (int i = 0; i < nv + 4; i++) extIndices.push_back(i);
    std::vector<DdNode *> ext = vars_by_bit(extIndices);
    // Up to 65536 assignments exist when nv is 12, so the loop samples them in random steps of 1
    // to 7.
    for (unsigned long a = 0; a < ((size_t)1 << (nv + 4)); a += 1 + (unsigned long)pick(7)) {
      unsigned long b = 0;
      // Old variable i takes its value from new variable permut[i]. With permut {3, 0}, assignment
      // 8 of the result reads entry 1 of f.
      for (int i = 0; i < nv; i++) b |= ((a >> permut[(size_t)i]) & 1UL) << i;
      ASSERT_EQ(at(p, ext, a), df[b]) << "permute";
    }
    if (nv >= 2) {
      int k = nv / 2;
      std::vector<DdNode *> xs, ys;
      for (int i = 0; i < k; i++) xs.push_back(var(i)), ys.push_back(var(nv - 1 - i));
      Dense sw(n);
      for (unsigned long a = 0; a < n; a++) {
        unsigned long b = a;
        for (int i = 0; i < k; i++) {
          unsigned long x = (a >> i) & 1, y = (a >> (nv - 1 - i)) & 1;
          // Exchanges bits i and nv - 1 - i; for nv = 3, assignment 1 reads entry 4. The middle
          // variable of an odd nv stays in place.
          b = (b & ~(1UL << i) & ~(1UL << (nv - 1 - i))) | (y << i) | (x << (nv - 1 - i));
        }
        sw[a] = df[b];
      }
      expectDense(keep(Cudd_addSwapVariables(dd, f, xs.data(), ys.data(), k)), sw, "swap");
    }

    /* Restrict agrees with f wherever the care set holds. */
    DdNode *r = keep(Cudd_addRestrict(dd, f, c));
    std::vector<DdNode *> vs = vars_by_bit(allVars());
    for (unsigned long a = 0; a < n; a++)
      if (dc[a] != 0) {
        ASSERT_EQ(at(r, vs, a), df[a]) << "restrict";
      }

    /* Counts and comparisons. */
    double nonzero = 0;
    for (double v : df) nonzero += v != 0;
    EXPECT_EQ(Cudd_CountMinterm(dd, f, nv), nonzero);
    double tol = 0.75;
    bool close = true;
    // Equality comes first because the difference of two equal infinities is NaN, which would fail
    // the comparison. The bound is strict: a difference of 0.5 passes, 1 does not.
    for (size_t a = 0; a < n; a++) close = close && (df[a] == dg[a] || fabs(df[a] - dg[a]) < tol);
    EXPECT_EQ(Cudd_EqualSupNorm(dd, f, g, tol, 0), close ? 1 : 0);
    EXPECT_EQ(Cudd_EqualSupNorm(dd, f, f, 0.0, 0), 1);
    DdNode *sup = keep(Cudd_Support(dd, f));
    for (int i = 0; i < nv; i++) {
      bool depends = false;
      // Dependence is read from the table and not from the drawn support, since random values can
      // happen to make a drawn variable irrelevant.
      for (unsigned long a = 0; a < n && !depends; a++) depends = df[a] != df[a ^ (1UL << i)];
      bool inCube = false;
      for (DdNode *s = sup; !Cudd_IsConstant(s); s = Cudd_T(s)) inCube = inCube || (int)s->index == i;
      EXPECT_EQ(depends, inCube) << "support " << i;
    }
  }
};

TEST_F(DdRandomTest, EveryOperationAgreesWithDenseEvaluation) {
  for (int iter = 0; iter < 120; iter++) {
    nv = 1 + pick(12);
    round(iter % 3 == 2);
    if (HasFatalFailure()) return;
    for (DdNode *n : held) Cudd_RecursiveDeref(dd, n);
    held.clear();
    // With everything held released, a count above zero means that some operation kept a
    // reference.
    ASSERT_EQ(dd_referenced_nodes(dd), 0) << "iteration " << iter;
    if (iter % 10 == 0) cuddGarbageCollect(dd, 0);
  }
}

/* The same with a tiny cache (many collisions) and garbage collection
 * forced in the middle of every operation sequence by a small memory limit. */
TEST_F(DdRandomTest, AgreesUnderCollisionsAndCollection) {
  // The manager is replaced before any node is held, because nodes belong to the manager that made
  // them.
  Cudd_Quit(dd);
  dd = Cudd_Init(0, 0, 8, 256, 6UL << 20);
  ASSERT_NE(dd, nullptr);
  Cudd_SetEpsilon(dd, 1e-15);
  for (int iter = 0; iter < 60; iter++) {
    nv = 6 + pick(7);
    round(iter % 4 == 3);
    if (HasFatalFailure()) return;
    for (DdNode *n : held) Cudd_RecursiveDeref(dd, n);
    held.clear();
    ASSERT_EQ(dd_referenced_nodes(dd), 0) << "iteration " << iter;
  }
  // The test never collects by itself, so this shows that the small limit really forced
  // collections; the next check shows that they made enough room.
  EXPECT_GT(Cudd_ReadGarbageCollections(dd), 0);
  EXPECT_EQ(Cudd_ReadErrorCode(dd), CUDD_NO_ERROR);
}

}  // namespace

namespace {

/* Operations that hit the memory limit half-way give NULL with
 * CUDD_MEMORY_OUT and leave no reference behind. */
TEST_F(DdRandomTest, FailuresAtTheMemoryLimitReleaseEverything) {
  nv = 12;
  std::vector<double> vals = {0, 1, 2, 0.5, -1, 3, 0.25, 7, 0.125, 5};
  Dense df, dg;
  int failures = 0;
  for (int iter = 0; iter < 30; iter++) {
    DdNode *f = randomAdd(vals, &df);
    DdNode *g = randomAdd(vals, &dg);
    std::vector<int> cv = randomSubset();
    DdNode *cube = cubeOf(cv);
    std::vector<DdNode *> zs;
    for (int v : cv) zs.push_back(var(v));
    int perm[12];
    for (int i = 0; i < 12; i++) perm[i] = 11 - i;
    cuddGarbageCollect(dd, 0);
    /* Only a little room beyond what is in use now. */
    Cudd_SetMaxMemory(dd, Cudd_ReadMemoryInUse(dd) + (unsigned long)(iter % 5) * 40000);
    // The room left runs through 0, 40000, 80000, 120000 and 160000 bytes, so operations fail at
    // different depths. The result is referenced at once because it serves as an operand further
    // down.
    DdNode *sel = Cudd_addBddThreshold(dd, f, 1.0);
    if (sel) Cudd_Ref(sel);
    DdNode *results[] = {
        sel,
        Cudd_addApply(dd, Cudd_addPlus, f, g),
        Cudd_addApply(dd, Cudd_addTimes, f, g),
        Cudd_addIte(dd, sel ? sel : Cudd_ReadZero(dd), f, g),
        Cudd_addMatrixMultiply(dd, f, g, zs.data(), (int)zs.size()),
        Cudd_addExistAbstract(dd, f, cube),
        Cudd_addPermute(dd, g, perm),
    };
    /* Fresh results survive collection unreferenced; take and drop them. */
    for (DdNode *r : results) {
      if (r) {
        Cudd_Ref(r);
        Cudd_RecursiveDeref(dd, r);
      }
    }
    if (sel) Cudd_RecursiveDeref(dd, sel);
    int nulls = 0;
    for (DdNode *r : results) nulls += r == nullptr;
    // One failed operation is enough to set the code, and it must stay clear when all succeeded.
    // It is cleared afterwards so that the next iteration is judged alone.
    EXPECT_EQ(Cudd_ReadErrorCode(dd), nulls ? CUDD_MEMORY_OUT : CUDD_NO_ERROR);
    Cudd_ClearErrorCode(dd);
    failures += nulls;
    // The limit is lifted before the next iteration builds its operands, which have to succeed.
    Cudd_SetMaxMemory(dd, 1UL << 30);
    for (DdNode *n : held) Cudd_RecursiveDeref(dd, n);
    held.clear();
    ASSERT_EQ(dd_referenced_nodes(dd), 0) << "iteration " << iter;
  }
  // Without a single failure the checks above would have shown nothing about the failure paths.
  EXPECT_GT(failures, 0);
}

}  // namespace
