/* Shared helpers of the package tests: a manager fixture that checks the
 * reference counts on tear-down, and dense evaluation of small diagrams. */
#ifndef DDPACKAGE_TEST_UTIL_H
#define DDPACKAGE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "cuddInt.h"

class DdTest : public ::testing::Test {
 public:
  DdManager *dd = nullptr;
  std::vector<DdNode *> held;

  void SetUp() override {
    dd = Cudd_Init(0, 0, CUDD_UNIQUE_SLOTS, CUDD_CACHE_SLOTS, 0);
    ASSERT_NE(dd, nullptr);
    Cudd_SetEpsilon(dd, 1e-15);
  }

  void TearDown() override {
    for (DdNode *n : held) Cudd_RecursiveDeref(dd, n);
    held.clear();
    EXPECT_EQ(Cudd_CheckZeroRef(dd), 0);
    cuddGarbageCollect(dd, 0);
    EXPECT_EQ(Cudd_CheckZeroRef(dd), 0);
    Cudd_Quit(dd);
  }

  /* Takes a reference that TearDown releases. */
  DdNode *keep(DdNode *n) {
    EXPECT_NE(n, nullptr);
    if (n) {
      Cudd_Ref(n);
      held.push_back(n);
    }
    return n;
  }

  DdNode *var(int i) { return keep(Cudd_addIthVar(dd, i)); }
  DdNode *leaf(double v) { return keep(Cudd_addConst(dd, v)); }

  /* The value of f under the assignment `bits` of variables vars[k]. */
  double eval(DdNode *f, const std::vector<int> &vars, unsigned long bits) {
    size_t size = (size_t)Cudd_ReadSize(dd) + 1;
    for (int v : vars) size = std::max(size, (size_t)v + 1);
    std::vector<int> in(size, 0);
    for (size_t k = 0; k < vars.size(); k++) in[(size_t)vars[k]] = (int)((bits >> k) & 1);
    return Cudd_V(Cudd_Eval(dd, f, in.data()));
  }

  /* The diagram of a table over vars (bit k of the row = vars[k]). */
  DdNode *fromTable(const std::vector<int> &vars, const std::vector<double> &table) {
    std::function<DdNode *(size_t, unsigned long)> build = [&](size_t k, unsigned long prefix) -> DdNode * {
      if (k == vars.size()) return Cudd_addConst(dd, table[prefix]);
      DdNode *e = build(k + 1, prefix);
      Cudd_Ref(e);
      DdNode *t = build(k + 1, prefix | (1UL << k));
      Cudd_Ref(t);
      DdNode *v = Cudd_addIthVar(dd, vars[k]);
      Cudd_Ref(v);
      DdNode *r = Cudd_addIte(dd, v, t, e);
      Cudd_Ref(r);
      Cudd_RecursiveDeref(dd, v);
      Cudd_RecursiveDeref(dd, t);
      Cudd_RecursiveDeref(dd, e);
      Cudd_Deref(r);
      return r;
    };
    return keep(build(0, 0));
  }
};

/* The leaf-level meanings of the arithmetic operators. */
inline double timesRule(double a, double b) { return (a == 0 || b == 0) ? 0.0 : a * b; }
inline double minusRule(double a, double b) { return a == b ? 0.0 : a - b; }
inline double divideRule(double a, double b) { return a == 0 ? 0.0 : (b == 1 ? a : a / b); }

#endif
