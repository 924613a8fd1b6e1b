// The operators added to the decision-diagram package: abstraction by
// maximum and minimum, first filter, comparison and arithmetic operators,
// bounded matrix multiplication and the relative sup-norm.
#include <dd/dd.h>
#include <testing/capture.h>
#include <testing/dd_fixture.h>

#include <cuddInt.h>
#include <dd_check.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <random>

namespace
{
const double inf = std::numeric_limits<double>::infinity();

class ops_testt: public dd_testt
{
protected:
  // Applies a two-operand package operator to two constants.
  double apply_leaves(DD_AOP op, double a, double b)
  {
    DdNode *r = Cudd_addApply(dd, op, Cudd_addConst(dd, a), Cudd_addConst(dd, b));
    EXPECT_NE(r, nullptr);
    EXPECT_TRUE(Cudd_IsConstant(r));
    return Cudd_V(r);
  }
};

TEST_F(ops_testt, MaxAndMinAbstractOverOneVariable)
{
  auto x = vars({0, 1});
  // 3 where x = 1, 7 where x = 0.
  DdNode *f = DD_ITE(dd, ref(x[0]), constant(3), constant(7));
  DdNode *cube = Cudd_addComputeCube(dd, &x[0], nullptr, 1);
  Cudd_Ref(cube);
  DdNode *mx = Cudd_addMaxAbstract(dd, f, cube);
  ASSERT_NE(mx, nullptr);
  EXPECT_TRUE(Cudd_IsConstant(mx));
  EXPECT_EQ(Cudd_V(mx), 7);
  DdNode *mn = Cudd_addMinAbstract(dd, f, cube);
  ASSERT_NE(mn, nullptr);
  EXPECT_EQ(Cudd_V(mn), 3);

  // A constant and the empty cube are returned unchanged.
  DdNode *five = constant(5);
  EXPECT_EQ(Cudd_addMaxAbstract(dd, five, cube), five);
  EXPECT_EQ(Cudd_addMinAbstract(dd, five, cube), five);
  DdNode *one = Cudd_ReadOne(dd);
  EXPECT_EQ(Cudd_addMaxAbstract(dd, f, one), f);
  EXPECT_EQ(Cudd_addMinAbstract(dd, f, one), f);
  for(double v : {0.0, 1.0, inf, -inf})
  {
    DdNode *c = Cudd_addConst(dd, v);
    EXPECT_EQ(Cudd_addMaxAbstract(dd, c, cube), c);
  }
  release(five);
  release(cube);
  release(f);
}

TEST_F(ops_testt, AbstractionSkipsCubeVariablesAboveTheDiagram)
{
  // f depends on x1 only; abstracting x0 and x1 by maximum is the maximum
  // over x1 alone (no doubling, unlike the sum).
  auto x = vars({0, 1, 2});
  DdNode *f = DD_ITE(dd, ref(x[1]), constant(2), constant(-1));
  DdNode *mx = DD_MaxAbstract(dd, ref(f), x.data(), 2);
  DdNode *mn = DD_MinAbstract(dd, ref(f), x.data(), 2);
  EXPECT_EQ(mx, Cudd_addConst(dd, 2));
  EXPECT_EQ(mn, Cudd_addConst(dd, -1));
  // Abstracting a variable below f's support keeps f.
  DdNode *same = DD_MaxAbstract(dd, ref(f), &x[2], 1);
  EXPECT_EQ(same, f);
  for(DdNode *n : {mx, mn, same, f})
    release(n);
}

TEST_F(ops_testt, AbstractionRefusesNonCubes)
{
  auto x = vars({0, 1});
  // x0 or x1 has an else-child that is not zero.
  DdNode *notcube = DD_Or(dd, ref(x[0]), ref(x[1]));
  DdNode *f = DD_ITE(dd, ref(x[0]), constant(3), constant(7));
  // Every abstraction, the package's and the added ones, refuses alike.
  for(auto op : {Cudd_addExistAbstract, Cudd_addUnivAbstract, Cudd_addOrAbstract,
                 Cudd_addMaxAbstract, Cudd_addMinAbstract, Cudd_addFirstFilter})
  {
    DdNode *r = reinterpret_cast<DdNode *>(1);
    std::string out = capture_file(dd->err, [&] { r = op(dd, f, notcube); });
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(out, "Error: Can only abstract cubes");
    EXPECT_EQ(Cudd_ReadErrorCode(dd), CUDD_INVALID_ARG);
    Cudd_ClearErrorCode(dd);
  }
  // A complemented pointer and a leaf other than one are no cubes either.
  EXPECT_FALSE(addCheckPositiveCube(dd, Cudd_Not(x[0])));
  release(notcube);
  release(f);
}

TEST_F(ops_testt, FirstFilterKeepsTheFirstAssignmentPerPath)
{
  auto x = vars({0, 1, 2});
  // Over (x0, x1) with x2 free: entries 0 where x0 = 0, so x0 fixed to 1
  // and then x1 to 0 where possible.
  std::vector<double> values = {0, 0, 0, 0, 0, 5, 6, 7};
  DdNode *f = from_values(x, values);
  DdNode *cube = Cudd_addComputeCube(dd, x.data(), nullptr, 2);
  Cudd_Ref(cube);
  DdNode *r = Cudd_addFirstFilter(dd, f, cube);
  ASSERT_NE(r, nullptr);
  Cudd_Ref(r);
  // x0 = 1, x1 = 0: indices 4 and 5 keep their values, x1 = 1 is cut.
  EXPECT_EQ(dense(r, x), (std::vector<double>{0, 0, 0, 0, 0, 5, 0, 0}));
  // A function that does not depend on the cube fixes its variables to 0.
  DdNode *c = constant(2);
  DdNode *rc = Cudd_addFirstFilter(dd, c, cube);
  Cudd_Ref(rc);
  EXPECT_EQ(dense(rc, x), (std::vector<double>{2, 2, 0, 0, 0, 0, 0, 0}));
  for(DdNode *n : {f, cube, r, c, rc})
    release(n);
}

TEST_F(ops_testt, ComparisonOperators)
{
  auto x = vars({0});
  DdNode *f = DD_ITE(dd, ref(x[0]), constant(3), constant(7));
  // A diagram against itself is decided without recursion.
  DdNode *a = f, *b = f;
  EXPECT_EQ(Cudd_addEquals(dd, &a, &b), Cudd_ReadOne(dd));
  EXPECT_EQ(Cudd_addNotEquals(dd, &a, &b), Cudd_ReadZero(dd));
  EXPECT_EQ(Cudd_addGreaterThan(dd, &a, &b), Cudd_ReadZero(dd));
  EXPECT_EQ(Cudd_addGreaterThanEquals(dd, &a, &b), Cudd_ReadOne(dd));
  EXPECT_EQ(Cudd_addLessThan(dd, &a, &b), Cudd_ReadZero(dd));
  EXPECT_EQ(Cudd_addLessThanEquals(dd, &a, &b), Cudd_ReadOne(dd));

  struct row
  {
    DD_AOP op;
    double a, b, expected;
  } rows[] = {
    {Cudd_addEquals, 1, 2, 0},
    {Cudd_addNotEquals, 1, 2, 1},
    {Cudd_addGreaterThan, 2, 1, 1},
    {Cudd_addGreaterThan, 1, 2, 0},
    {Cudd_addGreaterThanEquals, 1, 2, 0},
    {Cudd_addGreaterThanEquals, 2, 1, 1},
    {Cudd_addLessThan, 1, 2, 1},
    {Cudd_addLessThan, inf, 2, 0},
    {Cudd_addLessThanEquals, -inf, 2, 1},
    {Cudd_addLessThanEquals, 3, 2, 0},
    {Cudd_addGreaterThan, NAN, 1, 0},
    {Cudd_addLessThan, 1, NAN, 0},
    {Cudd_addEquals, NAN, NAN, 0},
    {Cudd_addGreaterThanEquals, NAN, NAN, 0},
  };
  for(const row &r : rows)
    EXPECT_EQ(apply_leaves(r.op, r.a, r.b), r.expected) << r.a << " vs " << r.b;

  // Equality within the package's epsilon: the leaves are one node.
  EXPECT_EQ(apply_leaves(Cudd_addEquals, 0.3, 0.3 + 1e-16), 1);

  // Whole diagrams: 3 > 5 is false where x = 1, 7 > 5 is true where x = 0.
  DdNode *gt = DD_Apply(dd, APPLY_GREATERTHAN, ref(f), constant(5));
  EXPECT_EQ(dense(gt, x), (std::vector<double>{1, 0}));
  release(gt);
  release(f);
}

TEST_F(ops_testt, ArithmeticOperators)
{
  auto x = vars({0});
  DdNode *f = DD_ITE(dd, ref(x[0]), constant(3), constant(7));
  // Anything to the power 0 is 1, even a diagram that is no leaf.
  DdNode *a = f, *b = Cudd_ReadZero(dd);
  EXPECT_EQ(Cudd_addPow(dd, &a, &b), Cudd_ReadOne(dd));
  release(f);

  struct row
  {
    DD_AOP op;
    double a, b, expected;
  } rows[] = {
    {Cudd_addPow, 2, 10, 1024},
    {Cudd_addPow, 0, 0, 1},
    {Cudd_addLogXY, 8, 2, 3},
    {Cudd_addLogXY, 0, 2, -inf},
    {Cudd_addLogXY, 8, 1, NAN},
    {Cudd_addLogXY, inf, 2, inf},
    {Cudd_addLogXY, 8, 0, NAN},
    {Cudd_addLogXY, 8, -2, NAN},
    {Cudd_addLogXY, 8, inf, NAN},
    {Cudd_addLogXY, -1, 2, NAN},
    // A base below 1 turns the limits around.
    {Cudd_addLogXY, 8, 0.5, -3},
    {Cudd_addLogXY, inf, 0.5, -inf},
    {Cudd_addLogXY, 0, 0.5, inf},
    {Cudd_addMod, 7, 3, 1},
    {Cudd_addMod, -7, 3, -1},
    {Cudd_addMod, 7, -3, 1},
    {Cudd_addMod, 7.9, 3.2, 1},
    {Cudd_addMod, 7, 0, NAN},
    // Divisors that truncate to 0 and values beyond 32 bits do not trap.
    {Cudd_addMod, 7, 0.5, NAN},
    {Cudd_addMod, -2147483648.0, -1, 0},
    {Cudd_addMod, 1e12 + 5, 10, 5},
    {Cudd_addMod, inf, 3, NAN},
  };
  for(const row &r : rows)
    EXPECT_TRUE(same_value(apply_leaves(r.op, r.a, r.b), r.expected))
      << r.a << ", " << r.b << " gave " << apply_leaves(r.op, r.a, r.b);

  DdNode *g = from_values(x, {-1.5, 2.5});
  DdNode *fl = DD_MonadicApply(dd, APPLY_FLOOR, ref(g));
  DdNode *ce = DD_MonadicApply(dd, APPLY_CEIL, ref(g));
  EXPECT_EQ(dense(fl, x), (std::vector<double>{-2, 2}));
  EXPECT_EQ(dense(ce, x), (std::vector<double>{-1, 3}));
  for(DdNode *n : {g, fl, ce})
    release(n);
}

TEST_F(ops_testt, RelativeSupNorm)
{
  DdNode *one = constant(1.0), *close = constant(1.0000001);
  EXPECT_EQ(Cudd_EqualSupNormRel(dd, one, close, 1e-6, 0), 1);
  EXPECT_EQ(Cudd_EqualSupNormRel(dd, one, close, 1e-8, 0), 0);
  DdNode *zero = constant(0);
  EXPECT_EQ(Cudd_EqualSupNormRel(dd, zero, one, 1e300, 0), 0);
  EXPECT_EQ(Cudd_EqualSupNormRel(dd, zero, zero, 0, 0), 1);
  // Relative to the first operand: |1-2|/1 = 1, |2-1|/2 = 0.5.
  DdNode *two = constant(2);
  EXPECT_EQ(Cudd_EqualSupNormRel(dd, one, two, 0.6, 0), 0);
  EXPECT_EQ(Cudd_EqualSupNormRel(dd, two, one, 0.6, 0), 1);

  // Offending leaves are printed on request only.
  std::string quiet = capture_stdout([&] { Cudd_EqualSupNormRel(dd, one, two, 0.1, 0); });
  EXPECT_EQ(quiet, "");
  std::string loud = capture_stdout([&] { Cudd_EqualSupNormRel(dd, one, two, 0.1, 1); });
  EXPECT_EQ(loud.rfind("Offending nodes:\nf: address = ", 0), 0u) << loud;
  char line[128];
  snprintf(line, sizeof line, "\t value = %40.30f\ng: address = ", 1.0);
  EXPECT_NE(loud.find(line), std::string::npos) << loud;
  for(DdNode *n : {one, close, zero, two})
    release(n);
}

TEST_F(ops_testt, SupNormSuccessesAreRememberedPerTolerance)
{
  auto x = vars({0, 1});
  DdNode *f = from_values(x, {1, 2, 4, 8});
  DdNode *g = from_values(x, {1.05, 2, 4, 8});
  // A success under a loose tolerance must not answer a strict one.
  EXPECT_EQ(Cudd_EqualSupNormRel(dd, f, g, 0.1, 0), 1);
  EXPECT_EQ(Cudd_EqualSupNormRel(dd, f, g, 0.01, 0), 0);
  EXPECT_EQ(Cudd_EqualSupNormRel(dd, f, g, 0.1, 0), 1);
  // The absolute test of the package likewise.
  EXPECT_TRUE(DD_EqualSupNorm(dd, f, g, 0.1));
  EXPECT_FALSE(DD_EqualSupNorm(dd, f, g, 0.01));
  EXPECT_TRUE(DD_EqualSupNormRel(dd, f, g, 0.1));
  EXPECT_FALSE(DD_EqualSupNormRel(dd, f, g, -1));
  release(f);
  release(g);
}

// ---------------------------------------------------------------------------
// Matrix multiplication

class mm_testt: public ops_testt
{
protected:
  // n random entries from a small pool, about `zero_share` of them 0.
  std::vector<double> random_values(std::mt19937 &rng, std::size_t n, double zero_share)
  {
    const double pool[] = {0.5, 1, 2, 3, 0.25};
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> v(n);
    for(double &e : v)
      e = u(rng) < zero_share ? 0 : pool[rng() % 5];
    return v;
  }

  // Checks DD_FastMatrixMultiply with the given limit against the dense
  // product C[r][c] = sum over s of A[r][s] * B[s][c], for A over
  // (rows, sums) and B over (sums, cols).
  void check_product(std::vector<DdNode *> rows, std::vector<DdNode *> sums,
                     std::vector<DdNode *> cols, const std::vector<double> &a,
                     const std::vector<double> &b, int limit)
  {
    std::vector<DdNode *> rs = rows, sc = sums;
    rs.insert(rs.end(), sums.begin(), sums.end());
    sc.insert(sc.end(), cols.begin(), cols.end());
    DdNode *A = from_values(rs, a);
    DdNode *B = from_values(sc, b);
    DdNode *C = DD_FastMatrixMultiply(dd, A, B, sums.data(), int(sums.size()), limit, 2);
    std::size_t nr = std::size_t(1) << rows.size(), ns = std::size_t(1) << sums.size(),
                nc = std::size_t(1) << cols.size();
    for(std::size_t r = 0; r < nr; r++)
      for(std::size_t c = 0; c < nc; c++)
      {
        double expected = 0;
        for(std::size_t s = 0; s < ns; s++)
          expected += a[r * ns + s] * b[s * nc + c];
        double got = DD_GetMatrixElement(dd, C, rows.data(), int(rows.size()), cols.data(),
                                         int(cols.size()), std::int64_t(r), std::int64_t(c));
        EXPECT_TRUE(same_value(got, expected)) << "entry " << r << "," << c;
      }
    release(C);
  }
};

TEST_F(mm_testt, BoundedProductEqualsDenseProduct)
{
  std::mt19937 rng(7);
  // Rows, summation and columns interleaved: r0 s0 c0 r1 s1 c1 ...
  auto v = vars({0, 1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<DdNode *> rows = {v[0], v[3], v[6]}, sums = {v[1], v[4], v[7]},
                        cols = {v[2], v[5], v[8]};
  for(int round = 0; round < 6; round++)
  {
    auto a = random_values(rng, 64, 0.4);
    auto b = random_values(rng, 64, 0.4);
    // Limit at the last summation variable, and the full multiplication;
    // they share cache entries, so each order is checked.
    int limits[2] = {7, Cudd_ReadSize(dd)};
    check_product(rows, sums, cols, a, b, limits[round % 2]);
    check_product(rows, sums, cols, a, b, limits[1 - round % 2]);
  }
}

TEST_F(mm_testt, SummationVariablesAbsentOnSomePathsAreCounted)
{
  auto v = vars({0, 1, 2, 3});
  std::vector<DdNode *> rows = {v[0]}, sums = {v[1], v[2]}, cols = {v[3]};
  // A does not depend on the summation variables at all, B only on s1.
  std::vector<double> a = {1, 1, 1, 1, 2, 2, 2, 2};
  std::vector<double> b = {1, 3, 1, 3, 0.5, 0, 0.5, 0};
  check_product(rows, sums, cols, a, b, 2);
  // Constant operands: the sum over four assignments.
  DdNode *C = DD_FastMatrixMultiply(dd, constant(1.5), constant(2), sums.data(), 2, 2, 2);
  EXPECT_EQ(C, Cudd_addConst(dd, 12));
  release(C);
  // A summation variable above the limit is neither summed nor counted.
  C = DD_FastMatrixMultiply(dd, constant(1), constant(1), sums.data(), 2, 1, 2);
  EXPECT_EQ(C, Cudd_addConst(dd, 2));
  release(C);
}

TEST_F(mm_testt, ProductsOverDifferentSummationSetsDoNotShareResults)
{
  // The same operands summed first over x, then over y: a cached product
  // of the first call must not answer the second (a variable may change
  // role between games on the same manager).
  auto v = vars({0, 1});
  DdNode *A = from_values(v, {1, 2, 3, 4});
  DdNode *B = from_values(v, {5, 6, 7, 8});
  for(int round = 0; round < 2; round++)
  {
    for(int limit : {1, Cudd_ReadSize(dd)})
    {
      DdNode *sx = DD_FastMatrixMultiply(dd, ref(A), ref(B), &v[0], 1, limit, 2);
      DdNode *sy = DD_FastMatrixMultiply(dd, ref(A), ref(B), &v[1], 1, limit, 2);
      // Pointwise A·B = 5, 12, 21, 32; over x: (5+21, 12+32); over y: (5+12, 21+32).
      EXPECT_EQ(dense(sx, v), (std::vector<double>{26, 44, 26, 44}));
      EXPECT_EQ(dense(sy, v), (std::vector<double>{17, 17, 53, 53}));
      release(sx);
      release(sy);
    }
  }
  release(A);
  release(B);
}

TEST_F(mm_testt, ManyUnrelatedVariablesInTheManager)
{
  // Variables up to 50000 exist; the bounded product only looks at the
  // summation range.
  auto v = vars({0, 1, 2, 50000});
  std::vector<DdNode *> rows = {v[0]}, sums = {v[1]}, cols = {v[2]};
  std::vector<double> a = {1, 2, 3, 4};
  std::vector<double> b = {0.5, 1, 2, 0};
  check_product(rows, sums, cols, a, b, 1);
  check_product(rows, sums, cols, a, b, Cudd_ReadSize(dd));
}

// ---------------------------------------------------------------------------
// Randomised differential test of every operator on random diagrams

class random_testt: public ops_testt
{
protected:
  std::vector<double> random_table(std::mt19937 &rng, std::size_t n)
  {
    const double pool[] = {0, 0, 1, 2, 0.5, -1, 3, 0.25, -2.5};
    std::vector<double> v(n);
    for(double &e : v)
      e = pool[rng() % 9];
    return v;
  }
};

// Leaf rule of each DD_Apply code, as the package computes it.
static double reference_apply(int code, double a, double b)
{
  switch(code)
  {
  case APPLY_PLUS: return a + b;
  case APPLY_MINUS: return a - b;
  case APPLY_TIMES: return (a == 0 || b == 0) ? 0 : a * b;
  case APPLY_DIVIDE: return a == 0 ? 0 : a / b;
  case APPLY_MIN: return std::fmin(a, b);
  case APPLY_MAX: return std::fmax(a, b);
  case APPLY_EQUALS: return a == b;
  case APPLY_NOTEQUALS: return a != b;
  case APPLY_GREATERTHAN: return a > b;
  case APPLY_GREATERTHANEQUALS: return a >= b;
  case APPLY_LESSTHAN: return a < b;
  case APPLY_LESSTHANEQUALS: return a <= b;
  case APPLY_POW: return b == 0 ? 1 : std::pow(a, b);
  case APPLY_MOD:
  {
    double x = std::trunc(a), y = std::trunc(b);
    return y == 0 ? NAN : std::fmod(x, y);
  }
  case APPLY_LOGXY:
    if(b <= 0 || b == 1 || a < 0)
      return NAN;
    if(a == 0)
      return b > 1 ? -inf : inf;
    return std::log(a) / std::log(b);
  }
  return NAN;
}

// The image of a set under a relation in one pass is the very diagram of
// the conjunction followed by the abstraction: over random diagrams
// (values, not only 0/1) and random variable sets, the empty one and all
// variables included.
TEST_F(random_testt, AndExistsIsTheAbstractedConjunction)
{
  std::mt19937 rng(777);
  auto v = vars({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  for(int round = 0; round < 40; round++)
  {
    const std::size_t n = 3 + std::size_t(round % 8);
    std::vector<DdNode *> vs(v.begin(), v.begin() + long(n));
    DdNode *A = from_values(vs, random_table(rng, std::size_t(1) << n));
    DdNode *B = from_values(vs, random_table(rng, std::size_t(1) << n));
    std::vector<DdNode *> abs;
    for(std::size_t i = 0; i < n; i++)
      if(round % 5 == 0 || (round % 5 != 1 && rng() % 2))
        abs.push_back(vs[i]);
    DdNode *expected = DD_ThereExists(dd, DD_And(dd, ref(A), ref(B)), abs.data(), int(abs.size()));
    DdNode *got = DD_AndExists(dd, ref(A), ref(B), abs.data(), int(abs.size()));
    EXPECT_EQ(got, expected) << round;
    for(DdNode *d : {A, B, expected, got})
      release(d);
  }
}

// The relative nearness in one pass is the diagram of its applies and
// thresholds, infinite leaves and zero divisors included, and the leaves
// made on the way are given back.
TEST_F(random_testt, RelativeNearIsTheComposedComparison)
{
  std::mt19937 rng(4242);
  auto v = vars({0, 1, 2, 3, 4, 5, 6, 7});
  const double pool[] = {0, 1, 2, 0.5, 1.0000001, -1, inf, 3, 2.0000001};
  auto table = [&](std::size_t n)
  {
    std::vector<double> t(n);
    for(double &e : t)
      e = pool[rng() % 9];
    return t;
  };
  for(int round = 0; round < 40; round++)
  {
    const std::size_t n = 2 + std::size_t(round % 7);
    std::vector<DdNode *> vs(v.begin(), v.begin() + long(n));
    DdNode *A = from_values(vs, table(std::size_t(1) << n));
    DdNode *B = round % 5 == 0 ? ref(A) : from_values(vs, table(std::size_t(1) << n));
    const double eps = round % 2 ? 1e-6 : 0.3;
    DdNode *below = DD_Apply(dd, APPLY_MINUS, ref(B), ref(A));
    DdNode *diff = DD_Apply(dd, APPLY_MAX, below, DD_Apply(dd, APPLY_MINUS, ref(A), ref(B)));
    DdNode *finite = DD_LessThan(dd, ref(diff), inf);
    DdNode *expected =
      DD_And(dd, DD_LessThan(dd, DD_Apply(dd, APPLY_DIVIDE, diff, ref(A)), eps), finite);
    const long live = Cudd_ReadNodeCount(dd);
    DdNode *got = DD_RelativeNear(dd, ref(A), ref(B), eps);
    EXPECT_EQ(got, expected) << round;
    EXPECT_EQ(Cudd_ReadNodeCount(dd), live) << round;
    for(DdNode *d : {A, B, expected, got})
      release(d);
  }
}

TEST_F(random_testt, OperatorsAgreeWithDenseEvaluation)
{
  std::mt19937 rng(12345);
  auto v = vars({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  for(int round = 0; round < 8; round++)
  {
    // Diagrams over the first n variables (n up to 12).
    std::size_t n = 6 + std::size_t(round % 7);
    std::vector<DdNode *> vs(v.begin(), v.begin() + long(n));
    auto ta = random_table(rng, std::size_t(1) << n);
    auto tb = random_table(rng, std::size_t(1) << n);
    DdNode *A = from_values(vs, ta);
    DdNode *B = from_values(vs, tb);
    for(int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17})
    {
      DdNode *R = DD_Apply(dd, code, ref(A), ref(B));
      auto got = dense(R, vs);
      for(std::size_t i = 0; i < got.size(); i++)
        ASSERT_TRUE(same_value(got[i], reference_apply(code, ta[i], tb[i])))
          << "code " << code << " at " << i << ": " << ta[i] << ", " << tb[i] << " gave " << got[i];
      release(R);
    }

    // Abstraction by maximum and minimum over a random subset of variables.
    std::vector<DdNode *> abs;
    std::uint64_t mask = 0;
    for(std::size_t i = 0; i < n; i++)
      if(rng() % 2)
      {
        abs.push_back(vs[i]);
        mask |= std::uint64_t(1) << (n - 1 - i);
      }
    DdNode *mx = DD_MaxAbstract(dd, ref(A), abs.data(), int(abs.size()));
    DdNode *mn = DD_MinAbstract(dd, ref(A), abs.data(), int(abs.size()));
    auto dmx = dense(mx, vs), dmn = dense(mn, vs);
    for(std::size_t i = 0; i < ta.size(); i++)
    {
      double emax = -inf, emin = inf;
      for(std::size_t j = 0; j < ta.size(); j++)
        if((i & ~mask) == (j & ~mask))
        {
          emax = std::fmax(emax, ta[j]);
          emin = std::fmin(emin, ta[j]);
        }
      ASSERT_EQ(dmx[i], emax) << i;
      ASSERT_EQ(dmn[i], emin) << i;
    }
    release(mx);
    release(mn);

    // Relative sup-norm of A against A with one entry moved.
    std::size_t k = rng() % ta.size();
    auto tc = ta;
    tc[k] = ta[k] == 0 ? 1e-3 : ta[k] * 1.01;
    DdNode *C = from_values(vs, tc);
    EXPECT_EQ(Cudd_EqualSupNormRel(dd, A, C, 0.02, 0), ta[k] != 0);
    EXPECT_EQ(Cudd_EqualSupNormRel(dd, A, C, 0.005, 0), 0);
    EXPECT_EQ(Cudd_EqualSupNormRel(dd, A, A, 0.0, 0), 1);
    for(DdNode *d : {A, B, C})
      release(d);
  }
}

TEST_F(mm_testt, RandomProductsWithRandomLimits)
{
  std::mt19937 rng(99);
  auto v = vars({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  for(int round = 0; round < 6; round++)
  {
    // A random interleaving of 4 row, 4 summation and 4 column variables.
    std::vector<DdNode *> order = v;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<DdNode *> rows(order.begin(), order.begin() + 4),
      sums(order.begin() + 4, order.begin() + 8), cols(order.begin() + 8, order.end());
    auto by_index = [](DdNode *a, DdNode *b) { return a->index < b->index; };
    std::sort(rows.begin(), rows.end(), by_index);
    std::sort(sums.begin(), sums.end(), by_index);
    std::sort(cols.begin(), cols.end(), by_index);
    auto a = random_values(rng, 256, 0.5);
    auto b = random_values(rng, 256, 0.5);
    check_product(rows, sums, cols, a, b, int(sums.back()->index));
  }
}
} // namespace

namespace
{
// Operands of the memory tests: two large diagrams over 15 variables with
// many distinct leaves.
struct operandst
{
  DdManager *dd;
  std::vector<DdNode *> v, sums;
  DdNode *A, *B;
};

// Runs `op` on fresh managers whose memory limit lies a little above what
// building the operands took, so that it fails at different points of its
// recursion.  Every failure must throw the memory error and leave exactly
// the operands referenced.
void check_failures_release_everything(const std::function<DdNode *(operandst &)> &op)
{
  int failures = 0, successes = 0;
  for(int blocks = 0; blocks < 60 && successes < 2; blocks++)
  {
    operandst o;
    o.dd = DD_InitialiseCUDD(400000, 1e-15);
    for(int i = 0; i < 15; i++)
      o.v.push_back(DD_Var(o.dd, i));
    o.sums = {o.v[1], o.v[4], o.v[7], o.v[10], o.v[13]};
    std::mt19937 rng(5);
    o.A = DD_Create(o.dd);
    o.B = DD_Create(o.dd);
    for(int k = 0; k < 2000; k++)
    {
      o.A = DD_SetVectorElement(o.dd, o.A, o.v.data(), 15, std::int64_t(rng() % 32768),
                                double(rng() % 97));
      o.B = DD_SetVectorElement(o.dd, o.B, o.v.data(), 15, std::int64_t(rng() % 32768),
                                double(rng() % 89));
    }
    // Use up the free nodes (held leaves), so that the operation needs new
    // node blocks, which the limit grants in steps of one block.
    cuddGarbageCollect(o.dd, 1);
    std::vector<DdNode *> filler;
    while(o.dd->freeList != nullptr)
      filler.push_back(DD_Constant(o.dd, 1e6 + double(filler.size())));
    int baseline = dd_referenced_nodes(o.dd);
    Cudd_SetMaxMemory(o.dd, Cudd_ReadMemoryInUse(o.dd) + std::size_t(blocks) * 140000);
    Cudd_Ref(o.A);
    Cudd_Ref(o.B);
    try
    {
      Cudd_RecursiveDeref(o.dd, op(o));
      successes++;
    }
    catch(const std::runtime_error &e)
    {
      EXPECT_EQ(std::string(e.what()).rfind("out of decision-diagram memory", 0), 0u) << e.what();
      failures++;
    }
    EXPECT_EQ(dd_referenced_nodes(o.dd), baseline) << "with " << blocks << " steps";
    DD_CloseDownCUDD(o.dd);
  }
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, 0);
}

TEST(ops_memory, FailingMaxAbstractionReleasesItsIntermediateResults)
{
  check_failures_release_everything(
    [](operandst &o)
    {
      Cudd_RecursiveDeref(o.dd, o.B);
      return DD_MaxAbstract(o.dd, o.A, o.sums.data(), 5);
    });
}

TEST(ops_memory, FailingMatrixMultiplyReleasesItsIntermediateResults)
{
  check_failures_release_everything(
    [](operandst &o) { return DD_FastMatrixMultiply(o.dd, o.A, o.B, o.sums.data(), 5, 13, 2); });
}

TEST(ops_memory, FailingComparisonReleasesItsIntermediateResults)
{
  check_failures_release_everything([](operandst &o)
                                    { return DD_Apply(o.dd, APPLY_GREATERTHAN, o.A, o.B); });
}

TEST(ops_memory, FailingFirstFilterReleasesItsIntermediateResults)
{
  check_failures_release_everything(
    [](operandst &o)
    {
      Cudd_RecursiveDeref(o.dd, o.B);
      DdNode *cube = dd_keep(o.dd, Cudd_addComputeCube(o.dd, o.sums.data(), nullptr, 5),
                             "Cudd_addComputeCube", {o.A});
      return dd_take(o.dd, Cudd_addFirstFilter(o.dd, o.A, cube), "Cudd_addFirstFilter",
                     {o.A, cube});
    });
}
} // namespace

// The product rounded upward: never below the exact sums of products (long
// double holds the sums of these few products exactly enough to tell), and
// equal to the nearest product where that is exact.
TEST_F(mm_testt, ProductRoundedUpwardIsNeverBelowTheExactOne)
{
  std::mt19937 rng(11);
  auto v = vars({0, 1, 2, 3, 4, 5});
  std::vector<DdNode *> rows = {v[0], v[3]}, sums = {v[1], v[4]}, cols = {v[2], v[5]};
  std::vector<DdNode *> rs = {v[0], v[3], v[1], v[4]}, sc = {v[1], v[4], v[2], v[5]};
  std::uniform_real_distribution<double> u(0, 1);
  for(int round = 0; round < 20; round++)
  {
    std::vector<double> a(16), b(16);
    for(double &e : a)
      e = u(rng) < 0.3 ? 0 : u(rng);
    for(double &e : b)
      e = u(rng) < 0.3 ? 0 : round % 2 == 0 ? u(rng) : 1;
    DdNode *up = DD_MatrixMultiplyUp(dd, from_values(rs, a), from_values(sc, b), sums.data(), 2);
    DdNode *nearest =
      DD_MatrixMultiply(dd, from_values(rs, a), from_values(sc, b), sums.data(), 2, 2);
    for(std::int64_t r = 0; r < 4; r++)
      for(std::int64_t c = 0; c < 4; c++)
      {
        long double exact = 0;
        for(std::size_t s = 0; s < 4; s++)
          exact += (long double)a[std::size_t(r) * 4 + s] * b[s * 4 + std::size_t(c)];
        double got = DD_GetMatrixElement(dd, up, rows.data(), 2, cols.data(), 2, r, c);
        double near = DD_GetMatrixElement(dd, nearest, rows.data(), 2, cols.data(), 2, r, c);
        EXPECT_GE((long double)got, exact) << r << "," << c;
        EXPECT_NEAR(got, near, 1e-14) << r << "," << c;
      }
    release(up);
    release(nearest);
  }
  // exact sums and products stay as they are: 0.7 * 1 + 0.3 * 0, and a
  // summation variable the operands do not depend on doubles exactly
  DdNode *p = DD_MatrixMultiplyUp(dd, from_values(rs, std::vector<double>(16, 0.7)),
                                  from_values(sc, std::vector<double>(16, 1)), sums.data(), 2);
  EXPECT_EQ(p, Cudd_addConst(dd, 2.8));
  release(p);
  // Products of random doubles: above the nearest product where its
  // rounding error (exact, by fma) is positive, equal to it elsewhere.
  int rounded_up = 0;
  for(int k = 0; k < 200; k++)
  {
    const double x = u(rng), y = u(rng) * 4;
    const double p = x * y, got = apply_leaves(Cudd_addTimesUp, x, y);
    const bool below = std::fma(x, y, -p) > 0;
    rounded_up += below;
    EXPECT_TRUE(below ? got > p : got == p) << x << " " << y;
  }
  EXPECT_GT(rounded_up, 0);
  EXPECT_EQ(apply_leaves(Cudd_addPlusUp, 0.5, 0.25), 0.75);
  EXPECT_GT(apply_leaves(Cudd_addPlusUp, 1, 1e-12 / 3), 1 + 1e-12 / 3);
  EXPECT_EQ(apply_leaves(Cudd_addTimesUp, 0, HUGE_VAL), 0);
  EXPECT_EQ(apply_leaves(Cudd_addPlusUp, 2, HUGE_VAL), HUGE_VAL);
  // sums and products the leaf rule would round down, to an existing leaf
  // within its 1e-15 or to 0
  Cudd_Ref(Cudd_addConst(dd, 0.5));
  EXPECT_GE(apply_leaves(Cudd_addPlusUp, 0.2, 0.3000000000000005), 0.5000000000000005);
  EXPECT_GT(apply_leaves(Cudd_addTimesUp, 1e-8, 1e-8), 0);
  Cudd_RecursiveDeref(dd, Cudd_addConst(dd, 0.5));
  // the same on doubles, without the leaf rule; downward by negation
  EXPECT_EQ(Cudd_SumUp(0.5, 0.25), 0.75);
  EXPECT_EQ(Cudd_SumUp(1, 1e-17), std::nextafter(1.0, 2.0));
  EXPECT_EQ(-Cudd_SumUp(-1, -1e-17), 1);
  EXPECT_EQ(Cudd_ProductUp(0, HUGE_VAL), 0);
  // 0.1 * 3 as doubles rounds above the exact product
  EXPECT_EQ(Cudd_ProductUp(0.1, 3), 0.1 * 3);
  EXPECT_EQ(-Cudd_ProductUp(-0.1, 3), std::nextafter(0.1 * 3, 0.0));
  // a product below the smallest double is above 0 rounded upward
  EXPECT_GT(Cudd_ProductUp(1e-200, 1e-200), 0);
  EXPECT_EQ(-Cudd_ProductUp(-1e-200, 1e-200), 0);
  // exact products down there stay as they are (the least double times 1),
  // others go to the next double up: 5e-324 / 2 and 3 * 5e-324 / 2
  const double least = 5e-324;
  EXPECT_EQ(Cudd_ProductUp(least, 1), least);
  EXPECT_EQ(Cudd_ProductUp(std::ldexp(1.0, -1000), std::ldexp(1.0, -60)), std::ldexp(1.0, -1060));
  EXPECT_EQ(Cudd_ProductUp(least, 0.5), least);
  EXPECT_EQ(Cudd_ProductUp(3 * least, 0.5), 2 * least);
  EXPECT_EQ(-Cudd_ProductUp(-3 * least, 0.5), least);
}
