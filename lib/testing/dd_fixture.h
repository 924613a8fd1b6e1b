// The decision-diagram tests' fixture: a manager per test that must end with
// every reference given back, leaves included, and diagrams built from and
// read back as dense tables of values.
//
// A table over the variables vs lists the value of every assignment; entry i
// assigns vs[0] the most significant bit of i and vs.back() the least, as
// the DD_ library's vectors do.
#ifndef VELMIRA_TESTING_DD_FIXTURE_H
#define VELMIRA_TESTING_DD_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <cuddInt.h>

// The nodes that still hold references: inner nodes, and the leaves other
// than the fixed ones (zero, one, the infinities and NaN, which are
// referenced for ever). Cudd_CheckZeroRef counts the inner nodes only.
inline int dd_referenced_nodes(DdManager *dd)
{
  int count = Cudd_CheckZeroRef(dd);
  const DdLeafTable &leaves = dd->constants;
  for(unsigned i = 0; i < leaves.slots; i++)
    for(DdNode *n = leaves.nodelist[i]; n != nullptr; n = cuddNext(n))
    {
      bool fixed = n == dd->zero || n == dd->one || n == dd->plusinfinity ||
        n == dd->minusinfinity || n == dd->nanLeaf;
      if(!fixed && n->ref != 0 && !cuddIsDead(n))
        count++;
    }
  return count;
}

// Equality of leaf values as the package sees them: NaN equals NaN,
// infinities only themselves, finite values within rounding.
inline bool same_value(double a, double b)
{
  if(std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b);
  if(std::isinf(a) || std::isinf(b))
    return a == b;
  return std::fabs(a - b) <= 1e-12 * std::fmax(1.0, std::fabs(a));
}

class dd_testt: public ::testing::Test
{
public:
  DdManager *dd = nullptr;
  // references that TearDown gives back
  std::vector<DdNode *> held;

  void SetUp() override
  {
    dd = Cudd_Init(0, 0, CUDD_UNIQUE_SLOTS, CUDD_CACHE_SLOTS, 0);
    ASSERT_NE(dd, nullptr);
    Cudd_SetEpsilon(dd, 1e-15);
  }

  void TearDown() override
  {
    for(DdNode *n : held)
      Cudd_RecursiveDeref(dd, n);
    held.clear();
    EXPECT_EQ(dd_referenced_nodes(dd), 0) << "references left behind";
    // and collecting the dead nodes keeps the counts sound
    cuddGarbageCollect(dd, 0);
    EXPECT_EQ(dd_referenced_nodes(dd), 0);
    Cudd_Quit(dd);
  }

  // Takes over a reference that the caller owns, until the end of the test.
  DdNode *hold(DdNode *owned)
  {
    held.push_back(owned);
    return owned;
  }

  // Takes a reference of n until the end of the test.
  DdNode *keep(DdNode *n)
  {
    EXPECT_NE(n, nullptr);
    return n == nullptr ? nullptr : hold(ref(n));
  }

  // The projection node of variable i, and of several variables; kept.
  DdNode *var(int i) { return keep(Cudd_addIthVar(dd, i)); }
  std::vector<DdNode *> vars(const std::vector<int> &indices)
  {
    std::vector<DdNode *> v;
    for(int i : indices)
      v.push_back(var(i));
    return v;
  }

  // The projection nodes of `indices` in reverse order, for tables indexed
  // by bit masks: entry i of a table over them assigns indices[k] bit k of i.
  std::vector<DdNode *> vars_by_bit(const std::vector<int> &indices)
  {
    return vars(std::vector<int>(indices.rbegin(), indices.rend()));
  }

  // The leaf of v, kept.
  DdNode *leaf(double v) { return keep(Cudd_addConst(dd, v)); }

  // For arguments that an operation consumes: a new reference the caller
  // owns, and giving one back.
  DdNode *ref(DdNode *n)
  {
    Cudd_Ref(n);
    return n;
  }
  void release(DdNode *n) { Cudd_RecursiveDeref(dd, n); }
  DdNode *constant(double v) { return ref(Cudd_addConst(dd, v)); }

  // The diagram of a table over vs, with one reference the caller owns.
  // It is made node by node from the top variable down, so that building
  // leaves no garbage behind whatever the order of vs.
  DdNode *from_values(const std::vector<DdNode *> &vs, const std::vector<double> &values)
  {
    EXPECT_EQ(values.size(), std::size_t(1) << vs.size());
    if(values.size() != std::size_t(1) << vs.size())
      return constant(0);
    std::vector<std::size_t> by_level(vs.size());
    for(std::size_t k = 0; k < vs.size(); k++)
      by_level[k] = k;
    std::sort(by_level.begin(), by_level.end(),
              [&](std::size_t a, std::size_t b) { return vs[a]->index < vs[b]->index; });
    DdNode *r = build(vs, values, by_level, 0, 0);
    EXPECT_NE(r, nullptr);
    return r == nullptr ? nullptr : ref(r);
  }

  // The value of f where vs take entry `index` and all other variables 0.
  double at(DdNode *f, const std::vector<DdNode *> &vs, std::uint64_t index)
  {
    std::size_t size = std::size_t(Cudd_ReadSize(dd));
    for(DdNode *v : vs)
      size = std::max(size, std::size_t(v->index) + 1);
    std::vector<int> inputs(size, 0);
    for(std::size_t k = 0; k < vs.size(); k++)
      inputs[vs[k]->index] = int((index >> (vs.size() - 1 - k)) & 1);
    return Cudd_V(Cudd_Eval(dd, f, inputs.data()));
  }

  // The table of f over vs.
  std::vector<double> dense(DdNode *f, const std::vector<DdNode *> &vs)
  {
    std::vector<double> out;
    for(std::uint64_t i = 0; i < (std::uint64_t(1) << vs.size()); i++)
      out.push_back(at(f, vs, i));
    return out;
  }

private:
  // The unreferenced diagram of the entries that agree with `entry` on the
  // variables by_level[0..depth).
  DdNode *build(const std::vector<DdNode *> &vs, const std::vector<double> &values,
                const std::vector<std::size_t> &by_level, std::size_t depth, std::size_t entry)
  {
    if(depth == vs.size())
      return Cudd_addConst(dd, values[entry]);
    std::size_t k = by_level[depth];
    std::size_t bit = std::size_t(1) << (vs.size() - 1 - k);
    DdNode *e = build(vs, values, by_level, depth + 1, entry);
    if(e == nullptr)
      return nullptr;
    cuddRef(e);
    DdNode *t = build(vs, values, by_level, depth + 1, entry | bit);
    if(t == nullptr)
    {
      Cudd_RecursiveDeref(dd, e);
      return nullptr;
    }
    cuddRef(t);
    return cuddNodeFromRefs(dd, int(vs[k]->index), t, e);
  }
};

#endif
