#include "tw_engines.h"
#include "tw_support.h"

#include <dd/dd.h>

using namespace tw_support;

int TW_NondetUntil(DdManager *ddman, DdNode *trans, DdNode *mask, DdNode **rvars, int num_rvars,
                   DdNode **cvars, int num_cvars, DdNode **ndvars1, int num_ndvars1,
                   DdNode **ndvars2, int num_ndvars2, DdNode *yes, DdNode *maybe, bool min1,
                   bool min2, DdNode *&sol, int max_iters, int term_crit, double epsilon)
{
  sol = nullptr;
  if(max_iters <= 0)
    return 0;
  const game_arrayst vars{rvars,   num_rvars,   cvars,   num_cvars,
                          ndvars1, num_ndvars1, ndvars2, num_ndvars2};
  const one_stept step(ddman, vars, mask, min1, min2, 1);
  // Only the rows of maybe are iterated.
  Cudd_Ref(trans);
  Cudd_Ref(maybe);
  DdNode *a = DD_Apply(ddman, APPLY_TIMES, trans, maybe);

  Cudd_Ref(yes);
  DdNode *current = yes;
  for(int iters = 1; iters <= max_iters; iters++)
  {
    // Jacobi: the whole vector at once; yes stays at 1.
    Cudd_Ref(yes);
    DdNode *next = DD_Apply(ddman, APPLY_MAX, step.optimum(step.values(a, current)), yes);
    bool converged = step.converged(next, current, term_crit, epsilon);
    step.next_round();
    Cudd_RecursiveDeref(ddman, current);
    current = next;
    if(converged)
    {
      Cudd_RecursiveDeref(ddman, a);
      sol = current;
      return iters;
    }
  }
  Cudd_RecursiveDeref(ddman, a);
  Cudd_RecursiveDeref(ddman, current);
  return 0;
}

void TW_NondetUntilStrat(DdManager *ddman, DdNode *trans, ODDNode *odd, DdNode *mask,
                         DdNode **rvars, int num_rvars, DdNode **cvars, int num_cvars,
                         DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2, int num_ndvars2,
                         DdNode *sol, bool min1, bool min2, DdNode *&strat, int term_crit,
                         double epsilon)
{
  const game_arrayst vars{rvars,   num_rvars,   cvars,   num_cvars,
                          ndvars1, num_ndvars1, ndvars2, num_ndvars2};
  const one_stept step(ddman, vars, mask, min1, min2, 1);
  DdNode *tmp = step.values(trans, sol);
  Cudd_Ref(tmp);
  DdNode *opt = step.optimum(tmp);
  strat = step.available(step.near_optimal(tmp, opt, term_crit, epsilon), odd);
}
