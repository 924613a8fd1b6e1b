#include "dd_vars.h"

#include "dd_basics.h"
#include "dd_check.h"

#include <cuddInt.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Every variable of the manager mapped to itself.
static std::vector<int> identity(DdManager *ddman)
{
  std::vector<int> permutation(std::size_t(Cudd_ReadSize(ddman)));
  for(std::size_t i = 0; i < permutation.size(); i++)
    permutation[i] = int(i);
  return permutation;
}

// The identity up to the largest index of x and y: the renaming keeps the
// variables beyond the array (a manager may hold many more variables than
// the few renamed, and a swap of a small set may run thousands of times).
static std::vector<int> identity_up_to(DdNode **x, DdNode **y, int n)
{
  std::size_t size = 0;
  for(int i = 0; i < n; i++)
    size = std::max({size, std::size_t(x[i]->index) + 1, std::size_t(y[i]->index) + 1});
  std::vector<int> permutation(size);
  for(std::size_t i = 0; i < size; i++)
    permutation[i] = int(i);
  return permutation;
}

DdNode *DD_SwapVariables(DdManager *ddman, DdNode *dd, DdNode **x, DdNode **y, int n)
{
  std::vector<int> permutation = identity_up_to(x, y, n);
  for(int i = 0; i < n; i++)
  {
    permutation[x[i]->index] = int(y[i]->index);
    permutation[y[i]->index] = int(x[i]->index);
  }
  return DD_PermuteIndices(ddman, dd, permutation.data(), unsigned(permutation.size()),
                           "DD_SwapVariables");
}

DdNode *DD_PermuteVariables(DdManager *ddman, DdNode *dd, DdNode **x, DdNode **y, int n)
{
  std::vector<int> permutation = identity_up_to(x, y, n);
  for(int i = 0; i < n; i++)
    permutation[x[i]->index] = int(y[i]->index);
  return DD_PermuteIndices(ddman, dd, permutation.data(), unsigned(permutation.size()),
                           "DD_PermuteVariables");
}

namespace
{
// Node-to-node memo of one renaming: open addressing over a power of two
// of slots, kept between calls (a call's entries are told apart by its
// stamp), so that a renaming allocates nothing once the table is large
// enough for the diagrams renamed.
class node_memot
{
public:
  void clear()
  {
    if(++stamp == 0)
    {
      std::fill(slots.begin(), slots.end(), slott{});
      stamp = 1;
    }
    values.clear();
  }
  DdNode *find(DdNode *key) const
  {
    if(slots.empty())
      return nullptr;
    for(std::size_t i = hash(key);; i = (i + 1) & (slots.size() - 1))
    {
      const slott &s = slots[i];
      if(s.stamp != stamp)
        return nullptr;
      if(s.key == key)
        return s.value;
    }
  }
  void insert(DdNode *key, DdNode *value)
  {
    if(2 * (values.size() + 1) > slots.size())
      grow();
    place(key, value);
    values.push_back(value);
  }
  // The values inserted since the last clear.
  const std::vector<DdNode *> &inserted() const { return values; }

private:
  struct slott
  {
    DdNode *key = nullptr;
    DdNode *value = nullptr;
    unsigned stamp = 0;
  };
  std::vector<slott> slots;
  std::vector<DdNode *> values;
  unsigned stamp = 1;

  std::size_t hash(DdNode *key) const
  {
    std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
    return std::size_t(h >> 32) & (slots.size() - 1);
  }
  void place(DdNode *key, DdNode *value)
  {
    std::size_t i = hash(key);
    while(slots[i].stamp == stamp)
      i = (i + 1) & (slots.size() - 1);
    slots[i] = {key, value, stamp};
  }
  void grow()
  {
    std::vector<slott> old(std::max<std::size_t>(1024, 2 * slots.size()));
    old.swap(slots);
    unsigned old_stamp = stamp;
    stamp = 1;
    for(const slott &s : old)
      if(s.stamp == old_stamp)
        place(s.key, s.value);
  }
};

// A renaming under which every node's new variable still lies above the new
// variables of its children (as row to column variables do, which are
// interleaved) rebuilds each node directly from its renamed children.  The
// walk memoises in a table of its own: one renaming touches each node once,
// and the package's computed table would only be filled with entries that no
// later call can hit.  The result is the package's canonical diagram of the
// renamed function, the node the package's permutation gives.
class ordered_renamet
{
public:
  ordered_renamet(DdManager *dd, const int *permutation, unsigned size):
      dd(dd), permutation(permutation), size(size), variables(Cudd_ReadSize(dd)), renamed(memo())
  {
    renamed.clear();
  }
  ordered_renamet(const ordered_renamet &) = delete;
  ordered_renamet &operator=(const ordered_renamet &) = delete;

  // Gives back the memo's references; on success the nodes kept belong to
  // the result (unreferenced, as a recursion returns it).
  ~ordered_renamet()
  {
    for(DdNode *n : renamed.inserted())
      if(ok)
        cuddDeref(n);
      else
        Cudd_RecursiveDeref(dd, n);
    renamed.clear();
  }

  // The renamed diagram, or null when the renaming breaks the order of some
  // node or memory ran out (`out_of_memory`): then nothing was kept.
  DdNode *operator()(DdNode *f)
  {
    DdNode *res = rename(f);
    ok = res != nullptr;
    return res;
  }

  bool out_of_memory = false;

private:
  DdManager *dd;
  const int *permutation;
  unsigned size;
  int variables;
  bool ok = false;
  node_memot &renamed;

  static node_memot &memo()
  {
    static thread_local node_memot table;
    return table;
  }

  bool below(int index, DdNode *child) const
  {
    return cuddIsConstant(child) || cuddI(dd, index) < cuddI(dd, child->index);
  }

  DdNode *rename(DdNode *f)
  {
    if(cuddIsConstant(f))
      return f;
    if(DdNode *found = renamed.find(f))
      return found;
    DdNode *T = rename(cuddT(f));
    if(T == nullptr)
      return nullptr;
    DdNode *E = rename(cuddE(f));
    if(E == nullptr)
      return nullptr;
    int index = f->index < size ? permutation[f->index] : int(f->index);
    if(index < 0 || index >= variables || !below(index, T) || !below(index, E))
      return nullptr;
    DdNode *res = T == E ? T : cuddUniqueInter(dd, index, T, E);
    if(res == nullptr)
    {
      out_of_memory = true;
      return nullptr;
    }
    cuddRef(res);
    renamed.insert(f, res);
    return res;
  }
};
} // namespace

DdNode *DD_PermuteIndices(DdManager *ddman, DdNode *dd, const int *permutation, unsigned size,
                          const char *op)
{
  DdNode *result;
  bool out_of_memory;
  {
    ordered_renamet rename(ddman, permutation, size);
    result = rename(dd);
    out_of_memory = rename.out_of_memory;
  }
  if(result == nullptr && !out_of_memory)
  {
    // the package reads the permutation at every index of the manager
    std::vector<int> whole = identity(ddman);
    std::copy(permutation, permutation + std::min(std::size_t(size), whole.size()), whole.begin());
    result = Cudd_addPermute(ddman, dd, whole.data());
  }
  return dd_take(ddman, result, op, {dd});
}

namespace
{
// The package's relations are built over its BDD projection variables; these
// are the ones with the indices of the given ADD variables.
std::vector<DdNode *> bdd_vars(DdManager *ddman, DdNode **vars, int n, const char *op)
{
  std::vector<DdNode *> out;
  for(int i = 0; i < n; i++)
  {
    DdNode *v = Cudd_bddIthVar(ddman, int(vars[i]->index));
    if(v == nullptr)
      dd_fail(ddman, op);
    out.push_back(v);
  }
  return out;
}

// The package relation `build` over the BDD variables of x and y, as a
// referenced 0/1 ADD.
template<class buildt>
DdNode *relation(DdManager *ddman, DdNode **x, DdNode **y, int n, const char *op, buildt build)
{
  std::vector<DdNode *> bx = bdd_vars(ddman, x, n, op), by = bdd_vars(ddman, y, n, op);
  DdNode *bdd = dd_keep(ddman, build(bx.data(), by.data()), op, {});
  return dd_take(ddman, Cudd_BddToAdd(ddman, bdd), op, {bdd});
}

DdNode *greater_than(DdManager *ddman, DdNode **x, DdNode **y, int n, const char *op)
{
  return relation(ddman, x, y, n, op,
                  [&](DdNode **bx, DdNode **by) { return Cudd_Xgty(ddman, n, nullptr, bx, by); });
}
} // namespace

DdNode *DD_VariablesEquals(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return relation(ddman, x, y, n, "DD_VariablesEquals",
                  [&](DdNode **bx, DdNode **by) { return Cudd_Xeqy(ddman, n, bx, by); });
}

DdNode *DD_VariablesLessThan(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return greater_than(ddman, y, x, n, "DD_VariablesLessThan");
}

DdNode *DD_VariablesGreaterThan(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return greater_than(ddman, x, y, n, "DD_VariablesGreaterThan");
}

DdNode *DD_VariablesGreaterThanEquals(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return DD_Not(ddman, DD_VariablesLessThan(ddman, x, y, n));
}

DdNode *DD_VariablesLessThanEquals(DdManager *ddman, DdNode **x, DdNode **y, int n)
{
  return DD_Not(ddman, DD_VariablesGreaterThan(ddman, x, y, n));
}
