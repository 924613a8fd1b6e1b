/*
 * Eliminates sets of variables from ADDs by handing the package one cube of them all. The
 * single-operand entries differ just in the package operator they pass to a shared helper. The
 * cube is a temporary, given up together with the consumed operands.
 */
#include "dd_abstr.h"

#include "dd_check.h"

using abstractiont = DdNode *(*)(DdManager *, DdNode *, DdNode *);

// Builds the positive cube of the variables and abstracts `dd` over it.
static DdNode *abstract(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars, abstractiont op,
                        const char *name)
{
  // The cube does not depend on dd, but dd is listed because it is already this function's to
  // release if the cube cannot be built.
  DdNode *cube = dd_keep(ddman, Cudd_addComputeCube(ddman, vars, nullptr, num_vars), name, {dd});
  return dd_take(ddman, op(ddman, dd, cube), name, {dd, cube});
}

DdNode *DD_ThereExists(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars)
{
  return abstract(ddman, dd, vars, num_vars, Cudd_addOrAbstract, "DD_ThereExists");
}

DdNode *DD_ForAll(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars)
{
  return abstract(ddman, dd, vars, num_vars, Cudd_addUnivAbstract, "DD_ForAll");
}

DdNode *DD_SumAbstract(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars)
{
  // A variable that dd does not depend on still counts and doubles the sum: the constant 3 over
  // two variables gives 12.
  return abstract(ddman, dd, vars, num_vars, Cudd_addExistAbstract, "DD_SumAbstract");
}

DdNode *DD_ProductAbstract(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars)
{
  return abstract(ddman, dd, vars, num_vars, Cudd_addUnivAbstract, "DD_ProductAbstract");
}

DdNode *DD_MaxAbstract(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars)
{
  return abstract(ddman, dd, vars, num_vars, Cudd_addMaxAbstract, "DD_MaxAbstract");
}

DdNode *DD_MinAbstract(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars)
{
  return abstract(ddman, dd, vars, num_vars, Cudd_addMinAbstract, "DD_MinAbstract");
}

DdNode *DD_AndExists(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode **vars, int num_vars)
{
  DdNode *cube =
    dd_keep(ddman, Cudd_addComputeCube(ddman, vars, nullptr, num_vars), "DD_AndExists", {dd1, dd2});
  return dd_take(ddman, Cudd_addAndAbstract(ddman, dd1, dd2, cube), "DD_AndExists",
                 {dd1, dd2, cube});
}
