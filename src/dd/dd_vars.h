// Substitution of variables and comparison relations between two vectors of
// variables (arrays of projection ADDs).  Each operation returns a referenced
// result; the substitutions consume `dd`; the variable arrays are neither
// consumed nor changed.
#ifndef VELMIRA_DD_VARS_H
#define VELMIRA_DD_VARS_H

#include <cudd.h>

// `dd` with x[i] and y[i] exchanged for every i < n, all at once.
DdNode *DD_SwapVariables(DdManager *ddman, DdNode *dd, DdNode **x, DdNode **y, int n);
// `dd` with x[i] replaced by y[i] for every i < n, all at once; every other
// variable (those of y included) stays itself, so x and y may overlap and a
// diagram over both has the two merged.
DdNode *DD_PermuteVariables(DdManager *ddman, DdNode *dd, DdNode **x, DdNode **y, int n);
// `dd` with every variable i below `size` renamed to permutation[i], all at
// once; the other variables stay themselves.  `op` names the operation in
// the error of a failure.
DdNode *DD_PermuteIndices(DdManager *ddman, DdNode *dd, const int *permutation, unsigned size,
                          const char *op);

// 0/1 ADDs over x and y, both read as unsigned numbers of n bits with the
// first variable the most significant.  With n = 0 both numbers are 0.
DdNode *DD_VariablesEquals(DdManager *ddman, DdNode **x, DdNode **y, int n);
DdNode *DD_VariablesLessThan(DdManager *ddman, DdNode **x, DdNode **y, int n);
DdNode *DD_VariablesGreaterThan(DdManager *ddman, DdNode **x, DdNode **y, int n);
DdNode *DD_VariablesGreaterThanEquals(DdManager *ddman, DdNode **x, DdNode **y, int n);
DdNode *DD_VariablesLessThanEquals(DdManager *ddman, DdNode **x, DdNode **y, int n);

#endif
