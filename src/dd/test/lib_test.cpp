// The DD_ operation library: reference discipline, Boolean, arithmetic,
// abstraction, terminal, vector and matrix operations, and failure handling.
#include <dd/dd.h>
#include <testing/capture.h>
#include <testing/dd_fixture.h>
#include <util/aborting_error.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>

namespace
{
// Builds small diagrams from dense value tables, runs DD_ operations on them and compares the
// results entry by entry, by value or by node. The fixture tests share one manager per test:
// operations take over the references of their diagram arguments, so a test passes ref(f) to keep
// f and releases what it holds at the end. The lib_manager tests open and close managers of their
// own, for limits, cache statistics and exhaustion.
const double inf = std::numeric_limits<double>::infinity();

using lib_testt = dd_testt;

TEST_F(lib_testt, ConstantsAndVariablesComeReferenced)
{
  DdNode *zero = DD_Create(dd);
  EXPECT_EQ(zero, Cudd_ReadZero(dd));
  DdNode *pi = DD_PlusInfinity(dd), *mi = DD_MinusInfinity(dd);
  EXPECT_EQ(Cudd_V(pi), inf);
  EXPECT_EQ(Cudd_V(mi), -inf);
  // Asking for index 3 also brings variables 0 to 2 into being, hence a size of 4. The diagram is
  // the projection itself: then-child 1, else-child 0, and one reference, the caller's.
  DdNode *x = DD_Var(dd, 3);
  EXPECT_EQ(Cudd_ReadSize(dd), 4);
  EXPECT_EQ(Cudd_Regular(x)->ref, 1u);
  EXPECT_EQ(Cudd_T(x), Cudd_ReadOne(dd));
  EXPECT_EQ(Cudd_E(x), Cudd_ReadZero(dd));
  // indices beyond 16 bits are variables like the others; the leaves' index
  // and the one below it are not
  DdNode *wide = DD_Var(dd, 70000);
  EXPECT_EQ(Cudd_Regular(wide)->index, 70000u);
  EXPECT_EQ(Cudd_ReadSize(dd), 70001);
  EXPECT_THROW(DD_Var(dd, int(CUDD_MAXINDEX - 1)), std::runtime_error);
  EXPECT_THROW(DD_Var(dd, -1), std::runtime_error);
  // Identity over no variables is the constant 1.
  DdNode *id = DD_Identity(dd, nullptr, nullptr, 0);
  EXPECT_EQ(id, Cudd_ReadOne(dd));
  for(DdNode *n : {zero, pi, mi, x, wide, id})
    release(n);
}

TEST_F(lib_testt, BooleanOperations)
{
  auto x = vars({0, 1});
  // Leaves other than 0 and 1: And is 1 exactly where both are non-zero.
  DdNode *f = from_values(x, {0, 2, -3, 0.5});
  DdNode *g = from_values(x, {7, 0, 4, inf});
  // The operand pairs are (0, 7), (2, 0), (-3, 4) and (0.5, ∞). Only the last two have both sides
  // non-zero, so the result is 0, 0, 1, 1 whatever the leaves' size or sign.
  DdNode *a = DD_And(dd, ref(f), ref(g));
  EXPECT_EQ(dense(a, x), (std::vector<double>{0, 0, 1, 1}));
  DdNode *n = DD_Not(dd, ref(f));
  EXPECT_EQ(dense(n, x), (std::vector<double>{1, 0, 0, 0}));

  // The first variable is the most significant bit, so p is x1 and q is x0. Implies is then 0 only
  // at index 1, where p = 1 and q = 0.
  DdNode *p = from_values(x, {0, 1, 0, 1}), *q = from_values(x, {0, 0, 1, 1});
  DdNode *o = DD_Or(dd, ref(p), ref(q));
  DdNode *xo = DD_Xor(dd, ref(p), ref(q));
  DdNode *im = DD_Implies(dd, ref(p), ref(q));
  EXPECT_EQ(dense(o, x), (std::vector<double>{0, 1, 1, 1}));
  EXPECT_EQ(dense(xo, x), (std::vector<double>{0, 1, 1, 0}));
  EXPECT_EQ(dense(im, x), (std::vector<double>{1, 0, 1, 1}));
  for(DdNode *d : {f, g, a, n, p, q, o, xo, im})
    release(d);
}

TEST_F(lib_testt, ArithmeticFollowsThePackageLeafRules)
{
  auto x = vars({0});
  DdNode *f = from_values(x, {0, inf});
  DdNode *g = from_values(x, {inf, inf});
  // 0 × ∞ = 0; ∞ − ∞ of the same leaf = 0; 0 / 0 = 0.
  DdNode *t = DD_Apply(dd, APPLY_TIMES, ref(f), ref(g));
  DdNode *m = DD_Apply(dd, APPLY_MINUS, ref(g), ref(g));
  DdNode *d = DD_Apply(dd, APPLY_DIVIDE, DD_Create(dd), DD_Create(dd));
  EXPECT_EQ(dense(t, x), (std::vector<double>{0, inf}));
  // Equal diagrams of one manager are one node, so comparing pointers is a full comparison and
  // also shows that the result collapsed to a single leaf.
  EXPECT_EQ(m, Cudd_ReadZero(dd));
  EXPECT_EQ(d, Cudd_ReadZero(dd));
  DdNode *mx = DD_Apply(dd, APPLY_MAX, ref(f), DD_Constant(dd, 1));
  DdNode *mn = DD_Apply(dd, APPLY_MIN, ref(f), DD_Constant(dd, 1));
  EXPECT_EQ(dense(mx, x), (std::vector<double>{1, inf}));
  EXPECT_EQ(dense(mn, x), (std::vector<double>{0, 1}));
  for(DdNode *n : {f, g, t, m, d, mx, mn})
    release(n);
}

TEST_F(lib_testt, InvalidOperationCodesEndTheRun)
{
  // The message goes to standard output; the run then ends through the
  // top level's handler of aborting errors with status 1 and nothing more
  // on standard error, and the arguments are released.
  auto x = vars({0});
  struct caset
  {
    // Goes into the failure text only.
    const char *name;
    // Deferred, because the call must run inside both the output capture and the error handler
    // below.
    std::function<void()> call;
    std::string message;
  };
  std::vector<caset> cases;
  // The closure copies code, since it runs after the loop variable is gone; x outlives the cases
  // and may be taken by reference.
  for(int code : {0, 13, 14, 20, -1})
    cases.push_back({"apply", [this, code, &x] { DD_Apply(dd, code, ref(x[0]), ref(x[0])); },
                     "\nError: Invalid APPLY operator.\n"});
  // APPLY_PLUS is a valid code, but one for two operands, so the monadic form has to turn it down.
  cases.push_back({"monadic", [&] { DD_MonadicApply(dd, APPLY_PLUS, ref(x[0])); },
                   "\nError: Invalid monadic APPLY operator.\n"});
  // The last argument picks the algorithm. 1 and 2 are accepted in MatrixMultiplyMethodsAgree; 3
  // names none.
  cases.push_back({"multiply", [&] { DD_MatrixMultiply(dd, ref(x[0]), ref(x[0]), x.data(), 1, 3); },
                   "Error: no multiplication algorithm specified\n"});
  for(const caset &c : cases)
  {
    std::ostringstream err;
    int status = 0;
    std::string out = capture_stdout(
      [&]
      {
        // The callback returns 0 if the call comes back normally, so a status of 1 can't be
        // confused with an operation that accepted the bad code.
        status = run_reporting_errors(
          [&]
          {
            c.call();
            return 0;
          },
          err);
      });
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_EQ(out, c.message) << c.name;
    EXPECT_EQ(err.str(), "") << c.name;
  }
}

TEST_F(lib_testt, Abstractions)
{
  auto x = vars({0, 1, 2});
  // Abstracting x0, the top bit, joins entry i with entry i + 4: the pairs are (0, 1), (1, 1), (0,
  // 0) and (0, 1). That gives 1, 1, 0, 1 for "exists", 0, 1, 0, 0 for "for all" and 1, 2, 0, 1 for
  // the sum. The results no longer depend on x0, so both halves of each table are alike.
  DdNode *f = from_values(x, {0, 1, 0, 0, 1, 1, 0, 1});
  std::vector<DdNode *> first = {x[0]};
  DdNode *ex = DD_ThereExists(dd, ref(f), first.data(), 1);
  DdNode *fa = DD_ForAll(dd, ref(f), first.data(), 1);
  DdNode *sum = DD_SumAbstract(dd, ref(f), first.data(), 1);
  DdNode *prod = DD_ProductAbstract(dd, ref(f), first.data(), 1);
  EXPECT_EQ(dense(ex, x), (std::vector<double>{1, 1, 0, 1, 1, 1, 0, 1}));
  EXPECT_EQ(dense(fa, x), (std::vector<double>{0, 1, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(dense(sum, x), (std::vector<double>{1, 2, 0, 1, 1, 2, 0, 1}));
  // On leaves 0 and 1 the product is the conjunction, so both abstractions must end in the very
  // same node.
  EXPECT_EQ(prod, fa);
  // Summing a constant over variables it does not depend on doubles it
  // per variable; no variables leave f alone.
  DdNode *eight = DD_SumAbstract(dd, DD_Constant(dd, 1), x.data(), 3);
  // Three variables double the 1 three times: 2 * 2 * 2 = 8.
  EXPECT_EQ(eight, Cudd_addConst(dd, 8));
  DdNode *same = DD_MaxAbstract(dd, ref(f), nullptr, 0);
  EXPECT_EQ(same, f);
  for(DdNode *n : {f, ex, fa, sum, prod, eight, same})
    release(n);
}

TEST_F(lib_testt, ThresholdsAndEquality)
{
  auto x = vars({0, 1});
  DdNode *f = from_values(x, {0, 0.5, 1, 2});
  // The bounds sit exactly on leaves of f (0.5 and 1), so a strict comparison and its non-strict
  // partner differ at that entry: at bound 1, Threshold keeps index 2 and StrictThreshold does
  // not.
  struct row
  {
    DdNode *(*op)(DdManager *, DdNode *, double);
    double value;
    std::vector<double> expected;
  } rows[] = {
    {DD_Threshold, 1, {0, 0, 1, 1}},     {DD_StrictThreshold, 1, {0, 0, 0, 1}},
    {DD_GreaterThan, 0.5, {0, 0, 1, 1}}, {DD_GreaterThanEquals, 0.5, {0, 1, 1, 1}},
    {DD_LessThan, 1, {1, 1, 0, 0}},      {DD_LessThanEquals, 1, {1, 1, 1, 0}},
    {DD_Equals, 0.5, {0, 1, 0, 0}},
  };
  for(const row &r : rows)
  {
    DdNode *t = r.op(dd, ref(f), r.value);
    EXPECT_EQ(dense(t, x), r.expected) << r.value;
    release(t);
  }
  // Both ends belong to the interval: the leaves 0.5 and 1 are marked, 0 and 2 are not.
  DdNode *iv = DD_Interval(dd, ref(f), 0.5, 1);
  EXPECT_EQ(dense(iv, x), (std::vector<double>{0, 1, 1, 0}));
  // Not of Equals(f, 0) marks the non-zero entries; f is consumed.
  DdNode *nz = DD_Not(dd, DD_Equals(dd, f, 0));
  EXPECT_EQ(dense(nz, x), (std::vector<double>{0, 1, 1, 1}));
  EXPECT_EQ(DD_FindMin(dd, nz), 0);
  EXPECT_EQ(DD_FindMax(dd, nz), 1);
  release(iv);
  release(nz);
}

TEST_F(lib_testt, RoundOffAndSupNorms)
{
  auto x = vars({0});
  DdNode *f = from_values(x, {0.123456, 2.5});
  DdNode *r = DD_RoundOff(dd, ref(f), 2);
  // The package rounds upwards.
  EXPECT_TRUE(same_value(at(r, x, 0), 0.13));
  // The largest difference is 0.13 - 0.123456 = 0.006544, which lies between the two tolerances.
  // The norm tests only read f and r, which is why they go in without ref and are released below.
  EXPECT_TRUE(DD_EqualSupNorm(dd, f, r, 0.01));
  EXPECT_FALSE(DD_EqualSupNorm(dd, f, r, 0.001));
  // |0.123456 - 0.13| / 0.123456 is about 0.053.
  EXPECT_TRUE(DD_EqualSupNormRel(dd, f, r, 0.06));
  EXPECT_FALSE(DD_EqualSupNormRel(dd, f, r, 0.05));
  release(f);
  release(r);
}

TEST_F(lib_testt, VectorAndMatrixElements)
{
  auto x = vars({0, 1, 2});
  // Index 0 sets the entry with all three variables 0; index 4 the entry
  // whose first variable is 1.
  DdNode *v = DD_SetVectorElement(dd, DD_Create(dd), x.data(), 3, 0, 5);
  // The old vector is consumed and the new one takes its place in v, so the chain of updates holds
  // one reference throughout.
  v = DD_SetVectorElement(dd, v, x.data(), 3, 4, 7);
  EXPECT_EQ(dense(v, x), (std::vector<double>{5, 0, 0, 0, 7, 0, 0, 0}));
  // Cudd_Eval looks values up by variable index, not by position in a list, so the array needs an
  // entry for each variable the diagram tests.
  int inputs[3] = {1, 0, 0};
  EXPECT_EQ(Cudd_V(Cudd_Eval(dd, v, inputs)), 7);
  release(v);

  auto y = vars({3, 4, 5});
  std::vector<DdNode *> rows = {x[0], x[1]}, cols = {y[0], y[1]}, lays = {x[2]};
  // Row 2 is x0 = 1, x1 = 0 and column 1 is y0 = 0, y1 = 1: within rows and columns, too, the
  // first variable is the most significant.
  DdNode *m = DD_SetMatrixElement(dd, DD_Create(dd), rows.data(), 2, cols.data(), 2, 2, 1, 9);
  EXPECT_EQ(DD_GetMatrixElement(dd, m, rows.data(), 2, cols.data(), 2, 2, 1), 9);
  EXPECT_EQ(DD_GetMatrixElement(dd, m, rows.data(), 2, cols.data(), 2, 1, 2), 0);
  // Transposing moves the entry to (1, 2).
  DdNode *tr = DD_Transpose(dd, ref(m), rows.data(), cols.data(), 2);
  EXPECT_EQ(DD_GetMatrixElement(dd, tr, rows.data(), 2, cols.data(), 2, 1, 2), 9);
  EXPECT_EQ(DD_GetMatrixElement(dd, tr, rows.data(), 2, cols.data(), 2, 2, 1), 0);
  DdNode *m3 =
    DD_Set3DMatrixElement(dd, ref(m), rows.data(), 2, cols.data(), 2, lays.data(), 1, 3, 3, 1, 4);
  // Positions are the variable indices 0 to 5: row 3 sets x0 and x1, layer 1 sets x2, column 3
  // sets y0 and y1. The last one, y2, is not part of the matrix.
  int in3[6] = {1, 1, 1, 1, 1, 0};
  EXPECT_EQ(Cudd_V(Cudd_Eval(dd, m3, in3)), 4);
  // Identity over the pairs: 1 exactly on the diagonal.
  DdNode *id = DD_Identity(dd, rows.data(), cols.data(), 2);
  for(int r = 0; r < 4; r++)
    for(int c = 0; c < 4; c++)
      EXPECT_EQ(DD_GetMatrixElement(dd, id, rows.data(), 2, cols.data(), 2, r, c), r == c);
  for(DdNode *n : {m, tr, m3, id})
    release(n);
}

// The operands share all three variables and only v1 is summed away. For v0 = v2 = 0 that joins
// indices 0 and 2: 1 * 2 + 3 * 1 = 5. These sums are exact in doubles, so the order of additions
// can't change a leaf and the results can be compared as nodes.
TEST_F(lib_testt, MatrixMultiplyMethodsAgree)
{
  auto v = vars({0, 1, 2});
  std::vector<DdNode *> sums = {v[1]};
  DdNode *a = from_values(v, {1, 2, 3, 4, 5, 6, 7, 8});
  DdNode *b = from_values(v, {2, 0, 1, 1, 0.5, 3, 1, 0});
  DdNode *m1 = DD_MatrixMultiply(dd, ref(a), ref(b), sums.data(), 1, 1);
  DdNode *m2 = DD_MatrixMultiply(dd, ref(a), ref(b), sums.data(), 1, 2);
  // The first 1 counts the summation variables; the second is the limit, here the index of v1. A
  // summation variable with an index above the limit would not be summed.
  DdNode *m3 = DD_FastMatrixMultiply(dd, ref(a), ref(b), sums.data(), 1, 1, 2);
  EXPECT_EQ(m1, m2);
  EXPECT_EQ(m2, m3);
  for(DdNode *n : {a, b, m1, m2, m3})
    release(n);
}

TEST_F(lib_testt, RestrictToFirstChoosesTheSmallestAvailableChoice)
{
  auto c = vars({0, 1, 2});
  auto s = vars({3});
  // Entries only where c0 = 1; then c1 = 0 is available, and so is c2 = 0.
  std::vector<double> t(16, 0);
  t[0b1000] = 0.5; // c = 100, s = 0
  t[0b1001] = 0.7; // c = 100, s = 1
  t[0b1011] = 0.2; // c = 101, s = 1
  t[0b1101] = 0.9; // c = 110, s = 1
  std::vector<DdNode *> all = {c[0], c[1], c[2], s[0]};
  DdNode *f = from_values(all, t);
  // f goes in without ref and is used up here, so the later calls build it anew from t. Choice 100
  // is the smallest with an entry and keeps its values for both s; 101 and 110 are cut.
  DdNode *r = DD_RestrictToFirst(dd, f, c.data(), 3);
  std::vector<double> expected(16, 0);
  expected[0b1000] = 0.5;
  expected[0b1001] = 0.7;
  EXPECT_EQ(dense(r, all), expected);
  release(r);

  // over every variable of f: one entry, its value
  r = DD_RestrictToFirst(dd, from_values(all, t), all.data(), 4);
  // With s among the restricted variables, s = 0 is also preferred, so 0.5 stays and 0.7 at s = 1
  // goes.
  expected[0b1001] = 0;
  EXPECT_EQ(dense(r, all), expected);
  release(r);
  // over c0 and c2 only: c1 stays free, c1 = 1 keeps 0.9 at c2 = 0, s = 1
  std::vector<DdNode *> outer = {c[0], c[2]};
  // The choice is now made separately for each value of c1. Under c1 = 0, c2 = 0 has entries, so
  // 0.2 at c2 = 1 is dropped; under c1 = 1 the first available is 0.9.
  r = DD_RestrictToFirst(dd, from_values(all, t), outer.data(), 2);
  expected[0b1001] = 0.7;
  expected[0b1101] = 0.9;
  EXPECT_EQ(dense(r, all), expected);
  release(r);
}

TEST_F(lib_testt, ArgumentsAreConsumedAndResultsReferenced)
{
  // Every operation hands back exactly one reference and takes one from each
  // argument: after releasing the results nothing is left (checked by the
  // fixture).
  auto x = vars({0, 1});
  DdNode *f = from_values(x, {1, 2, 3, 4});
  DdNode *g = DD_Apply(dd, APPLY_PLUS, ref(f), ref(f));
  EXPECT_EQ(Cudd_Regular(g)->ref, 1u);
  // Both g and the original reference of f are handed over here, so neither may be released
  // afterwards. With g = 2, 4, 6, 8 taken where x0 = 1 and f elsewhere, h is 1, 2, 6, 8, and
  // fixing x0 to 1 leaves 6, 8 in both halves.
  DdNode *h = DD_ITE(dd, DD_Var(dd, 0), g, f);
  EXPECT_EQ(Cudd_Regular(h)->ref, 1u);
  DdNode *k = DD_Restrict(dd, ref(h), DD_Var(dd, 0));
  EXPECT_EQ(dense(k, x), (std::vector<double>{6, 8, 6, 8}));
  release(h);
  release(k);
}

TEST_F(lib_testt, RandomDiagramsAgreeWithDenseEvaluation)
{
  // The fixed seed repeats the same tables on every run, so a failing check can be reproduced.
  std::mt19937 rng(2024);
  auto all = vars({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Zero is listed twice to make it more frequent, as many of the rules below turn on zero against
  // non-zero. The values have short binary fractions, so their sums are exact.
  const double pool[] = {0, 0, 1, 2, 0.5, -1, 3};
  for(int round = 0; round < 6; round++)
  {
    // Rounds use 5 to 10 variables, that is tables of 32 to 1024 entries.
    std::size_t n = 5 + std::size_t(round);
    std::vector<DdNode *> x(all.begin(), all.begin() + long(n));
    std::size_t size = std::size_t(1) << n;
    std::vector<double> tf(size), tg(size), tp(size), tq(size);
    for(std::size_t i = 0; i < size; i++)
    {
      tf[i] = pool[rng() % 7];
      tg[i] = pool[rng() % 7];
      // Separate 0/1 tables for the operations that are checked here on Boolean operands only: Or,
      // Xor, Implies, ThereExists and ForAll.
      tp[i] = rng() % 2;
      tq[i] = rng() % 2;
    }
    DdNode *f = from_values(x, tf), *g = from_values(x, tg);
    DdNode *p = from_values(x, tp), *q = from_values(x, tq);

    // One operation under test: the diagram, whose reference the check loop gives back, and the
    // value its entry i must have. The functions refer to this round's tables, so they may not be
    // used beyond the round.
    struct unary
    {
      DdNode *result;
      std::function<double(std::size_t)> expected;
    };
    std::vector<unary> checks = {
      {DD_And(dd, ref(f), ref(g)), [&](std::size_t i) { return double(tf[i] != 0 && tg[i] != 0); }},
      {DD_Not(dd, ref(f)), [&](std::size_t i) { return double(tf[i] == 0); }},
      {DD_AndNot(dd, ref(f), ref(g)),
       [&](std::size_t i) { return double(tf[i] != 0 && tg[i] == 0); }},
      {DD_Or(dd, ref(p), ref(q)), [&](std::size_t i) { return double(tp[i] || tq[i]); }},
      {DD_Xor(dd, ref(p), ref(q)), [&](std::size_t i) { return double(tp[i] != tq[i]); }},
      {DD_Implies(dd, ref(p), ref(q)), [&](std::size_t i) { return double(!tp[i] || tq[i]); }},
      {DD_ITE(dd, ref(p), ref(f), ref(g)), [&](std::size_t i) { return tp[i] ? tf[i] : tg[i]; }},
      {DD_Threshold(dd, ref(f), 1), [&](std::size_t i) { return double(tf[i] >= 1); }},
      {DD_StrictThreshold(dd, ref(f), 1), [&](std::size_t i) { return double(tf[i] > 1); }},
      {DD_LessThan(dd, ref(f), 1), [&](std::size_t i) { return double(tf[i] < 1); }},
      {DD_LessThanEquals(dd, ref(f), 1), [&](std::size_t i) { return double(tf[i] <= 1); }},
      {DD_Interval(dd, ref(f), 0, 2),
       [&](std::size_t i) { return double(tf[i] >= 0 && tf[i] <= 2); }},
    };

    // Abstractions over a random subset of the variables.
    std::vector<DdNode *> abs;
    std::size_t mask = 0;
    for(std::size_t k = 0; k < n; k++)
      if(rng() % 2)
      {
        abs.push_back(x[k]);
        // Variable k is bit n - 1 - k of an index, the first being the top bit: for n = 5,
        // abstracting x[0] sets mask to 16.
        mask |= std::size_t(1) << (n - 1 - k);
      }
    // The plain definition of an abstraction: combine the entries that agree with i on the
    // variables kept. With n = 5 and mask 16, i = 3 takes entries 3 and 19. An empty subset leaves
    // mask 0 and just entry i. The checks hold fold by reference, so it must live until they have
    // run.
    auto fold = [&](const std::vector<double> &t, std::size_t i, double start, auto combine)
    {
      double acc = start;
      for(std::size_t j = 0; j < size; j++)
        if((i & ~mask) == (j & ~mask))
          acc = combine(acc, t[j]);
      return acc;
    };
    int na = int(abs.size());
    checks.push_back({DD_SumAbstract(dd, ref(f), abs.data(), na), [&](std::size_t i) {
                        return fold(tf, i, 0, [](double a, double b) { return a + b; });
                      }});
    // Maximum starting from 0 serves as "exists" because p has no values below 0; the next check
    // starts from 1 for the same reason, as the neutral value of a product.
    checks.push_back({DD_ThereExists(dd, ref(p), abs.data(), na), [&](std::size_t i) {
                        return fold(tp, i, 0, [](double a, double b) { return std::fmax(a, b); });
                      }});
    checks.push_back({DD_ForAll(dd, ref(p), abs.data(), na), [&](std::size_t i) {
                        return fold(tp, i, 1, [](double a, double b) { return a * b; });
                      }});

    for(std::size_t c = 0; c < checks.size(); c++)
    {
      auto got = dense(checks[c].result, x);
      // A mismatch ends the test at once. The number printed is the position in checks: 0 to 11 in
      // the order of the list above, then 12 for the sum, 13 for "exists" and 14 for "for all".
      for(std::size_t i = 0; i < size; i++)
        ASSERT_TRUE(same_value(got[i], checks[c].expected(i)))
          << "check " << c << " at " << i << " gave " << got[i];
      release(checks[c].result);
    }
    EXPECT_EQ(DD_FindMax(dd, f), *std::max_element(tf.begin(), tf.end()));
    EXPECT_EQ(DD_FindMin(dd, f), *std::min_element(tf.begin(), tf.end()));
    for(DdNode *d : {f, g, p, q})
      release(d);
  }
}

TEST(lib_manager, CloseDownOfANullManagerDoesNothing)
{
  DD_CloseDownCUDD(nullptr);
  DD_CloseDownCUDD(nullptr, true);
  DdManager *dd = DD_InitialiseCUDD();
  DD_SetCUDDMaxMem(dd, 1000000);
  // The limit is set in kilobytes, while the package reports bytes.
  EXPECT_EQ(Cudd_ReadMaxMemory(dd), 1000000ul * 1024);
  DD_SetCUDDEpsilon(dd, 1e-10);
  EXPECT_EQ(Cudd_ReadEpsilon(dd), 1e-10);
  DD_CloseDownCUDD(dd);
}

TEST(lib_manager, CacheInfoReportsTheRateSinceThePreviousCall)
{
  DdManager *dd = DD_InitialiseCUDD(100000, 1e-15);
  DdNode *x = DD_Var(dd, 0), *y = DD_Var(dd, 1);
  // The sum takes over x and y, so s is the only reference to give back before closing.
  DdNode *s = DD_Apply(dd, APPLY_PLUS, x, y);
  std::string first = capture_file(dd_out, [&] { DD_PrintCacheInfo(dd); });
  // Nothing was looked up since the first report, so the rate is 0 of 0, which must print as 0.00%
  // and not as a NaN.
  std::string second = capture_file(dd_out, [&] { DD_PrintCacheInfo(dd); });
  EXPECT_EQ(first.rfind("Cache info: ", 0), 0u) << first;
  EXPECT_NE(second.find("lookup success: 0/0 = 0.00% (total "), std::string::npos) << second;
  EXPECT_EQ(second.back(), '\n');
  Cudd_RecursiveDeref(dd, s);
  DD_CloseDownCUDD(dd);
}

TEST(lib_manager, ExhaustedMemoryStopsWithAClearError)
{
  // A 2 MB limit and ever more diagrams held: the operation that cannot get
  // memory throws, naming the limit; nothing crashes or exits.
  DdManager *dd = nullptr;
  // Keeps the results referenced so that garbage collection can't win their memory back. They are
  // not released one by one; closing the manager ends them all.
  std::vector<DdNode *> held;
  std::string message;
  try
  {
    // Inside the try, with dd declared outside: should opening itself throw, dd stays null, which
    // DD_CloseDownCUDD accepts.
    dd = DD_InitialiseCUDD(2048, 1e-15);
    DdNode *x = DD_Var(dd, 0);
    // The bound only ends the loop if the limit never takes hold; message is then empty and the
    // checks below fail.
    for(int i = 0; i < 1000000; i++)
    {
      Cudd_Ref(x);
      // Each round brings two new leaves (0.5 and -0.5, then 1.5 and -1.5), so no earlier node can
      // be shared and memory use keeps growing. The reference taken above replaces the one to x
      // that DD_ITE consumes.
      held.push_back(DD_ITE(dd, x, DD_Constant(dd, i + 0.5), DD_Constant(dd, -i - 0.5)));
    }
  }
  catch(const std::runtime_error &e)
  {
    message = e.what();
  }
  EXPECT_EQ(message.rfind("out of decision-diagram memory", 0), 0u) << message;
  EXPECT_NE(message.find("2048 kilobytes"), std::string::npos) << message;
  DD_CloseDownCUDD(dd);
}
} // namespace
