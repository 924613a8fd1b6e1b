// Operators added on top of the decision-diagram package: abstraction by
// maximum and minimum, the first-assignment filter, leaf-wise comparison and
// arithmetic operators, a matrix multiplication bounded to a range of
// summation variables, and a relative sup-norm test.
//
// They follow the package's own conventions: results are unreferenced,
// intermediate results are referenced while the next one is computed, every
// recursion memoises through the package's computed table under its own
// tag, and NULL means the package ran out of memory.
#include <cudd.h>
#include <cuddInt.h>

#include <cmath>
#include <cstdio>

// ---------------------------------------------------------------------------
// Abstraction by maximum / minimum, first filter

// Reports a cube argument that is not a positive cube.
static DdNode *cube_error(DdManager *dd)
{
  fprintf(dd->err, "Error: Can only abstract cubes");
  dd->errorCode = CUDD_INVALID_ARG;
  return nullptr;
}

// Node of variable `index` over T and E, or T when both are the same.
static DdNode *make_node(DdManager *dd, int index, DdNode *T, DdNode *E)
{
  return (T == E) ? T : cuddUniqueInter(dd, index, T, E);
}

// The combination steps of the recursions.  T and E are intermediate
// results that the caller referenced; they are given back (released on
// failure), and the result is returned unreferenced, or NULL.

// op(T, E).
static DdNode *combine_apply(DdManager *dd, DD_AOP op, DdNode *T, DdNode *E)
{
  DdNode *res = cuddAddApplyRecur(dd, op, T, E);
  if(res == nullptr)
  {
    Cudd_RecursiveDeref(dd, T);
    Cudd_RecursiveDeref(dd, E);
    return nullptr;
  }
  cuddRef(res);
  Cudd_RecursiveDeref(dd, T);
  Cudd_RecursiveDeref(dd, E);
  cuddDeref(res);
  return res;
}

// The node of `index` over T and E (T itself when they are the same).
static DdNode *combine_node(DdManager *dd, int index, DdNode *T, DdNode *E)
{
  DdNode *res = make_node(dd, index, T, E);
  if(res == nullptr)
  {
    Cudd_RecursiveDeref(dd, T);
    Cudd_RecursiveDeref(dd, E);
    return nullptr;
  }
  cuddDeref(T);
  cuddDeref(E);
  return res;
}

// Shared recursion of the maximum and minimum abstractions; `op` combines the
// two cofactors of an abstracted variable, `tag` keys the computed table.
static DdNode *extreme_abstract_recur(DdManager *dd, DdNode *f, DdNode *cube, DD_AOP op,
                                      DD_CTFP tag)
{
  DdNode *zero = DD_ZERO(dd);
  if(f == zero || cuddIsConstant(cube))
    return f;

  // Cube variables above f's top variable do not occur in f, and the extreme
  // of two equal cofactors is f itself: skip them.
  while(cuddI(dd, f->index) > cuddI(dd, cube->index))
  {
    cube = cuddT(cube);
    if(cuddIsConstant(cube))
      return f;
  }

  DdNode *res = cuddCacheLookup2(dd, tag, f, cube);
  if(res != nullptr)
    return res;

  bool abstracted = f->index == cube->index;
  DdNode *next_cube = abstracted ? cuddT(cube) : cube;
  DdNode *T = extreme_abstract_recur(dd, cuddT(f), next_cube, op, tag);
  if(T == nullptr)
    return nullptr;
  cuddRef(T);
  DdNode *E = extreme_abstract_recur(dd, cuddE(f), next_cube, op, tag);
  if(E == nullptr)
  {
    Cudd_RecursiveDeref(dd, T);
    return nullptr;
  }
  cuddRef(E);

  res = abstracted ? combine_apply(dd, op, T, E) : combine_node(dd, (int)f->index, T, E);
  if(res == nullptr)
    return nullptr;
  cuddCacheInsert2(dd, tag, f, cube, res);
  return res;
}

DdNode *cuddAddMaxAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube)
{
  return extreme_abstract_recur(dd, f, cube, Cudd_addMaximum, Cudd_addMaxAbstract);
}

DdNode *cuddAddMinAbstractRecur(DdManager *dd, DdNode *f, DdNode *cube)
{
  return extreme_abstract_recur(dd, f, cube, Cudd_addMinimum, Cudd_addMinAbstract);
}

// Entry points: check the cube, then run the recursion (again if the package
// reports a reordering, which it never does).
static DdNode *abstract_entry(DdManager *dd, DdNode *f, DdNode *cube,
                              DdNode *(*recur)(DdManager *, DdNode *, DdNode *))
{
  if(!addCheckPositiveCube(dd, cube))
    return cube_error(dd);
  DdNode *res;
  do
  {
    dd->reordered = 0;
    res = recur(dd, f, cube);
  } while(dd->reordered == 1);
  return res;
}

DdNode *Cudd_addMaxAbstract(DdManager *dd, DdNode *f, DdNode *cube)
{
  return abstract_entry(dd, f, cube, cuddAddMaxAbstractRecur);
}

DdNode *Cudd_addMinAbstract(DdManager *dd, DdNode *f, DdNode *cube)
{
  return abstract_entry(dd, f, cube, cuddAddMinAbstractRecur);
}

// The node of variable `index` with then-child zero and else-child `sub`
// (the variable fixed to 0), or zero when `sub` is zero.
static DdNode *first_filter_else(DdManager *dd, DdNode *sub, int index)
{
  DdNode *zero = DD_ZERO(dd);
  if(sub == zero)
    return zero;
  cuddRef(sub);
  DdNode *res = cuddUniqueInter(dd, index, zero, sub);
  if(res == nullptr)
  {
    Cudd_RecursiveDeref(dd, sub);
    return nullptr;
  }
  cuddDeref(sub);
  return res;
}

DdNode *cuddAddFirstFilterRecur(DdManager *dd, DdNode *f, DdNode *cube)
{
  DdNode *zero = DD_ZERO(dd);
  if(f == zero || cuddIsConstant(cube))
    return f;

  DdNode *res = cuddCacheLookup2(dd, Cudd_addFirstFilter, f, cube);
  if(res != nullptr)
    return res;

  int flevel = cuddI(dd, f->index);
  int clevel = cuddI(dd, cube->index);
  int v = (int)cube->index;

  if(clevel < flevel)
  {
    // f does not depend on v: fix v to 0.
    DdNode *R = cuddAddFirstFilterRecur(dd, f, cuddT(cube));
    if(R == nullptr)
      return nullptr;
    res = first_filter_else(dd, R, v);
  }
  else if(flevel < clevel)
  {
    // f's top variable is not filtered: keep it.
    DdNode *T = cuddAddFirstFilterRecur(dd, cuddT(f), cube);
    if(T == nullptr)
      return nullptr;
    cuddRef(T);
    DdNode *E = cuddAddFirstFilterRecur(dd, cuddE(f), cube);
    if(E == nullptr)
    {
      Cudd_RecursiveDeref(dd, T);
      return nullptr;
    }
    cuddRef(E);
    res = combine_node(dd, (int)f->index, T, E);
  }
  else
  {
    // f's top variable is v: the else-branch wins whenever it is not empty.
    DdNode *E = cuddAddFirstFilterRecur(dd, cuddE(f), cuddT(cube));
    if(E == nullptr)
      return nullptr;
    if(E != zero)
      res = first_filter_else(dd, E, v);
    else
    {
      DdNode *T = cuddAddFirstFilterRecur(dd, cuddT(f), cuddT(cube));
      if(T == nullptr)
        return nullptr;
      if(T == zero)
        res = zero;
      else
      {
        cuddRef(T);
        res = cuddUniqueInter(dd, v, T, zero);
        if(res == nullptr)
        {
          Cudd_RecursiveDeref(dd, T);
          return nullptr;
        }
        cuddDeref(T);
      }
    }
  }
  if(res == nullptr)
    return nullptr;
  cuddCacheInsert2(dd, Cudd_addFirstFilter, f, cube, res);
  return res;
}

DdNode *Cudd_addFirstFilter(DdManager *dd, DdNode *f, DdNode *cube)
{
  return abstract_entry(dd, f, cube, cuddAddFirstFilterRecur);
}

// ---------------------------------------------------------------------------
// Comparison operators (apply operators yielding 0/1 leaves)

static DdNode *truth(DdManager *dd, bool b)
{
  return b ? DD_ONE(dd) : DD_ZERO(dd);
}

static bool is_nan_leaf(DdNode *n)
{
  return cuddIsConstant(n) && std::isnan(cuddV(n));
}

// Puts the operand at the lower address first, for commutative operators.
static void order_operands(DdNode **f, DdNode **g)
{
  if(*f > *g)
  {
    DdNode *t = *f;
    *f = *g;
    *g = t;
  }
}

DdNode *Cudd_addEquals(DdManager *dd, DdNode **f, DdNode **g)
{
  DdNode *F = *f, *G = *g;
  if(F == G)
    return truth(dd, !is_nan_leaf(F));
  if(cuddIsConstant(F) && cuddIsConstant(G))
    return DD_ZERO(dd);
  order_operands(f, g);
  return nullptr;
}

DdNode *Cudd_addNotEquals(DdManager *dd, DdNode **f, DdNode **g)
{
  DdNode *F = *f, *G = *g;
  if(F == G)
    return truth(dd, is_nan_leaf(F));
  if(cuddIsConstant(F) && cuddIsConstant(G))
    return DD_ONE(dd);
  order_operands(f, g);
  return nullptr;
}

// Shared shape of the ordering comparisons: `same` is the answer for one
// node against itself, `cmp` decides two different leaves.
template <typename Cmp>
static DdNode *ordering(DdManager *dd, DdNode *F, DdNode *G, bool same, Cmp cmp)
{
  if(F == G)
    return truth(dd, same && !is_nan_leaf(F));
  if(cuddIsConstant(F) && cuddIsConstant(G))
    return truth(dd, cmp(cuddV(F), cuddV(G)));
  return nullptr;
}

DdNode *Cudd_addGreaterThan(DdManager *dd, DdNode **f, DdNode **g)
{
  return ordering(dd, *f, *g, false, [](double a, double b) { return a > b; });
}

DdNode *Cudd_addGreaterThanEquals(DdManager *dd, DdNode **f, DdNode **g)
{
  return ordering(dd, *f, *g, true, [](double a, double b) { return a >= b; });
}

DdNode *Cudd_addLessThan(DdManager *dd, DdNode **f, DdNode **g)
{
  return ordering(dd, *f, *g, false, [](double a, double b) { return a < b; });
}

DdNode *Cudd_addLessThanEquals(DdManager *dd, DdNode **f, DdNode **g)
{
  return ordering(dd, *f, *g, true, [](double a, double b) { return a <= b; });
}

// ---------------------------------------------------------------------------
// Arithmetic operators

DdNode *Cudd_addPow(DdManager *dd, DdNode **f, DdNode **g)
{
  DdNode *F = *f, *G = *g;
  if(G == DD_ZERO(dd))
    return DD_ONE(dd);
  if(cuddIsConstant(F) && cuddIsConstant(G))
    return cuddUniqueConst(dd, std::pow(cuddV(F), cuddV(G)));
  return nullptr;
}

DdNode *Cudd_addMod(DdManager *dd, DdNode **f, DdNode **g)
{
  DdNode *F = *f, *G = *g;
  if(!cuddIsConstant(F) || !cuddIsConstant(G))
    return nullptr;
  // Both values are truncated toward zero; the remainder has the sign of the
  // dividend.  A divisor that is (or truncates to) zero, or a value that is
  // not finite, gives NaN.  fmod is exact on integral values of any size.
  double a = std::trunc(cuddV(F));
  double b = std::trunc(cuddV(G));
  if(b == 0 || !std::isfinite(a) || !std::isfinite(b))
    return cuddUniqueConst(dd, std::nan(""));
  return cuddUniqueConst(dd, std::fmod(a, b));
}

DdNode *Cudd_addLogXY(DdManager *dd, DdNode **f, DdNode **g)
{
  DdNode *F = *f, *G = *g;
  if(!cuddIsConstant(F) || !cuddIsConstant(G))
    return nullptr;
  double x = cuddV(F);
  double y = cuddV(G);
  if(y <= 0 || y == 1 || G == DD_PLUS_INFINITY(dd) || std::isnan(y))
    return cuddUniqueConst(dd, std::nan(""));
  if(x < 0 || std::isnan(x))
    return cuddUniqueConst(dd, std::nan(""));
  // For a base below 1 the logarithm decreases, so the limits at infinity
  // and at 0 change sign.
  bool increasing = y > 1;
  if(F == DD_PLUS_INFINITY(dd))
    return increasing ? F : DD_MINUS_INFINITY(dd);
  if(x == 0)
    return increasing ? DD_MINUS_INFINITY(dd) : DD_PLUS_INFINITY(dd);
  return cuddUniqueConst(dd, std::log(x) / std::log(y));
}

DdNode *Cudd_addCeil(DdManager *dd, DdNode *f)
{
  if(cuddIsConstant(f))
    return cuddUniqueConst(dd, std::ceil(cuddV(f)));
  return nullptr;
}

DdNode *Cudd_addFloor(DdManager *dd, DdNode *f)
{
  if(cuddIsConstant(f))
    return cuddUniqueConst(dd, std::floor(cuddV(f)));
  return nullptr;
}

// ---------------------------------------------------------------------------
// Bounded matrix multiplication

namespace
{
// The summation variables of one multiplication, restricted to the levels
// below `length`: prefix[l] counts those at levels < l (l = 0..length).
struct summation_sett
{
  const int *prefix;
  int length;
  DdNode *key; // computed-table key of the set

  // Number of summation variables at levels strictly between lo and hi.
  int between(int lo, int hi) const
  {
    int a = lo + 1, b = hi;
    if(a < 0)
      a = 0;
    if(a > length)
      a = length;
    if(b > length)
      b = length;
    return b > a ? prefix[b] - prefix[a] : 0;
  }
  bool summed(int level) const
  {
    return level < length && prefix[level + 1] != prefix[level];
  }
};
} // namespace

// res × 2^k, for a result res that the caller does not hold; NULL on failure.
static DdNode *scale_result(DdManager *dd, DdNode *res, int k)
{
  if(k <= 0 || res == DD_ZERO(dd))
    return res;
  cuddRef(res);
  DdNode *factor = cuddUniqueConst(dd, std::ldexp(1.0, k));
  if(factor == nullptr)
  {
    Cudd_RecursiveDeref(dd, res);
    return nullptr;
  }
  cuddRef(factor);
  return combine_apply(dd, Cudd_addTimes, res, factor);
}

// Product of A and B summed over the summation set, for a caller that split
// at level `top` (-1 at the start).
static DdNode *fastAddMMRecur(DdManager *dd, DdNode *A, DdNode *B, int top,
                              const summation_sett &z)
{
  DdNode *zero = DD_ZERO(dd);
  if(A == zero || B == zero)
    return zero;
  if(cuddIsConstant(A) && cuddIsConstant(B))
  {
    // Every summation variable below the caller's level is absent here and
    // doubles the sum.
    double v = cuddV(A) * cuddV(B);
    return cuddUniqueConst(dd, std::ldexp(v, z.between(top, z.length)));
  }
  if(A > B)
  {
    DdNode *t = A;
    A = B;
    B = t;
  }

  int la = cuddI(dd, A->index);
  int lb = cuddI(dd, B->index);
  int m = la < lb ? la : lb;
  ptruint tag = (ptruint)addMMRecur;

  DdNode *res = cuddCacheLookup(dd, tag, A, B, z.key);
  if(res != nullptr)
    return scale_result(dd, res, z.between(top, m));

  DdNode *At = la == m ? cuddT(A) : A, *Ae = la == m ? cuddE(A) : A;
  DdNode *Bt = lb == m ? cuddT(B) : B, *Be = lb == m ? cuddE(B) : B;

  DdNode *T = fastAddMMRecur(dd, At, Bt, m, z);
  if(T == nullptr)
    return nullptr;
  cuddRef(T);
  DdNode *E = fastAddMMRecur(dd, Ae, Be, m, z);
  if(E == nullptr)
  {
    Cudd_RecursiveDeref(dd, T);
    return nullptr;
  }
  cuddRef(E);

  res = z.summed(m) ? combine_apply(dd, Cudd_addPlus, T, E)
                    : combine_node(dd, dd->invperm[m], T, E);
  if(res == nullptr)
    return nullptr;
  cuddCacheInsert(dd, tag, A, B, z.key, res);
  return scale_result(dd, res, z.between(top, m));
}

DdNode *Cudd_fastAddMatrixMultiply(DdManager *dd, DdNode *A, DdNode *B, DdNode **z, int nz,
                                   int limit)
{
  if(limit < 0)
    nz = 0; // no variable lies within the bound
  int length = limit + 1 > 0 ? limit + 1 : 0;
  int *prefix = ALLOC(int, length + 1);
  if(prefix == nullptr)
  {
    dd->errorCode = CUDD_MEMORY_OUT;
    return nullptr;
  }
  for(int l = 0; l <= length; l++)
    prefix[l] = 0;
  // Mark the summed levels in prefix[level + 1], then accumulate.
  for(int i = 0; i < nz; i++)
  {
    int level = cuddI(dd, z[i]->index);
    if((int)z[i]->index <= limit && level < length)
      prefix[level + 1] = 1;
  }
  for(int l = 1; l <= length; l++)
    prefix[l] += prefix[l - 1];

  // The key identifies the summed set, so that entries of products summed
  // over different variables (the same index may play another role in a
  // later game) never mix.
  DdNode *key = cuddAddMMKey(dd, z, nz, limit < 0 ? 0 : limit);
  if(key == nullptr)
  {
    FREE(prefix);
    return nullptr;
  }
  summation_sett set{prefix, length, key};
  DdNode *res;
  do
  {
    dd->reordered = 0;
    res = fastAddMMRecur(dd, A, B, -1, set);
  } while(dd->reordered == 1);
  if(res != nullptr)
    cuddRef(res);
  Cudd_RecursiveDeref(dd, key);
  if(res != nullptr)
    cuddDeref(res);
  FREE(prefix);
  return res;
}

// ---------------------------------------------------------------------------
// Relative sup-norm

static int sup_norm_rel_recur(DdManager *dd, DdNode *f, DdNode *g, double tolerance, int pr,
                              DdNode *key)
{
  if(f == g)
    return 1;
  if(cuddIsConstant(f) && cuddIsConstant(g))
  {
    if(tolerance > ddAbs((cuddV(f) - cuddV(g)) / cuddV(f)))
      return 1;
    if(pr > 0)
    {
      fprintf(dd->out, "Offending nodes:\n");
      fprintf(dd->out, "f: address = %p\t value = %40.30f\n", (void *)f, cuddV(f));
      fprintf(dd->out, "g: address = %p\t value = %40.30f\n", (void *)g, cuddV(g));
    }
    return 0;
  }

  ptruint tag = (ptruint)Cudd_EqualSupNormRel;
  if(key != nullptr && cuddCacheLookup(dd, tag, f, g, key) != nullptr)
    return 1;

  int lf = cuddI(dd, f->index);
  int lg = cuddI(dd, g->index);
  DdNode *ft = lf <= lg ? cuddT(f) : f, *fe = lf <= lg ? cuddE(f) : f;
  DdNode *gt = lg <= lf ? cuddT(g) : g, *ge = lg <= lf ? cuddE(g) : g;
  if(!sup_norm_rel_recur(dd, ft, gt, tolerance, pr, key))
    return 0;
  if(!sup_norm_rel_recur(dd, fe, ge, tolerance, pr, key))
    return 0;
  if(key != nullptr)
    cuddCacheInsert(dd, tag, f, g, key, DD_ONE(dd));
  return 1;
}

int Cudd_EqualSupNormRel(DdManager *dd, DdNode *f, DdNode *g, CUDD_VALUE_TYPE tolerance, int pr)
{
  // Successes are remembered per tolerance.  A tolerance that is not
  // positive admits no differing leaves at all, so it is not worth caching
  // (and its key would not be exact).
  DdNode *key = tolerance > 0 ? cuddCacheDoubleKey(tolerance) : nullptr;
  return sup_norm_rel_recur(dd, f, g, tolerance, pr, key);
}
