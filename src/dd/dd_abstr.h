// Abstraction of ADDs over arrays of variables (projection ADDs, read from
// the first element to the last).  Each operation consumes `dd` and returns
// a referenced result; the variable array is neither consumed nor changed.
#ifndef VELMIRA_DD_ABSTR_H
#define VELMIRA_DD_ABSTR_H

#include <cudd.h>

// f[x=0] or f[x=1] for each variable x (0/1 ADDs).
DdNode *DD_ThereExists(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars);
// DD_ThereExists of DD_And(dd1, dd2) (both consumed) in one pass, without
// the conjunction's diagram: the image of a set under a relation.
DdNode *DD_AndExists(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode **vars, int num_vars);
// f[x=0] × f[x=1] for each variable x: conjunction on 0/1 ADDs.
DdNode *DD_ForAll(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars);
// f[x=0] + f[x=1] for each variable x.
DdNode *DD_SumAbstract(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars);
// f[x=0] × f[x=1] for each variable x.
DdNode *DD_ProductAbstract(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars);
// max / min of f[x=0] and f[x=1] for each variable x.
DdNode *DD_MaxAbstract(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars);
DdNode *DD_MinAbstract(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars);

#endif
