/*
 * Turns the package's missing results into exceptions while keeping reference counts balanced.
 * dd_take builds on dd_keep, which references a good result or, on failure, goes through
 * dd_release to dd_fail. dd_fail picks the exception from the error state held in the manager,
 * whereas dd_end_run prints its message and throws an integer. The postorder walk stands apart and
 * changes no reference counts.
 */
#include "dd_check.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <string>

void dd_release(DdManager *ddman, std::initializer_list<DdNode *> nodes)
{
  for(DdNode *n : nodes)
    if(n != nullptr)
      Cudd_RecursiveDeref(ddman, n);
}

[[noreturn]] void dd_end_run(DdManager *ddman, const char *message,
                             std::initializer_list<DdNode *> consumed)
{
  printf("%s\n", message);
  fflush(stdout);
  dd_release(ddman, consumed);
  throw 0;
}

[[noreturn]] void dd_fail(DdManager *ddman, const char *op)
{
  Cudd_ErrorType code = Cudd_ReadErrorCode(ddman);
  const bool heap = Cudd_ReadHeapExhausted(ddman) != 0;
  // Cleared after both values above are read, so that a failure caught by the caller is not taken
  // for the cause of a later one.
  Cudd_ClearErrorCode(ddman);
  // the process is out of memory, not the package's budget
  if(code == CUDD_MEMORY_OUT && heap)
    throw std::bad_alloc();
  if(code == CUDD_MEMORY_OUT || code == CUDD_MAX_MEM_EXCEEDED || code == CUDD_TOO_MANY_NODES)
  {
    unsigned long kb = Cudd_ReadMaxMemory(ddman) / 1024;
    throw std::runtime_error("out of decision-diagram memory in " + std::string(op) + " (limit " +
                             std::to_string(kb) + " kilobytes; raise it with --cudd-memory)");
  }
  const char *reason = code == CUDD_INVALID_ARG ? "invalid argument"
    : code == CUDD_INTERNAL_ERROR               ? "internal error"
                                                : "no result";
  throw std::runtime_error("decision-diagram operation " + std::string(op) + " failed (" + reason +
                           ")");
}

DdNode *dd_take(DdManager *ddman, DdNode *result, const char *op,
                std::initializer_list<DdNode *> consumed)
{
  // The result gains its reference before the arguments lose theirs, since it may share nodes with
  // them.
  dd_keep(ddman, result, op, consumed);
  dd_release(ddman, consumed);
  return result;
}

DdNode *dd_keep(DdManager *ddman, DdNode *result, const char *op,
                std::initializer_list<DdNode *> on_failure)
{
  if(result == nullptr)
  {
    dd_release(ddman, on_failure);
    dd_fail(ddman, op);
  }
  Cudd_Ref(result);
  return result;
}

std::vector<DdNode *> dd_nodes_postorder(DdNode *root)
{
  std::vector<DdNode *> order;
  std::unordered_set<DdNode *> seen;
  // (node, children pushed) pairs.
  std::vector<std::pair<DdNode *, bool>> stack;
  stack.emplace_back(Cudd_Regular(root), false);
  while(!stack.empty())
  {
    auto [node, expanded] = stack.back();
    stack.pop_back();
    if(expanded)
    {
      order.push_back(node);
      continue;
    }
    // A node with several parents can be on the stack more than once; later visits end here.
    if(!seen.insert(node).second)
      continue;
    // Pushed beneath its children, so that it is popped again, and listed, after both are done.
    stack.emplace_back(node, true);
    if(!Cudd_IsConstant(node))
    {
      stack.emplace_back(Cudd_Regular(Cudd_E(node)), false);
      stack.emplace_back(Cudd_Regular(Cudd_T(node)), false);
    }
  }
  return order;
}
