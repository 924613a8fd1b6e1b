// Operations on the leaves of ADDs: extreme values, rounding, thresholds
// (yielding 0/1 ADDs) and sup-norm comparisons.
#ifndef VELMIRA_DD_TERM_H
#define VELMIRA_DD_TERM_H

#include <cudd.h>

// Smallest / largest leaf value (nothing consumed).
double DD_FindMin(DdManager *ddman, DdNode *dd);
double DD_FindMax(DdManager *ddman, DdNode *dd);
// Leaves rounded to `places` decimal places (consumes dd).
DdNode *DD_RoundOff(DdManager *ddman, DdNode *dd, int places);
// 0/1 ADDs of lower <= dd <= upper, dd == value (within the leaf epsilon),
// dd >= value, dd > value, dd < value, dd <= value (each consumes dd).
DdNode *DD_Interval(DdManager *ddman, DdNode *dd, double lower, double upper);
DdNode *DD_Equals(DdManager *ddman, DdNode *dd, double value);
DdNode *DD_Threshold(DdManager *ddman, DdNode *dd, double threshold);
DdNode *DD_StrictThreshold(DdManager *ddman, DdNode *dd, double threshold);
DdNode *DD_GreaterThan(DdManager *ddman, DdNode *dd, double threshold);
DdNode *DD_GreaterThanEquals(DdManager *ddman, DdNode *dd, double threshold);
DdNode *DD_LessThan(DdManager *ddman, DdNode *dd, double threshold);
DdNode *DD_LessThanEquals(DdManager *ddman, DdNode *dd, double threshold);
// 1 where dd2 is within epsilon of dd1 relative to dd1 and not infinitely
// far, 0 elsewhere (both consumed): with diff = max(dd2 - dd1, dd1 - dd2),
// DD_And(DD_LessThan(diff / dd1, epsilon), DD_LessThan(diff, +inf)), in
// one pass.
DdNode *DD_RelativeNear(DdManager *ddman, DdNode *dd1, DdNode *dd2, double epsilon);
// True when every pair of corresponding leaves differs by less than
// `tolerance`, absolutely / relative to dd1's leaf (nothing consumed).
bool DD_EqualSupNorm(DdManager *ddman, DdNode *dd1, DdNode *dd2, double tolerance);
bool DD_EqualSupNormRel(DdManager *ddman, DdNode *dd1, DdNode *dd2, double tolerance);

#endif
