// Ordered sets of MTBDD variables.  A variable is represented by its
// projection node (the node that tests it and has the constants 1 and 0 as
// children); projection nodes are unique per variable, and a variable's index
// is its level, since the variable order never changes.
#ifndef VELMIRA_MTBDD_VAR_SET_H
#define VELMIRA_MTBDD_VAR_SET_H

#include <cudd.h>

#include <set>

// Orders nodes by the index of the variable they test; nodes testing the same
// variable are equivalent, so any node can be looked up in a set by its
// variable.
struct lt_mtbdd_vart
{
  bool operator()(const DdNode *a, const DdNode *b) const { return a->index < b->index; }
};

// At most one projection node per variable, in ascending index order.
// Whoever fills a set decides whether it owns references on its elements.
typedef std::set<DdNode *, lt_mtbdd_vart> mtbdd_var_sett;

#endif
