#include "tw_engines.h"
#include "tw_support.h"

#include <dd/dd.h>

#include <cmath>

using namespace tw_support;

// Plus infinity where the 0/1 diagram `where` holds, `other` elsewhere
// (consumes other, not where).
static DdNode *infinite_at(DdManager *ddman, DdNode *where, DdNode *other)
{
  Cudd_Ref(where);
  return DD_ITE(ddman, where, DD_PlusInfinity(ddman), other);
}

namespace tw_support
{
reward_operatort::reward_operatort(DdManager *ddman, const game_arrayst &vars, DdNode *trans,
                                   DdNode *state_rewards, DdNode *mask, DdNode *inf, DdNode *maybe,
                                   bool min1, bool min2):
    one_step(ddman, vars, mask, min1, min2, HUGE_VAL),
    ddman(ddman), inf(inf)
{
  // Only the rows of maybe are iterated and collect rewards.
  Cudd_Ref(trans);
  Cudd_Ref(maybe);
  a = DD_Apply(ddman, APPLY_TIMES, trans, maybe);
  Cudd_Ref(state_rewards);
  Cudd_Ref(maybe);
  r = DD_Apply(ddman, APPLY_TIMES, state_rewards, maybe);
  op.step = [this](DdNode *v) { return next(one_step.values(a, v), APPLY_PLUS); };
  op.step_up = [this](DdNode *v) { return next(one_step.values_up(a, v), APPLY_PLUS_UP); };
  op.raised = [this, maybe](DdNode *v, double relative, double absolute)
  { return raised_at(this->ddman, v, maybe, relative, absolute); };
  op.computed = maybe;
}

reward_operatort::~reward_operatort()
{
  Cudd_RecursiveDeref(ddman, a);
  Cudd_RecursiveDeref(ddman, r);
}

// the state's reward added to every choice combination of the state
DdNode *reward_operatort::next(DdNode *values, int plus) const
{
  Cudd_Ref(r);
  return infinite_at(ddman, inf, one_step.optimum(DD_Apply(ddman, plus, values, r)));
}

DdNode *reward_operatort::start() const
{
  return infinite_at(ddman, inf, DD_Constant(ddman, 0));
}
} // namespace tw_support

void TW_PrintRewards(DdManager *ddman, DdNode *state_rewards, DdNode *maybe, int num_rvars)
{
  Cudd_Ref(state_rewards);
  Cudd_Ref(maybe);
  DdNode *r = DD_Apply(ddman, APPLY_TIMES, state_rewards, maybe);
  DD_PrintTerminalsAndNumbers(ddman, state_rewards, num_rvars);
  DD_PrintTerminalsAndNumbers(ddman, r, num_rvars);
  Cudd_RecursiveDeref(ddman, r);
}

int TW_NondetReachReward(DdManager *ddman, DdNode *trans, DdNode *state_rewards, DdNode *mask,
                         DdNode **rvars, int num_rvars, DdNode **cvars, int num_cvars,
                         DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2, int num_ndvars2,
                         DdNode *inf, DdNode *maybe, bool min1, bool min2, DdNode *&sol,
                         DdNode *&upper, int max_iters, int term_crit, double epsilon, double width,
                         const mtbdd_optimisationst &optimisations)
{
  sol = upper = nullptr;
  const game_arrayst vars{rvars,       num_rvars, cvars,       num_cvars,    ndvars1,
                          num_ndvars1, ndvars2,   num_ndvars2, optimisations};
  TW_PrintRewards(ddman, state_rewards, maybe, num_rvars);
  if(max_iters <= 0)
    return 0;
  const reward_operatort game(ddman, vars, trans, state_rewards, mask, inf, maybe, min1, min2);
  return certified_iteration(ddman, game.one_step, game.op, game.start(), max_iters, term_crit,
                             epsilon, width, sol, upper);
}

// Where the cost is infinite (`hopeless`, over rows), how the play stays
// so: the largest set of those states in which the players, by their
// roles, keep the play for ever (every successor of the combination in the
// set), and the states that lead into it with positive probability, layer
// by layer.  `kept` receives the combinations (rows, both choices) that
// keep the play in the set or lead a layer closer to it, `where` the states
// of the set and of its layers; both referenced, nothing consumed.
static void infinite_play(DdManager *ddman, const game_arrayst &v, DdNode *trans, DdNode *mask,
                          DdNode *hopeless, bool min1, bool min2, DdNode *&kept, DdNode *&where)
{
  const to_columnst to_columns(ddman, v);
  Cudd_Ref(trans);
  DdNode *edges = DD_GreaterThan(ddman, trans, 0);
  Cudd_Ref(mask);
  DdNode *available = DD_Not(ddman, mask);
  Cudd_Ref(mask);
  DdNode *missing = DD_ForAll(ddman, mask, v.ndvars2, v.num_ndvars2);

  DdNode *inside = nullptr;
  DdNode *set = staying_set(ddman, v, trans, mask, hopeless, min1, min2, inside);
  Cudd_Ref(set);
  kept = DD_And(ddman, inside, set);

  // the layers leading into it
  where = set;
  for(;;)
  {
    Cudd_Ref(edges);
    Cudd_Ref(where);
    DdNode *towards = DD_AndExists(ddman, edges, to_columns(where), v.cvars, v.num_cvars);
    Cudd_Ref(available);
    towards = DD_And(ddman, towards, available);
    Cudd_Ref(hopeless);
    Cudd_Ref(where);
    Cudd_Ref(towards);
    DdNode *fresh = DD_And(ddman, DD_And(ddman, hopeless, DD_Not(ddman, where)),
                           for_both_players(ddman, v, towards, mask, missing, min1, min2));
    if(fresh == Cudd_ReadZero(ddman))
    {
      Cudd_RecursiveDeref(ddman, fresh);
      Cudd_RecursiveDeref(ddman, towards);
      break;
    }
    Cudd_Ref(fresh);
    kept = DD_Or(ddman, kept, DD_And(ddman, towards, fresh));
    where = DD_Or(ddman, where, fresh);
  }
  Cudd_RecursiveDeref(ddman, edges);
  Cudd_RecursiveDeref(ddman, available);
  Cudd_RecursiveDeref(ddman, missing);
}

void TW_NondetReachRewardStrat(DdManager *ddman, DdNode *trans, DdNode *state_rewards, ODDNode *odd,
                               DdNode *mask, DdNode **rvars, int num_rvars, DdNode **cvars,
                               int num_cvars, DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2,
                               int num_ndvars2, DdNode *sol, bool min1, bool min2, DdNode *&strat,
                               int term_crit, double epsilon,
                               const mtbdd_optimisationst &optimisations)
{
  const game_arrayst vars{rvars,       num_rvars, cvars,       num_cvars,    ndvars1,
                          num_ndvars1, ndvars2,   num_ndvars2, optimisations};
  const one_stept step(ddman, vars, mask, min1, min2, HUGE_VAL);
  Cudd_Ref(state_rewards);
  DdNode *tmp = DD_Apply(ddman, APPLY_PLUS, step.values(trans, sol), state_rewards);
  Cudd_Ref(tmp);
  DdNode *opt = step.optimum(tmp);
  // the states of infinite value
  Cudd_Ref(sol);
  DdNode *hopeless = DD_Threshold(ddman, sol, HUGE_VAL);
  Cudd_Ref(tmp);
  DdNode *near = step.near_optimal(tmp, opt, term_crit, epsilon);
  Cudd_Ref(hopeless);
  near = DD_And(ddman, near, DD_Not(ddman, hopeless));
  // At a state of infinite value, the combinations that keep the play
  // where the cost is infinite for ever, or lead there; elsewhere every
  // combination of infinite value.
  DdNode *kept = nullptr, *where = nullptr;
  infinite_play(ddman, vars, trans, mask, hopeless, min1, min2, kept, where);
  DdNode *infinite = DD_And(ddman, hopeless, DD_Threshold(ddman, tmp, HUGE_VAL));
  infinite = DD_ITE(ddman, where, kept, infinite);
  strat = step.available(DD_Or(ddman, near, infinite), odd);
}
