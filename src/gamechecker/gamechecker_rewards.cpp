// The expected-cost bounds of a pass (--cost): the cost that the cost
// statements collect until the target is reached, with player 1
// minimising for the lower and maximising for the upper bound. States
// that do not reach the target with probability 1 under the opposite roles
// cost plus infinity.
#include "gamechecker.h"

#include <cmath>
#include <stdexcept>

#include <dd/dd.h>
#include <util/i2string.h>

#include "model2mtbdd.h"
#include "sparse_engines.h"
#include "tw_engines.h"

namespace velmira
{

namespace
{

// Adds to infinite the states outside it and outside the target, of
// reward 0, from which player 2 can stay among such states forever
// whatever player 1 chooses (the greatest such set), and counts them.
// Those from which player 2 can also reach the target surely through
// states of reward 0 cost 0, as the value iteration has them, and stay.
std::int64_t mark_zero_cost_traps(const sparse_gamet &g, const std::vector<double> &rewards,
                                  const std::vector<char> &in_target, bool all_encodings,
                                  std::vector<char> &infinite)
{
  std::vector<char> trap(std::size_t(g.num_states));
  for(int s = 0; s < g.num_states; s++)
    trap[s] = !infinite[s] && !in_target[s] && rewards[s] == 0;
  auto stays = [&](int b)
  {
    for(int e = g.p2_entry[b]; e < g.p2_entry[b + 1]; e++)
      if(g.value[e] > 0 && !trap[g.column[e]])
        return false;
    return true;
  };
  for(bool changed = true; changed;)
  {
    changed = false;
    for(int s = 0; s < g.num_states; s++)
    {
      if(!trap[s])
        continue;
      // every available player-1 choice has a player-2 choice that stays
      bool available = false, kept = true;
      for(int a = g.state_p1[s]; a < g.state_p1[s + 1] && kept; a++)
      {
        if(g.p1_p2[a] == g.p1_p2[a + 1])
          continue;
        available = true;
        bool some = false;
        for(int b = g.p1_p2[a]; b < g.p1_p2[a + 1] && !some; b++)
          some = stays(b);
        kept = some;
      }
      if(!available || !kept)
      {
        trap[s] = 0;
        changed = true;
      }
    }
  }
  std::vector<char> free(std::size_t(g.num_states)), free_end;
  for(int s = 0; s < g.num_states; s++)
    free[s] = rewards[s] == 0 || in_target[s];
  sparse_prob1(g, free, in_target, true, false, all_encodings, free_end);
  std::int64_t traps = 0;
  for(int s = 0; s < g.num_states; s++)
    if(trap[s] && !free_end[s])
    {
      infinite[s] = 1;
      traps++;
    }
  return traps;
}

} // namespace

void gamecheckert::solve_game_rewards(game *g, boundt bound)
{
  const game_variablest &v = g->vars;
  const bool min2 = bound == velmirat::MIN;
  DdNode *target;
  if(driver.options.add_end_states)
    target = g->end;
  else
  {
    target = g->target;
    print(2,
          "use option \"--add-end-states\" to add all terminating states to the reachability "
          "target");
  }

  const sparse_gamet *sparse = nullptr;
  std::vector<char> reachable, in_target;
  std::vector<double> rewards;

  for(const bound_stepst &b : bound_steps("rewards"))
  {
    const std::string &prefix = b.prefix;
    print(6, b.opening);

    // A player that minimises the cost maximises the probability of
    // reaching the target, and the other way round.  The explicit game is
    // built once per pass, timed with the lower bound's precomputation.
    b.precomputation->start();
    if(b.min1 && (sparse = sparse_game_of_pass(g)) != nullptr)
    {
      reachable.assign(std::size_t(sparse->num_states), 1);
      in_target = state_set(g, target);
      rewards = odd_vector(ddman, g->state_rewards, v.rvars, v.num_rvars, g->odd);
    }
    DdNode *yes = nullptr;
    std::vector<char> infinite;
    int steps;
    if(sparse != nullptr)
    {
      steps = sparse_prob1(*sparse, reachable, in_target, !b.min1, !min2,
                           std::ldexp(1.0, v.num_rvars) == double(g->num_states), infinite);
      for(char &state : infinite)
        state = !state;
      // At most, where player 2 minimises: a loop that costs nothing and
      // that player 2 can keep forever, whatever player 1 chooses, is worth
      // 0 to the value iteration, though a run that keeps it never reaches
      // the target; its states get no finite upper bound.
      if(!b.min1 && min2)
        zero_cost_traps =
          mark_zero_cost_traps(*sparse, rewards, in_target,
                               std::ldexp(1.0, v.num_rvars) == double(g->num_states), infinite);
      yes = state_values(g, infinite);
    }
    else
      steps = TW_Prob1(ddman, g->trans01, g->mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars,
                       v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, g->reach, target,
                       !b.min1, !min2, yes, engine_optimisations());
    // reach and not yes; the sparse engine's set is already inf
    DdNode *inf = yes;
    if(sparse == nullptr)
    {
      Cudd_Ref(g->reach);
      inf = DD_And(ddman, g->reach, DD_Not(ddman, yes));
    }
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
    int iters;
    if(sparse != nullptr)
    {
      TW_PrintRewards(ddman, g->state_rewards, maybe, v.num_rvars);
      std::vector<char> computed(infinite.size());
      for(std::size_t s = 0; s < computed.size(); s++)
        computed[s] = !infinite[s] && !in_target[s];
      std::vector<double> low, up;
      iters = sparse_nondet_reach_reward(*sparse, rewards, infinite, computed, b.min1, min2, low,
                                         up, int(max_iters), int(term_crit), epsilon, width,
                                         Cudd_ReadEpsilon(ddman), driver.sparse_narrowing);
      if(iters != 0)
      {
        vector = state_values(g, low);
        upper = upper_state_values(g, up);
      }
    }
    else
      iters = TW_NondetReachReward(
        ddman, g->trans, g->state_rewards, g->mask, v.rvars, v.num_rvars, v.cvars, v.num_rvars,
        v.ndvars1, v.num_ndvars1, v.ndvars2, v.num_ndvars2, inf, maybe, b.min1, min2, vector, upper,
        int(max_iters), int(term_crit), epsilon, width, engine_optimisations());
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
                              int(term_crit), epsilon, engine_optimisations());
    b.strategy_generation->stop();
    print(8, b.strategy_generation->output_latest_time());

    Cudd_RecursiveDeref(ddman, inf);
    Cudd_RecursiveDeref(ddman, maybe);
    print_bound_statistics(v, prefix, vector, *b.strategy);
  }
}

}
