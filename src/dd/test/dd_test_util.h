// Helpers of the decision-diagram tests: a manager per test that must end
// with every reference given back, diagrams built from dense value tables,
// and dense evaluation.
#ifndef VELMIRA_DD_TEST_UTIL_H
#define VELMIRA_DD_TEST_UTIL_H

#include <dd/dd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class dd_testt : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dd = DD_InitialiseCUDD(200000, 1e-15);
  }
  void TearDown() override
  {
    for(DdNode *v : held)
      Cudd_RecursiveDeref(dd, v);
    EXPECT_EQ(Cudd_CheckZeroRef(dd), 0) << "references left behind";
    DD_CloseDownCUDD(dd);
  }

  // Projection ADDs of the variables with the given indices (kept by the
  // fixture, released at the end of the test).
  std::vector<DdNode *> vars(std::vector<int> indices)
  {
    std::vector<DdNode *> v;
    for(int i : indices)
    {
      v.push_back(DD_Var(dd, i));
      held.push_back(v.back());
    }
    return v;
  }

  // The ADD over `vs` (first most significant) whose entry i is values[i].
  DdNode *from_values(const std::vector<DdNode *> &vs, const std::vector<double> &values)
  {
    return build(vs, values, 0, 0, values.size());
  }

  // Value of f at the assignment encoding `index` over `vs`, others 0.
  double at(DdNode *f, std::vector<DdNode *> &vs, std::int64_t index)
  {
    return DD_GetVectorElement(dd, f, vs.data(), int(vs.size()), index);
  }

  // All 2^n entries of f over `vs`.
  std::vector<double> dense(DdNode *f, std::vector<DdNode *> &vs)
  {
    std::vector<double> out;
    for(std::int64_t i = 0; i < (std::int64_t(1) << vs.size()); i++)
      out.push_back(at(f, vs, i));
    return out;
  }

  DdNode *constant(double v)
  {
    return DD_Constant(dd, v);
  }

  DdNode *ref(DdNode *n)
  {
    Cudd_Ref(n);
    return n;
  }

  void release(DdNode *n)
  {
    Cudd_RecursiveDeref(dd, n);
  }

  DdManager *dd = nullptr;

private:
  std::vector<DdNode *> held;

  DdNode *build(const std::vector<DdNode *> &vs, const std::vector<double> &values,
                std::size_t depth, std::size_t lo, std::size_t hi)
  {
    if(depth == vs.size())
      return DD_Constant(dd, values[lo]);
    std::size_t mid = (lo + hi) / 2;
    DdNode *e = build(vs, values, depth + 1, lo, mid);
    DdNode *t = build(vs, values, depth + 1, mid, hi);
    return DD_ITE(dd, ref(vs[depth]), t, e);
  }
};

// Equality of leaf values as the package defines them: NaN equals NaN,
// infinities only themselves, finite values within rounding.
inline bool same_value(double a, double b)
{
  if(std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b);
  if(std::isinf(a) || std::isinf(b))
    return a == b;
  return std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fabs(a));
}

// Everything `fn` writes to dd_out.
inline std::string capture_dd_out(const std::function<void()> &fn)
{
  FILE *tmp = tmpfile();
  FILE *old = DD_GetOutputStream();
  DD_SetOutputStream(tmp);
  fn();
  DD_SetOutputStream(old);
  fflush(tmp);
  rewind(tmp);
  std::string s;
  int c;
  while((c = fgetc(tmp)) != EOF)
    s += char(c);
  fclose(tmp);
  return s;
}

// Everything `fn` writes to standard output.
inline std::string capture_stdout(const std::function<void()> &fn)
{
  fflush(stdout);
  ::testing::internal::CaptureStdout();
  fn();
  fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

#endif
