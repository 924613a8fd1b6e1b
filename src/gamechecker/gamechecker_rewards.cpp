// The expected-cost bounds of a pass (--cost): the cost that the cost
// statements collect until the target is reached, with player 1
// minimising for the lower and maximising for the upper bound. States
// that do not reach the target with probability 1 under the opposite roles
// cost plus infinity.
#include "gamechecker.h"

#include <stdexcept>

#include <dd/dd.h>
#include <util/i2string.h>

#include "model2mtbdd.h"
#include "tw_engines.h"

namespace velmira
{

void gamecheckert::solve_game_rewards(game *g, boundt bound)
{
  const game_variablest &v = g->vars;
  const bool min2 = bound == velmirat::MIN;
  DdNode *target;
  if(driver.cmdline.isset("add-end-states"))
    target = g->end;
  else
  {
    target = g->target;
    print(2,
          "use option \"--add-end-states\" to add all terminating states to the reachability "
          "target");
  }

  for(const bound_stepst &b : bound_steps("rewards"))
  {
    const std::string &prefix = b.prefix;
    print(6, b.opening);

    // A player that minimises the cost maximises the probability of
    // reaching the target, and the other way round.
    b.precomputation->start();
    DdNode *yes = nullptr;
    const int steps =
      TW_Prob1(ddman, g->trans01, g->mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars, v.ndvars1,
               v.num_ndvars1, v.ndvars2, v.num_ndvars2, g->reach, target, !b.min1, !min2, yes);
    Cudd_Ref(g->reach);
    DdNode *inf = DD_And(ddman, g->reach, DD_Not(ddman, yes));
    b.precomputation->stop();
    print(8, b.precomputation->output_latest_time());
    print(8, prefix + "precomputation_iterations: " + i2string(steps));
    print(8,
          prefix + "inf_states_minterms: " + stringify(DD_GetNumMinterms(ddman, inf, v.num_rvars)));

    Cudd_Ref(g->reach);
    Cudd_Ref(inf);
    Cudd_Ref(target);
    DdNode *maybe = DD_And(ddman, g->reach, DD_Not(ddman, DD_Or(ddman, inf, target)));

    b.value_iteration->start();
    DdNode *vector = nullptr, *upper = nullptr;
    const int iters = TW_NondetReachReward(
      ddman, g->trans, g->state_rewards, g->mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars,
      v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, inf, maybe, b.min1, min2, vector, upper,
      int(max_iters), int(term_crit), epsilon, width);
    b.value_iteration->stop();
    print(8, b.value_iteration->output_latest_time());
    print(8, prefix + "value_iteration_iterations: " + i2string(iters));
    if(iters == 0)
    {
      Cudd_RecursiveDeref(ddman, inf);
      Cudd_RecursiveDeref(ddman, maybe);
      throw_not_converged();
    }
    keep_bound(b, vector, upper);

    b.strategy_generation->start();
    TW_NondetReachRewardStrat(ddman, g->trans, g->state_rewards, g->odd, g->mask, v.rvars,
                              v.num_rvars, v.cvars, v.num_rvars, v.ndvars1, v.num_ndvars1,
                              v.ndvars2, v.num_ndvars2, vector, b.min1, min2, *b.strategy,
                              int(term_crit), epsilon);
    b.strategy_generation->stop();
    print(8, b.strategy_generation->output_latest_time());

    Cudd_RecursiveDeref(ddman, inf);
    Cudd_RecursiveDeref(ddman, maybe);
    print_bound_statistics(v, prefix, vector, *b.strategy);
  }
}

}
