#include "tw_support.h"

#include <dd/dd.h>
#include <velmira/velmira.h>

#include <algorithm>
#include <cmath>

namespace tw_support
{
// One more than the largest index among the arrays' variables.
static unsigned index_bound(const game_arrayst &vars)
{
  unsigned bound = 0;
  for(int i = 0; i < vars.num_rvars; i++)
    bound = std::max(bound, unsigned(vars.rvars[i]->index) + 1);
  for(int i = 0; i < vars.num_cvars; i++)
    bound = std::max(bound, unsigned(vars.cvars[i]->index) + 1);
  return bound;
}

to_columnst::to_columnst(DdManager *ddman, const game_arrayst &vars): ddman(ddman), vars(vars)
{
  if(velmira::velmirat::opt_perm)
    permuter =
      std::make_unique<permutert>(ddman, vars.rvars, vars.cvars, vars.num_rvars, index_bound(vars));
}

to_columnst::~to_columnst() = default;

DdNode *to_columnst::operator()(DdNode *f) const
{
  if(permuter)
    return permuter->permute(f);
  return DD_SwapVariables(ddman, f, vars.rvars, vars.cvars, vars.num_rvars);
}

// `value` where the 0/1 diagram `where` holds, 0 elsewhere (nothing
// consumed).
static DdNode *penalty_at(DdManager *ddman, DdNode *where, double value)
{
  Cudd_Ref(where);
  if(value == 1)
    return where;
  return DD_ITE(ddman, where, DD_Constant(ddman, value), DD_Constant(ddman, 0));
}

one_stept::one_stept(DdManager *ddman, const game_arrayst &vars, DdNode *mask, bool min1, bool min2,
                     double penalty):
    ddman(ddman),
    vars(vars), mask(mask), min1(min1), min2(min2), to_columns(ddman, vars), limit(0),
    combination_penalty(nullptr), missing_choice(nullptr), choice_penalty(nullptr)
{
  // The last column variable in the variable order.
  for(int i = 0; i < vars.num_cvars; i++)
    limit = std::max(limit, int(vars.cvars[i]->index));
  if(min2)
    combination_penalty = penalty_at(ddman, mask, penalty);
  if(min1 != min2)
  {
    Cudd_Ref(mask);
    missing_choice = DD_ForAll(ddman, mask, vars.ndvars2, vars.num_ndvars2);
    if(min1)
      choice_penalty = penalty_at(ddman, missing_choice, penalty);
  }
}

one_stept::~one_stept()
{
  next_round();
  next_round();
  for(DdNode *dd : {combination_penalty, missing_choice, choice_penalty})
    if(dd != nullptr)
      Cudd_RecursiveDeref(ddman, dd);
}

DdNode *one_stept::hold(DdNode *dd) const
{
  Cudd_Ref(dd);
  held.push_back(dd);
  return dd;
}

void one_stept::next_round() const
{
  for(DdNode *dd : held_before)
    Cudd_RecursiveDeref(ddman, dd);
  held_before.swap(held);
  held.clear();
}

DdNode *one_stept::values(DdNode *matrix, DdNode *v) const
{
  Cudd_Ref(v);
  DdNode *columns = hold(to_columns(v));
  Cudd_Ref(matrix);
  if(velmira::velmirat::opt_mult)
    return hold(
      DD_FastMatrixMultiply(ddman, matrix, columns, vars.cvars, vars.num_cvars, limit, 2));
  return hold(DD_MatrixMultiply(ddman, matrix, columns, vars.cvars, vars.num_cvars, 2));
}

DdNode *one_stept::optimum(DdNode *tmp) const
{
  if(min1 && min2)
  {
    Cudd_Ref(combination_penalty);
    tmp = hold(DD_Apply(ddman, APPLY_MAX, tmp, combination_penalty));
    tmp = hold(DD_MinAbstract(ddman, tmp, vars.ndvars1, vars.num_ndvars1));
    return DD_MinAbstract(ddman, tmp, vars.ndvars2, vars.num_ndvars2);
  }
  if(min1)
  {
    tmp = hold(DD_MaxAbstract(ddman, tmp, vars.ndvars2, vars.num_ndvars2));
    Cudd_Ref(choice_penalty);
    tmp = hold(DD_Apply(ddman, APPLY_MAX, tmp, choice_penalty));
    return DD_MinAbstract(ddman, tmp, vars.ndvars1, vars.num_ndvars1);
  }
  if(min2)
  {
    Cudd_Ref(combination_penalty);
    tmp = hold(DD_Apply(ddman, APPLY_MAX, tmp, combination_penalty));
    tmp = hold(DD_MinAbstract(ddman, tmp, vars.ndvars2, vars.num_ndvars2));
    // A player-1 choice that does not exist is worth nothing to player 1
    // (by an if-then-else: its penalised value may be infinite).
    Cudd_Ref(missing_choice);
    tmp = hold(DD_ITE(ddman, missing_choice, DD_Constant(ddman, 0), tmp));
    return DD_MaxAbstract(ddman, tmp, vars.ndvars1, vars.num_ndvars1);
  }
  tmp = hold(DD_MaxAbstract(ddman, tmp, vars.ndvars1, vars.num_ndvars1));
  return DD_MaxAbstract(ddman, tmp, vars.ndvars2, vars.num_ndvars2);
}

bool one_stept::converged(DdNode *next, DdNode *previous, int term_crit, double epsilon) const
{
  if(term_crit == 1)
    return DD_EqualSupNorm(ddman, next, previous, epsilon);
  if(term_crit == 2)
    return DD_EqualSupNormRel(ddman, next, previous, epsilon);
  return false;
}

DdNode *one_stept::near_optimal(DdNode *tmp, DdNode *opt, int term_crit, double epsilon) const
{
  // |tmp - opt|; equal values, infinite ones too, are the same leaf and
  // give 0.  tmp is read twice more than it is held for the relative test.
  Cudd_Ref(tmp);
  if(term_crit != 1)
    Cudd_Ref(tmp);
  Cudd_Ref(opt);
  DdNode *below = DD_Apply(ddman, APPLY_MINUS, opt, tmp);
  DdNode *diff = DD_Apply(ddman, APPLY_MAX, below, DD_Apply(ddman, APPLY_MINUS, tmp, opt));
  if(term_crit == 1)
    return DD_LessThan(ddman, diff, epsilon);
  // A zero difference is 0 whatever it is divided by.  An infinite one
  // (a combination worth plus infinity beside a finite optimum, or the
  // reverse) is never near: over an infinite value it would be NaN, which
  // the threshold would let through.
  Cudd_Ref(diff);
  DdNode *finite = DD_LessThan(ddman, diff, HUGE_VAL);
  DdNode *relative = DD_LessThan(ddman, DD_Apply(ddman, APPLY_DIVIDE, diff, tmp), epsilon);
  return DD_And(ddman, relative, finite);
}

DdNode *one_stept::available(DdNode *strat, ODDNode *odd) const
{
  Cudd_Ref(odd->mtbdd);
  strat = DD_And(ddman, strat, odd->mtbdd);
  Cudd_Ref(mask);
  return DD_And(ddman, strat, DD_Not(ddman, mask));
}
} // namespace tw_support
