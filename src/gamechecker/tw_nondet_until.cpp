/*
 * Computes the optimal probabilities of reaching a target in a two-player game and selects the
 * choices that come near them. The operator object cuts the transitions down to the rows of
 * `maybe` and offers a step, a step rounded upward and a raise as closures, which
 * certified_iteration applies from `yes` onwards to get both ends of the interval. The strategy
 * function takes a solution vector, makes one step with the uncut transitions and compares the
 * combinations with their state's optimum.
 */
#include "tw_engines.h"
#include "tw_support.h"

#include <dd/dd.h>

using namespace tw_support;

namespace tw_support
{
until_operatort::until_operatort(DdManager *ddman, const game_arrayst &vars, DdNode *trans,
                                 DdNode *mask, DdNode *yes, DdNode *maybe, bool min1, bool min2):
    one_step(ddman, vars, mask, min1, min2, 1),
    ddman(ddman), yes(yes)
{
  // Only the rows of maybe are iterated.
  Cudd_Ref(trans);
  Cudd_Ref(maybe);
  // Rows outside maybe become zero, so their one-step sums are 0 and with_yes lifts those of yes
  // to 1.
  a = DD_Apply(ddman, APPLY_TIMES, trans, maybe);
  // the states whose value is computed: maybe outside yes
  Cudd_Ref(maybe);
  Cudd_Ref(yes);
  // Raising must leave out the states outside both sets, which keep exactly 0.
  computed = DD_And(ddman, maybe, DD_Not(ddman, yes));

  // Jacobi: the whole vector at once; yes stays at 1.
  op.step = [this](DdNode *v) { return with_yes(one_step.values(a, v)); };
  // Probabilities are at most 1, though the sums of a row's probabilities
  // (0.2 and 1 - 0.2 as doubles) can exceed it when rounded upward.
  op.step_up = [this](DdNode *v)
  {
    return DD_Apply(this->ddman, APPLY_MIN, with_yes(one_step.values_up(a, v)),
                    DD_Constant(this->ddman, 1));
  };
  // probabilities stay at most 1
  op.raised = [this](DdNode *v, double relative, double absolute)
  {
    return DD_Apply(this->ddman, APPLY_MIN, raised_at(this->ddman, v, computed, relative, absolute),
                    DD_Constant(this->ddman, 1));
  };
  op.computed = computed;
}

until_operatort::~until_operatort()
{
  // `yes` and `maybe` are borrowed without a reference, so the caller's must outlive this object.
  Cudd_RecursiveDeref(ddman, a);
  Cudd_RecursiveDeref(ddman, computed);
}

// Consumes `values`. A yes state with a zero row gets max(0, 1) = 1, another state at 0.5 keeps
// max(0.5, 0) = 0.5.
DdNode *until_operatort::with_yes(DdNode *values) const
{
  Cudd_Ref(yes);
  return DD_Apply(ddman, APPLY_MAX, one_step.optimum(values), yes);
}
} // namespace tw_support

int TW_NondetUntil(DdManager *ddman, DdNode *trans, DdNode *mask, DdNode **rvars, int num_rvars,
                   DdNode **cvars, int num_cvars, DdNode **ndvars1, int num_ndvars1,
                   DdNode **ndvars2, int num_ndvars2, DdNode *yes, DdNode *maybe, bool min1,
                   bool min2, DdNode *&sol, DdNode *&upper, int max_iters, int term_crit,
                   double epsilon, double width, const mtbdd_optimisationst &optimisations)
{
  sol = upper = nullptr;
  if(max_iters <= 0)
    return 0;
  const game_arrayst vars{rvars,       num_rvars, cvars,       num_cvars,    ndvars1,
                          num_ndvars1, ndvars2,   num_ndvars2, optimisations};
  const until_operatort game(ddman, vars, trans, mask, yes, maybe, min1, min2);
  // This reference goes with the start vector; the operator still reads yes at each step.
  Cudd_Ref(yes);
  return certified_iteration(ddman, game.one_step, game.op, yes, max_iters, term_crit, epsilon,
                             width, sol, upper);
}

void TW_NondetUntilStrat(DdManager *ddman, DdNode *trans, ODDNode *odd, DdNode *mask,
                         DdNode **rvars, int num_rvars, DdNode **cvars, int num_cvars,
                         DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2, int num_ndvars2,
                         DdNode *sol, bool min1, bool min2, DdNode *&strat, int term_crit,
                         double epsilon, const mtbdd_optimisationst &optimisations)
{
  const game_arrayst vars{rvars,       num_rvars, cvars,       num_cvars,    ndvars1,
                          num_ndvars1, ndvars2,   num_ndvars2, optimisations};
  const one_stept step(ddman, vars, mask, min1, min2, 1);
  DdNode *tmp = step.values(trans, sol);
  // optimum and near_optimal each use up one reference.
  Cudd_Ref(tmp);
  DdNode *opt = step.optimum(tmp);
  strat = step.available(step.near_optimal(tmp, opt, term_crit, epsilon), odd);
}
