/*
 * Reads extreme leaf values, rounds leaves, turns comparisons against constants into 0/1 ADDs and
 * compares two diagrams within a tolerance. The comparisons rest on three CUDD operations
 * (interval, threshold, strict threshold) that yield BDDs, which threshold_to_add converts; the
 * remaining ones are aliases or complements of these. Functions returning a diagram consume their
 * operands, while those returning a number or truth value leave them referenced.
 */
#include "dd_term.h"

#include "dd_basics.h"
#include "dd_check.h"

double DD_FindMin(DdManager *ddman, DdNode *dd)
{
  DdNode *leaf = Cudd_addFindMin(ddman, dd);
  // A null leaf must not get past this check, because Cudd_V reads through the pointer.
  if(leaf == nullptr)
    dd_fail(ddman, "DD_FindMin");
  return Cudd_V(leaf);
}

double DD_FindMax(DdManager *ddman, DdNode *dd)
{
  DdNode *leaf = Cudd_addFindMax(ddman, dd);
  if(leaf == nullptr)
    dd_fail(ddman, "DD_FindMax");
  return Cudd_V(leaf);
}

DdNode *DD_RoundOff(DdManager *ddman, DdNode *dd, int places)
{
  return dd_take(ddman, Cudd_addRoundOff(ddman, dd, places), "DD_RoundOff", {dd});
}

// Converts the (BDD) result of a threshold operation on `dd` to a 0/1 ADD:
// dd is released once the BDD exists, the BDD once the ADD exists.
static DdNode *threshold_to_add(DdManager *ddman, DdNode *dd, DdNode *bdd, const char *op)
{
  // The BDD arrives straight from CUDD, unreferenced and unchecked, so it is taken over before the
  // conversion can create further nodes.
  bdd = dd_take(ddman, bdd, op, {dd});
  return dd_take(ddman, Cudd_BddToAdd(ddman, bdd), op, {bdd});
}

DdNode *DD_Interval(DdManager *ddman, DdNode *dd, double lower, double upper)
{
  return threshold_to_add(ddman, dd, Cudd_addBddInterval(ddman, dd, lower, upper), "DD_Interval");
}

DdNode *DD_Equals(DdManager *ddman, DdNode *dd, double value)
{
  return DD_Interval(ddman, dd, value, value);
}

DdNode *DD_Threshold(DdManager *ddman, DdNode *dd, double threshold)
{
  return threshold_to_add(ddman, dd, Cudd_addBddThreshold(ddman, dd, threshold), "DD_Threshold");
}

DdNode *DD_StrictThreshold(DdManager *ddman, DdNode *dd, double threshold)
{
  return threshold_to_add(ddman, dd, Cudd_addBddStrictThreshold(ddman, dd, threshold),
                          "DD_StrictThreshold");
}

DdNode *DD_GreaterThan(DdManager *ddman, DdNode *dd, double threshold)
{
  return DD_StrictThreshold(ddman, dd, threshold);
}

DdNode *DD_GreaterThanEquals(DdManager *ddman, DdNode *dd, double threshold)
{
  return DD_Threshold(ddman, dd, threshold);
}

DdNode *DD_RelativeNear(DdManager *ddman, DdNode *dd1, DdNode *dd2, double epsilon)
{
  return dd_take(ddman, Cudd_addRelativeNear(ddman, dd1, dd2, epsilon), "DD_RelativeNear",
                 {dd1, dd2});
}

DdNode *DD_LessThan(DdManager *ddman, DdNode *dd, double threshold)
{
  // Complement of >=: with threshold 3, a leaf of 3 gives 1 and then 0, a leaf of 2 gives 0 and
  // then 1.
  return DD_Not(ddman, DD_Threshold(ddman, dd, threshold));
}

DdNode *DD_LessThanEquals(DdManager *ddman, DdNode *dd, double threshold)
{
  return DD_Not(ddman, DD_StrictThreshold(ddman, dd, threshold));
}

bool DD_EqualSupNorm(DdManager *ddman, DdNode *dd1, DdNode *dd2, double tolerance)
{
  // The final 0 keeps CUDD from printing the mismatch it finds.
  return Cudd_EqualSupNorm(ddman, dd1, dd2, tolerance, 0) != 0;
}

bool DD_EqualSupNormRel(DdManager *ddman, DdNode *dd1, DdNode *dd2, double tolerance)
{
  return Cudd_EqualSupNormRel(ddman, dd1, dd2, tolerance, 0) != 0;
}
