#include "tw_support.h"
#include "tw_certified.h"

#include <dd/dd.h>
#include <velmira/base/velmira.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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
  if(vars.optimisations.permutation)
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
  if(vars.optimisations.fast_multiply)
    return hold(
      DD_FastMatrixMultiply(ddman, matrix, columns, vars.cvars, vars.num_cvars, limit, 2));
  return hold(DD_MatrixMultiply(ddman, matrix, columns, vars.cvars, vars.num_cvars, 2));
}

DdNode *one_stept::values_up(DdNode *matrix, DdNode *v) const
{
  Cudd_Ref(v);
  DdNode *columns = hold(to_columns(v));
  Cudd_Ref(matrix);
  return hold(DD_MatrixMultiplyUp(ddman, matrix, columns, vars.cvars, vars.num_cvars));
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
  // the relative test below in one pass
  if(term_crit == 2)
    return DD_RelativeNear(ddman, tmp, opt, epsilon);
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

// The quantifiers of the players over a fact about combinations (rows, both
// players' choices; consumed): a player that maximises the cost needs one of
// its available choices to have it, one that minimises all of them; player
// 2 inside.  `missing` is 1 where the player-1 choice does not exist.
DdNode *for_both_players(DdManager *ddman, const game_arrayst &v, DdNode *fact, DdNode *mask,
                         DdNode *missing, bool min1, bool min2)
{
  Cudd_Ref(mask);
  if(min2)
    fact = DD_ForAll(ddman, DD_Or(ddman, fact, mask), v.ndvars2, v.num_ndvars2);
  else
    fact =
      DD_ThereExists(ddman, DD_And(ddman, fact, DD_Not(ddman, mask)), v.ndvars2, v.num_ndvars2);
  Cudd_Ref(missing);
  if(min1)
    return DD_ForAll(ddman, DD_Or(ddman, fact, missing), v.ndvars1, v.num_ndvars1);
  return DD_ThereExists(ddman, DD_And(ddman, fact, DD_Not(ddman, missing)), v.ndvars1,
                        v.num_ndvars1);
}

DdNode *staying_set(DdManager *ddman, const game_arrayst &v, DdNode *trans, DdNode *mask,
                    DdNode *within, bool min1, bool min2, DdNode *&stays)
{
  const to_columnst to_columns(ddman, v);
  Cudd_Ref(trans);
  DdNode *edges = DD_GreaterThan(ddman, trans, 0);
  Cudd_Ref(mask);
  DdNode *available = DD_Not(ddman, mask);
  Cudd_Ref(mask);
  DdNode *missing = DD_ForAll(ddman, mask, v.ndvars2, v.num_ndvars2);
  // a greatest fixed point from `within`
  Cudd_Ref(within);
  DdNode *set = within;
  stays = nullptr;
  for(;;)
  {
    Cudd_Ref(edges);
    Cudd_Ref(set);
    DdNode *inside =
      DD_ForAll(ddman, DD_Implies(ddman, edges, to_columns(set)), v.cvars, v.num_cvars);
    Cudd_Ref(available);
    inside = DD_And(ddman, inside, available);
    Cudd_Ref(inside);
    Cudd_Ref(within);
    DdNode *next =
      DD_And(ddman, within, for_both_players(ddman, v, inside, mask, missing, min1, min2));
    if(stays != nullptr)
      Cudd_RecursiveDeref(ddman, stays);
    stays = inside;
    const bool done = next == set;
    Cudd_RecursiveDeref(ddman, set);
    set = next;
    if(done)
      break;
  }
  Cudd_RecursiveDeref(ddman, edges);
  Cudd_RecursiveDeref(ddman, available);
  Cudd_RecursiveDeref(ddman, missing);
  return set;
}

// Whether the comparison `op` of a and b holds nowhere (nothing consumed).
static bool nowhere(DdManager *ddman, int op, DdNode *a, DdNode *b)
{
  Cudd_Ref(a);
  Cudd_Ref(b);
  DdNode *where = DD_Apply(ddman, op, a, b);
  const bool none = where == Cudd_ReadZero(ddman);
  Cudd_RecursiveDeref(ddman, where);
  return none;
}

// Whether `image`, one step rounded upward from `candidate`, is at most
// `candidate` at every state, up to a margin of a few units of the leaves'
// epsilon (and as many of the last place of large values) at the computed
// states (`loose`).  In an end component, or where the iteration from
// above has almost stopped, a step maps a vector onto itself, and the
// rounding of the leaf rule alone (up to 2 epsilon a step) would refuse
// every vector.  Below epsilon the leaf rule is relative, and so is the
// margin: an absolute one would accept a candidate far below a value of
// 1e-17.
static bool at_most(DdManager *ddman, DdNode *image, DdNode *candidate, DdNode *loose)
{
  const double epsilon = Cudd_ReadEpsilon(ddman);
  const double margin = 4 * epsilon;
  Cudd_Ref(candidate);
  Cudd_Ref(candidate);
  DdNode *by =
    DD_Apply(ddman, APPLY_PLUS, DD_Apply(ddman, APPLY_TIMES, candidate, DD_Constant(ddman, margin)),
             DD_Apply(ddman, APPLY_TIMES, DD_GreaterThanEquals(ddman, candidate, epsilon),
                      DD_Constant(ddman, margin)));
  Cudd_Ref(candidate);
  Cudd_Ref(loose);
  DdNode *with_margin =
    DD_Apply(ddman, APPLY_PLUS, candidate, DD_Apply(ddman, APPLY_TIMES, by, loose));
  const bool below = nowhere(ddman, APPLY_GREATERTHAN, image, with_margin);
  Cudd_RecursiveDeref(ddman, with_margin);
  return below;
}

// Whether `image` is at least `candidate` at every state: an upper
// iteration that goes nowhere down.
static bool at_least(DdManager *ddman, DdNode *image, DdNode *candidate)
{
  return nowhere(ddman, APPLY_LESSTHAN, image, candidate);
}

// Whether `upper` lies less than `width` above `lower` at every state
// (nothing consumed; equal infinite values are 0 apart).
static bool narrow(DdManager *ddman, DdNode *upper, DdNode *lower, double width)
{
  if(upper == lower)
    return true;
  Cudd_Ref(upper);
  Cudd_Ref(lower);
  DdNode *differ = DD_Apply(ddman, APPLY_NOTEQUALS, upper, lower);
  Cudd_Ref(upper);
  Cudd_Ref(lower);
  DdNode *apart = DD_Apply(ddman, APPLY_MINUS, upper, lower);
  apart = DD_Apply(ddman, APPLY_TIMES, apart, differ);
  const bool ok = DD_FindMax(ddman, apart) < width;
  Cudd_RecursiveDeref(ddman, apart);
  return ok;
}

DdNode *raised_at(DdManager *ddman, DdNode *v, DdNode *where, double relative, double absolute)
{
  Cudd_Ref(v);
  Cudd_Ref(v);
  DdNode *by =
    DD_Apply(ddman, APPLY_PLUS, DD_Apply(ddman, APPLY_TIMES, v, DD_Constant(ddman, relative)),
             DD_Constant(ddman, absolute));
  Cudd_Ref(where);
  return DD_Apply(ddman, APPLY_PLUS, v, DD_Apply(ddman, APPLY_TIMES, by, where));
}

namespace
{
// An MTBDD vector that holds one reference while it is set.
class dd_vectort
{
public:
  // takes over the caller's reference on `owned`
  dd_vectort(DdManager *ddman, DdNode *owned): ddman(ddman), node(owned) { }
  dd_vectort(const dd_vectort &other): ddman(other.ddman), node(other.node)
  {
    if(node != nullptr)
      Cudd_Ref(node);
  }
  dd_vectort(dd_vectort &&other) noexcept:
      ddman(other.ddman), node(std::exchange(other.node, nullptr))
  {
  }
  dd_vectort &operator=(dd_vectort other) noexcept
  {
    std::swap(node, other.node);
    std::swap(ddman, other.ddman);
    return *this;
  }
  ~dd_vectort()
  {
    if(node != nullptr)
      Cudd_RecursiveDeref(ddman, node);
  }
  DdNode *get() const { return node; }
  // hands the reference to the caller
  DdNode *release() { return std::exchange(node, nullptr); }

private:
  DdManager *ddman;
  DdNode *node;
};

// The operations of the certified iteration over MTBDDs.
struct dd_opst
{
  using vectort = dd_vectort;
  DdManager *ddman;
  const one_stept &one_step;
  const game_operatort &op;

  vectort step(const vectort &v) const { return {ddman, op.step(v.get())}; }
  vectort step_up(const vectort &v) const { return {ddman, op.step_up(v.get())}; }
  vectort raised(const vectort &v, double relative, double absolute) const
  {
    return {ddman, op.raised(v.get(), relative, absolute)};
  }
  bool converged(const vectort &next, const vectort &previous, int term_crit,
                 double tolerance) const
  {
    return one_step.converged(next.get(), previous.get(), term_crit, tolerance);
  }
  bool same(const vectort &a, const vectort &b) const { return a.get() == b.get(); }
  bool at_most(const vectort &image, const vectort &candidate) const
  {
    return tw_support::at_most(ddman, image.get(), candidate.get(), op.computed);
  }
  bool at_least(const vectort &image, const vectort &candidate) const
  {
    return tw_support::at_least(ddman, image.get(), candidate.get());
  }
  bool narrow(const vectort &upper, const vectort &lower, double width) const
  {
    return tw_support::narrow(ddman, upper.get(), lower.get(), width);
  }
  void next_round() const { one_step.next_round(); }
  std::optional<vectort> rescue(vectort &, double) const { return std::nullopt; }
  std::optional<vectort> shortcut(vectort &, double) const { return std::nullopt; }
};
} // namespace

int certified_iteration(DdManager *ddman, const one_stept &one_step, const game_operatort &op,
                        DdNode *start, int max_iters, int term_crit, double epsilon, double width,
                        DdNode *&lower, DdNode *&upper)
{
  std::optional<dd_vectort> low, up;
  const int iters = certified_iteration(dd_opst{ddman, one_step, op}, dd_vectort(ddman, start),
                                        max_iters, term_crit, epsilon, width, low, up);
  lower = low ? low->release() : nullptr;
  upper = up ? up->release() : nullptr;
  return iters;
}
} // namespace tw_support
