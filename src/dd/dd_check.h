// Result checking shared by the DD_ operations (internal to the library).
//
// The package returns NULL when it cannot complete an operation, normally
// because the memory limit was reached.  Every DD_ operation passes its
// package result through dd_take, which references it and releases the
// consumed arguments, or, on NULL, releases the arguments and throws
// std::runtime_error so that the run ends with a clear message instead of
// dereferencing a missing diagram.
#ifndef VELMIRA_DD_CHECK_H
#define VELMIRA_DD_CHECK_H

#include <cudd.h>

#include <initializer_list>
#include <vector>

// Throws the error that describes why the package returned no result for the
// operation named `op` (memory limit, or another package error).
[[noreturn]] void dd_fail(DdManager *ddman, const char *op);

// References `result`, then releases one reference of each node in
// `consumed` (nulls are skipped).  On a NULL result the consumed nodes are
// released and dd_fail throws.
DdNode *dd_take(DdManager *ddman, DdNode *result, const char *op,
                std::initializer_list<DdNode *> consumed);

// References `result` and releases nothing; on a NULL result the nodes in
// `on_failure` are released and dd_fail throws.  For intermediate results
// of operations that still hold their arguments.
DdNode *dd_keep(DdManager *ddman, DdNode *result, const char *op,
                std::initializer_list<DdNode *> on_failure);

// Ends the run on a caller's error that the library reports itself: writes
// `message` and a line end to standard output, releases one reference of
// each node in `consumed` and throws the integer 0, the aborting error whose
// text has been reported (util/aborting_error.h), which the program's top
// level turns into exit status 1.
[[noreturn]] void dd_end_run(DdManager *ddman, const char *message,
                             std::initializer_list<DdNode *> consumed);

// Releases one reference of each non-null node.
void dd_release(DdManager *ddman, std::initializer_list<DdNode *> nodes);

// Every distinct node reachable from `root` (complement bits stripped),
// children before their parents; iterative, so deep diagrams are safe.
std::vector<DdNode *> dd_nodes_postorder(DdNode *root);

#endif
