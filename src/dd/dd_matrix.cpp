#include "dd_matrix.h"

#include "dd_basics.h"
#include "dd_check.h"
#include "dd_cudd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

// Bit `bit` of an index (0 for bits beyond the 64 an index has).
static int index_bit(std::int64_t index, int bit)
{
  if(bit < 0 || bit >= 64)
    return 0;
  return int((static_cast<std::uint64_t>(index) >> bit) & 1);
}

namespace
{
// An assignment of all variables of the manager for Cudd_Eval: 0 everywhere
// except on the arrays set through it.  The buffer is shared and kept all
// zero between uses, so that a look-up costs the arrays' length, not the
// manager's size.
class assignmentt
{
public:
  explicit assignmentt(DdManager *ddman): ddman(ddman)
  {
    std::size_t size = std::size_t(Cudd_ReadSize(ddman));
    if(buffer().size() < size)
      buffer().resize(size, 0);
  }
  ~assignmentt()
  {
    for(const auto &array : arrays)
      for(int i = 0; i < array.second; i++)
        buffer()[array.first[i]->index] = 0;
  }
  assignmentt(const assignmentt &) = delete;
  assignmentt &operator=(const assignmentt &) = delete;

  // Gives the array's variables the bits of `index`, most significant first.
  void set(DdNode **vars, int num_vars, std::int64_t index)
  {
    for(int i = 0; i < num_vars; i++)
      buffer()[vars[i]->index] = index_bit(index, num_vars - 1 - i);
    std::pair<DdNode **, int> array(vars, num_vars);
    if(std::find(arrays.begin(), arrays.end(), array) == arrays.end())
      arrays.push_back(array);
  }
  double eval(DdNode *dd) const { return Cudd_V(Cudd_Eval(ddman, dd, buffer().data())); }

private:
  static std::vector<int> &buffer()
  {
    static std::vector<int> inputs;
    return inputs;
  }
  DdManager *ddman;
  std::vector<std::pair<DdNode **, int>> arrays; // to reset afterwards
};
} // namespace

double DD_GetVectorElement(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                           std::int64_t index)
{
  assignmentt a(ddman);
  a.set(vars, num_vars, index);
  return a.eval(dd);
}

double DD_GetMatrixElement(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                           DdNode **cvars, int num_cvars, std::int64_t rindex, std::int64_t cindex)
{
  assignmentt a(ddman);
  a.set(rvars, num_rvars, rindex);
  a.set(cvars, num_cvars, cindex);
  return a.eval(dd);
}

// Multiplies into `cube` (consumed) the literals of the array encoding
// `index`; the result is referenced.
static DdNode *index_cube(DdManager *ddman, DdNode *cube, DdNode **vars, int num_vars,
                          std::int64_t index)
{
  for(int i = 0; i < num_vars; i++)
  {
    Cudd_Ref(vars[i]);
    DdNode *literal = vars[i];
    if(index_bit(index, num_vars - 1 - i) == 0)
    {
      try
      {
        literal = DD_Not(ddman, literal);
      }
      catch(...)
      {
        Cudd_RecursiveDeref(ddman, cube);
        throw;
      }
    }
    cube = DD_Apply(ddman, APPLY_TIMES, cube, literal);
  }
  return cube;
}

// `dd` (consumed) set to `value` on the entry of the given arrays and indices.
static DdNode *set_element(DdManager *ddman, DdNode *dd,
                           std::initializer_list<std::pair<DdNode **, int>> arrays,
                           std::initializer_list<std::int64_t> indices, double value)
{
  DdNode *cube;
  try
  {
    cube = DD_Constant(ddman, 1);
    auto index = indices.begin();
    for(const auto &array : arrays)
      cube = index_cube(ddman, cube, array.first, array.second, *index++);
  }
  catch(...)
  {
    Cudd_RecursiveDeref(ddman, dd);
    throw;
  }
  DdNode *leaf = dd_keep(ddman, Cudd_addConst(ddman, value), "DD_SetElement", {cube, dd});
  return DD_ITE(ddman, cube, leaf, dd);
}

DdNode *DD_SetVectorElement(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars,
                            std::int64_t index, double value)
{
  return set_element(ddman, dd, {{vars, num_vars}}, {index}, value);
}

DdNode *DD_SetMatrixElement(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                            DdNode **cvars, int num_cvars, std::int64_t rindex, std::int64_t cindex,
                            double value)
{
  return set_element(ddman, dd, {{rvars, num_rvars}, {cvars, num_cvars}}, {rindex, cindex}, value);
}

DdNode *DD_Set3DMatrixElement(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars,
                              DdNode **cvars, int num_cvars, DdNode **lvars, int num_lvars,
                              std::int64_t rindex, std::int64_t cindex, std::int64_t lindex,
                              double value)
{
  return set_element(ddman, dd, {{rvars, num_rvars}, {cvars, num_cvars}, {lvars, num_lvars}},
                     {rindex, cindex, lindex}, value);
}

DdNode *DD_Identity(DdManager *ddman, DdNode **rvars, DdNode **cvars, int num_vars)
{
  if(num_vars <= 0)
    return DD_Constant(ddman, 1);
  return dd_take(ddman, Cudd_addXeqy(ddman, num_vars, rvars, cvars), "DD_Identity", {});
}

DdNode *DD_Transpose(DdManager *ddman, DdNode *dd, DdNode **rvars, DdNode **cvars, int num_vars)
{
  std::vector<int> permutation(std::size_t(Cudd_ReadSize(ddman)));
  for(std::size_t i = 0; i < permutation.size(); i++)
    permutation[i] = int(i);
  for(int i = 0; i < num_vars; i++)
  {
    permutation[rvars[i]->index] = int(cvars[i]->index);
    permutation[cvars[i]->index] = int(rvars[i]->index);
  }
  return dd_take(ddman, Cudd_addPermute(ddman, dd, permutation.data()), "DD_Transpose", {dd});
}

DdNode *DD_MatrixMultiply(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode **vars, int num_vars,
                          int method)
{
  return DD_FastMatrixMultiply(ddman, dd1, dd2, vars, num_vars, Cudd_ReadSize(ddman), method);
}

DdNode *DD_FastMatrixMultiply(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode **vars,
                              int num_vars, int limit, int method)
{
  DdNode *res;
  if(method == 1)
    res = Cudd_addTimesPlus(ddman, dd1, dd2, vars, num_vars);
  else if(method == 2)
  {
    if(limit == Cudd_ReadSize(ddman))
      res = Cudd_addMatrixMultiply(ddman, dd1, dd2, vars, num_vars);
    else
      res = Cudd_fastAddMatrixMultiply(ddman, dd1, dd2, vars, num_vars, limit);
  }
  else
    dd_end_run(ddman, "Error: no multiplication algorithm specified", {dd1, dd2});
  return dd_take(ddman, res, "DD_MatrixMultiply", {dd1, dd2});
}

DdNode *DD_MatrixMultiplyUp(DdManager *ddman, DdNode *dd1, DdNode *dd2, DdNode **vars, int num_vars)
{
  const char *name = "DD_MatrixMultiplyUp";
  DdNode *product =
    dd_take(ddman, Cudd_addApply(ddman, Cudd_addTimesUp, dd1, dd2), name, {dd1, dd2});
  DdNode *cube =
    dd_keep(ddman, Cudd_addComputeCube(ddman, vars, nullptr, num_vars), name, {product});
  return dd_take(ddman, Cudd_addSumAbstractUp(ddman, product, cube), name, {product, cube});
}

DdNode *DD_RestrictToFirst(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars)
{
  DdNode *zero = Cudd_ReadZero(ddman);
  std::vector<int> phase(std::size_t(num_vars > 0 ? num_vars : 0), 0);
  DdNode *node = dd;
  // whether every node the walk passed tests one of vars: then the leaf
  // it ends at is dd's value on the cube
  bool only_vars = true;
  for(int i = 0; i < num_vars; i++)
  {
    // Variables are never reordered, so a node at or above the variable's
    // index decides it; a leaf lies below every variable.
    bool decides = !Cudd_IsConstant(node) && Cudd_Regular(node)->index <= vars[i]->index;
    only_vars = only_vars && (!decides || Cudd_Regular(node)->index == vars[i]->index);
    DdNode *candidate = decides ? Cudd_E(node) : node;
    if(candidate != zero)
      node = candidate;
    else
    {
      phase[std::size_t(i)] = 1;
      if(decides)
        node = Cudd_T(node);
    }
  }
  // the chosen assignment as one cube, built from its deepest variable up
  DdNode *cube = dd_keep(ddman, Cudd_addComputeCube(ddman, vars, phase.data(), num_vars),
                         "DD_RestrictToFirst", {dd});
  if(!only_vars || !Cudd_IsConstant(node))
    return DD_Apply(ddman, APPLY_TIMES, dd, cube);
  // dd times the cube is the cube times that value: no walk over dd
  Cudd_Ref(node);
  Cudd_RecursiveDeref(ddman, dd);
  return DD_Apply(ddman, APPLY_TIMES, cube, node);
}

// ---------------------------------------------------------------------------
// Dense printouts

// The digits of the index split as i/8 and its three low bits: "i/8:b2b1b0".
static void print_split_index(std::int64_t i)
{
  printf("%lld(%lld:%d%d%d)", (long long)i, (long long)(i / 8), index_bit(i, 2), index_bit(i, 1),
         index_bit(i, 0));
}

// One entry of modes 1 to 4 to dd_out; nothing for other modes.
static void print_entry(double x, int mode)
{
  switch(mode)
  {
  case 1: fputc(x > 0 ? '1' : '0', dd_out); break;
  case 2: fprintf(dd_out, "%.2f ", x); break;
  case 3: fprintf(dd_out, "%f ", x); break;
  case 4: fprintf(dd_out, "%.10f ", x); break;
  default: break;
  }
}

// Number of indices of an array of `num_vars` variables.
static std::int64_t index_count(int num_vars)
{
  if(num_vars <= 0)
    return 1;
  if(num_vars >= 63)
    throw std::runtime_error("too many variables for a dense printout");
  return std::int64_t(1) << num_vars;
}

void DD_PrintVector(DdManager *ddman, DdNode *dd, DdNode **vars, int num_vars, int mode)
{
  std::int64_t n = index_count(num_vars);
  assignmentt a(ddman);
  for(std::int64_t i = 0; i < n; i++)
  {
    a.set(vars, num_vars, i);
    double x = a.eval(dd);
    if(mode == 5)
    {
      if(x > 0)
      {
        print_split_index(i);
        printf(": %g\n", x);
      }
    }
    else
      print_entry(x, mode);
  }
  fputc('\n', dd_out);
}

void DD_PrintVectorFiltered(DdManager *ddman, DdNode *dd, DdNode *filter, DdNode **vars,
                            int num_vars, int mode)
{
  std::int64_t n = index_count(num_vars);
  assignmentt a(ddman);
  std::int64_t position = 0;
  for(std::int64_t i = 0; i < n; i++)
  {
    a.set(vars, num_vars, i);
    if(!(a.eval(filter) > 0))
      continue;
    double x = a.eval(dd);
    if(mode == 5)
      fprintf(dd_out, "%lld:%f ", (long long)position, x);
    else
      print_entry(x, mode);
    position++;
  }
  fputc('\n', dd_out);
}

void DD_PrintMatrix(DdManager *ddman, DdNode *dd, DdNode **rvars, int num_rvars, DdNode **cvars,
                    int num_cvars, int mode)
{
  std::int64_t rows = index_count(num_rvars);
  std::int64_t cols = index_count(num_cvars);
  assignmentt a(ddman);
  for(std::int64_t i = 0; i < rows; i++)
  {
    a.set(rvars, num_rvars, i);
    for(std::int64_t j = 0; j < cols; j++)
    {
      a.set(cvars, num_cvars, j);
      double x = a.eval(dd);
      if(mode == 5)
      {
        if(x > 0)
        {
          print_split_index(i);
          printf(" -> ");
          print_split_index(j);
          printf(" %g\n", x);
        }
      }
      else
        print_entry(x, mode);
    }
    if(mode != 5)
      fputc('\n', dd_out);
  }
}
