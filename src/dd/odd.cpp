#include "odd.h"

#include "dd_basics.h"
#include "dd_check.h"

#include <cuddInt.h>

#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

static int num_odd_nodes = 0;

namespace
{
class odd_buildert
{
public:
  odd_buildert(DdManager *ddman, DdNode **vars, int num_vars):
      zero(Cudd_ReadZero(ddman)), vars(vars), num_vars(num_vars),
      heads(std::size_t(num_vars) + 1, nullptr), index(std::size_t(num_vars) + 1)
  {
  }

  // The node of `dd` at `level`, shared by every parent that reaches it.
  ODDNode *build(DdNode *dd, int level)
  {
    auto found = index[std::size_t(level)].find(dd);
    if(found != index[std::size_t(level)].end())
      return found->second;

    ODDNode *node = new ODDNode{dd, heads[std::size_t(level)], nullptr, nullptr, -1, -1};
    heads[std::size_t(level)] = node;
    index[std::size_t(level)].emplace(dd, node);
    num_odd_nodes++;

    if(level < num_vars)
    {
      // A node below this level's variable (a leaf included) does not test it:
      // both values lead to the same sub-set.
      if(Cudd_Regular(dd)->index > vars[level]->index)
      {
        ODDNode *child = build(dd, level + 1);
        node->else_node = child;
        node->then_node = child;
      }
      else
      {
        node->else_node = build(Cudd_E(dd), level + 1);
        node->then_node = build(Cudd_T(dd), level + 1);
      }
    }
    return node;
  }

  // Fills the counts below `node` and returns its number of members.
  std::int64_t count(ODDNode *node, int level)
  {
    if(node->else_count == -1)
    {
      if(level == num_vars)
      {
        node->else_count = 0;
        node->then_count = node->mtbdd == zero ? 0 : 1;
      }
      else
      {
        node->else_count = count(node->else_node, level + 1);
        node->then_count = count(node->then_node, level + 1);
      }
    }
    std::int64_t total;
    if(__builtin_add_overflow(node->else_count, node->then_count, &total))
      throw std::runtime_error("set too large to number its members (2^63 or more)");
    return total;
  }

private:
  DdNode *zero;
  DdNode **vars;
  int num_vars;
  // The per-level lists (through `next`) and an index over them, so that
  // finding the node of an ADD node takes constant time.
  std::vector<ODDNode *> heads;
  std::vector<std::unordered_map<DdNode *, ODDNode *>> index;
};
} // namespace

ODDNode *build_odd(DdManager *ddman, DdNode *set, DdNode **vars, int num_vars)
{
  num_odd_nodes = 0;
  odd_buildert builder(ddman, vars, num_vars);
  ODDNode *root = builder.build(set, 0);
  try
  {
    builder.count(root, 0);
  }
  catch(...)
  {
    free_odd(root);
    throw;
  }
  return root;
}

int get_num_odd_nodes()
{
  return num_odd_nodes;
}

void free_odd(ODDNode *odd)
{
  if(odd == nullptr)
    return;
  std::unordered_set<ODDNode *> seen{odd};
  std::vector<ODDNode *> stack{odd};
  while(!stack.empty())
  {
    ODDNode *node = stack.back();
    stack.pop_back();
    for(ODDNode *child : {node->else_node, node->then_node})
      if(child != nullptr && seen.insert(child).second)
        stack.push_back(child);
  }
  for(ODDNode *node : seen)
    delete node;
}

std::int64_t odd_size(const ODDNode *odd)
{
  return odd == nullptr ? 0 : odd->else_count + odd->then_count;
}

namespace
{
// The walks of the converters: at `level` below `node`, whose first member
// has the index `offset`.
struct odd_walkt
{
  DdManager *ddman;
  DdNode **vars;
  int num_vars;

  // the cofactors of dd for the level's variable: dd itself twice when it
  // does not test it (variables are never reordered)
  void split(DdNode *dd, int level, DdNode *&e, DdNode *&t) const
  {
    if(Cudd_IsConstant(dd) || dd->index > vars[level]->index)
      e = t = dd;
    else
    {
      e = Cudd_E(dd);
      t = Cudd_T(dd);
    }
  }

  void read(DdNode *dd, int level, const ODDNode *node, std::int64_t offset,
            std::vector<double> &values) const
  {
    if(odd_size(node) == 0)
      return;
    if(level == num_vars)
    {
      values[std::size_t(offset)] = Cudd_V(dd);
      return;
    }
    DdNode *e, *t;
    split(dd, level, e, t);
    read(e, level + 1, node->else_node, offset, values);
    read(t, level + 1, node->then_node, offset + node->else_count, values);
  }

  DdNode *write(const std::vector<double> &values, int level, const ODDNode *node,
                std::int64_t offset) const
  {
    if(odd_size(node) == 0)
      return DD_Constant(ddman, 0);
    if(level == num_vars)
      return DD_Constant(ddman, values[std::size_t(offset)]);
    DdNode *e = write(values, level + 1, node->else_node, offset);
    DdNode *t = write(values, level + 1, node->then_node, offset + node->else_count);
    if(e == t)
    {
      Cudd_RecursiveDeref(ddman, t);
      return e;
    }
    // the node itself: t and e lie below the level's variable
    return dd_take(ddman, cuddUniqueInter(ddman, int(vars[level]->index), t, e),
                   "odd_vector_to_add", {t, e});
  }
};
} // namespace

std::vector<double> odd_vector(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                               const ODDNode *odd)
{
  std::vector<double> values(std::size_t(odd_size(odd)), 0.0);
  odd_walkt{ddman, vars, num_vars}.read(dd, 0, odd, 0, values);
  return values;
}

DdNode *odd_vector_to_add(DdManager *ddman, const std::vector<double> &values, DdNode **vars,
                          int num_vars, const ODDNode *odd)
{
  if(values.size() != std::size_t(odd_size(odd)))
    throw std::invalid_argument("odd_vector_to_add: one value per member of the set");
  return odd_walkt{ddman, vars, num_vars}.write(values, 0, odd, 0);
}
