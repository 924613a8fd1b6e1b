#include "dd_vars.h"

#include "dd_basics.h"
#include "dd_check.h"

#include <vector>

DdNode *DD_SwapVariables(DdManager *ddman, DdNode *dd, DdNode **x, DdNode **y, int n)
{
  return dd_take(ddman, Cudd_addSwapVariables(ddman, dd, x, y, n), "DD_SwapVariables", {dd});
}

DdNode *DD_PermuteVariables(DdManager *ddman, DdNode *dd, DdNode **x, DdNode **y, int n)
{
  std::vector<int> permutation(std::size_t(Cudd_ReadSize(ddman)));
  for(std::size_t i = 0; i < permutation.size(); i++)
    permutation[i] = int(i);
  for(int i = 0; i < n; i++)
    permutation[x[i]->index] = int(y[i]->index);
  return dd_take(ddman, Cudd_addPermute(ddman, dd, permutation.data()), "DD_PermuteVariables",
                 {dd});
}

namespace
{
// The package's relations are built over its BDD projection variables; these
// are the ones with the indices of the given ADD variables.
std::vector<DdNode *> bdd_vars(DdManager *ddman, DdNode **vars, int n, const char *op)
{
  std::vector<DdNode *> out;
  for(int i = 0; i < n; i++)
  {
    DdNode *v = Cudd_bddIthVar(ddman, int(vars[i]->index));
    if(v == nullptr)
      dd_fail(ddman, op);
    out.push_back(v);
  }
  return out;
}

// The package relation `build` over the BDD variables of x and y, as a
// referenced 0/1 ADD.
template<class buildt>
DdNode *relation(DdManager *ddman, DdNode **x, DdNode **y, int n, const char *op, buildt build)
{
  std::vector<DdNode *> bx = bdd_vars(ddman, x, n, op), by = bdd_vars(ddman, y, n, op);
  DdNode *bdd = dd_keep(ddman, build(bx.data(), by.data()), op, {});
  return dd_take(ddman, Cudd_BddToAdd(ddman, bdd), op, {bdd});
}

DdNode *greater_than(DdManager *ddman, DdNode **x, DdNode **y, int n, const char *op)
{
  return relation(ddman, x, y, n, op,
                  [&](DdNode **bx, DdNode **by) { return Cudd_Xgty(ddman, n, nullptr, bx, by); });
}
} // namespace

DdNode *DD_VariablesEquals(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return relation(ddman, x, y, n, "DD_VariablesEquals",
                  [&](DdNode **bx, DdNode **by) { return Cudd_Xeqy(ddman, n, bx, by); });
}

DdNode *DD_VariablesLessThan(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return greater_than(ddman, y, x, n, "DD_VariablesLessThan");
}

DdNode *DD_VariablesGreaterThan(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return greater_than(ddman, x, y, n, "DD_VariablesGreaterThan");
}

DdNode *DD_VariablesGreaterThanEquals(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return DD_Not(ddman, DD_VariablesLessThan(ddman, x, y, n));
}

DdNode *DD_VariablesLessThanEquals(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return DD_Not(ddman, DD_VariablesGreaterThan(ddman, x, y, n));
}
