// Offset-labelled diagrams: a numbering of the members of a set (a 0/1 ADD
// over an array of variables) as 0, 1, 2, ... in the order of their
// encodings, the first variable most significant, without enumerating them.
//
// There is one node per level (0 to the number of variables) and distinct
// ADD node.  A member's index is the sum of `else_count` over the levels at
// which its bit is 1, walking from the root; the number of members is
// `else_count` + `then_count` of the root.
#ifndef VELMIRA_DD_ODD_H
#define VELMIRA_DD_ODD_H

#include <cudd.h>

#include <cstdint>
#include <vector>

struct ODDNode
{
  // The sub-ADD of the set at this level; not referenced, so valid while the
  // set the diagram was built from is alive.
  DdNode *mtbdd;
  // The next node of the same level.
  ODDNode *next;
  // The nodes for the value 0 and 1 of this level's variable; null at the
  // last level.
  ODDNode *else_node;
  ODDNode *then_node;
  // Members below else_node / then_node.  At the last level 0 and 1 for a
  // member, 0 and 0 otherwise.
  std::int64_t else_count;
  std::int64_t then_count;
};

// The diagram of `set` over the `num_vars` variables `vars` (in variable
// order; `set` depends on these only).  The caller owns the nodes and gives
// them back with free_odd.
ODDNode *build_odd(DdManager *ddman, DdNode *set, DdNode **vars, int num_vars);
// Number of nodes created by the last build_odd.
int get_num_odd_nodes();
// Frees every node of the diagram with root `odd` (nothing for null).
void free_odd(ODDNode *odd);

// The number of members of the diagram's set.
std::int64_t odd_size(const ODDNode *odd);

// The values of `dd` (over the diagram's variables `vars`) at the members of
// the set, each at its index; nothing consumed.
std::vector<double> odd_vector(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                               const ODDNode *odd);
// The ADD over `vars` that is values[i] at the member of index i and 0 off
// the set (referenced; the leaves made as every ADD's, values within the
// package's epsilon of a leaf sharing it).  `values` holds odd_size(odd)
// entries.
DdNode *odd_vector_to_add(DdManager *ddman, const std::vector<double> &values, DdNode **vars,
                          int num_vars, const ODDNode *odd);

#endif
