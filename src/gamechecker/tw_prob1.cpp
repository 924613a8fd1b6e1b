#include "tw_engines.h"
#include "tw_support.h"

#include <dd/dd.h>

using namespace tw_support;

namespace
{
// The states at which the players, in their roles, can keep to the
// combinations of `good` (rows, both players' choices); `missing` marks the
// player-1 choices that do not exist.  Consumes `good`.
DdNode *controllable(DdManager *ddman, DdNode *good, DdNode *mask, DdNode *missing,
                     const game_arrayst &vars, bool min1, bool min2)
{
  if(min1 && min2)
  {
    // every available combination is good
    Cudd_Ref(mask);
    good = DD_Or(ddman, good, mask);
    good = DD_ForAll(ddman, good, vars.ndvars1, vars.num_ndvars1);
    return DD_ForAll(ddman, good, vars.ndvars2, vars.num_ndvars2);
  }
  if(min1)
  {
    // for every existing player-1 choice some player-2 choice is good
    good = DD_ThereExists(ddman, good, vars.ndvars2, vars.num_ndvars2);
    Cudd_Ref(missing);
    good = DD_Or(ddman, good, missing);
    return DD_ForAll(ddman, good, vars.ndvars1, vars.num_ndvars1);
  }
  if(min2)
  {
    // some existing player-1 choice all of whose available player-2
    // choices are good
    Cudd_Ref(mask);
    good = DD_Or(ddman, good, mask);
    good = DD_ForAll(ddman, good, vars.ndvars2, vars.num_ndvars2);
    Cudd_Ref(missing);
    good = DD_And(ddman, good, DD_Not(ddman, missing));
    return DD_ThereExists(ddman, good, vars.ndvars1, vars.num_ndvars1);
  }
  // some combination is good
  good = DD_ThereExists(ddman, good, vars.ndvars1, vars.num_ndvars1);
  return DD_ThereExists(ddman, good, vars.ndvars2, vars.num_ndvars2);
}
} // namespace

int TW_Prob1(DdManager *ddman, DdNode *trans01, DdNode *mask, DdNode **rvars, int num_rvars,
             DdNode **cvars, int num_cvars, DdNode **ndvars1, int num_ndvars1, DdNode **ndvars2,
             int num_ndvars2, DdNode *b1, DdNode *b2, bool min1, bool min2, DdNode *&sol,
             const mtbdd_optimisationst &optimisations)
{
  const game_arrayst vars{rvars,       num_rvars, cvars,       num_cvars,    ndvars1,
                          num_ndvars1, ndvars2,   num_ndvars2, optimisations};
  const to_columnst to_columns(ddman, vars);
  Cudd_Ref(mask);
  DdNode *missing = DD_ForAll(ddman, mask, ndvars2, num_ndvars2);

  // Greatest fixed point over u (the states that may stay), one complete
  // round after u stopped changing; least fixed point over x (the states
  // that reach b2 inside u) within each round.
  DdNode *u = DD_Constant(ddman, 1);
  bool done = false;
  int count = 0;
  while(true)
  {
    DdNode *x = DD_Constant(ddman, 0);
    Cudd_Ref(u);
    DdNode *u_columns = to_columns(u);
    // the combinations all of whose successors lie in u
    Cudd_Ref(trans01);
    DdNode *stay = DD_ForAll(ddman, DD_Implies(ddman, trans01, u_columns), cvars, num_cvars);
    while(true)
    {
      count++;
      // ... and some of whose successors lie in x
      Cudd_Ref(x);
      Cudd_Ref(trans01);
      DdNode *progress = DD_AndExists(ddman, to_columns(x), trans01, cvars, num_cvars);
      Cudd_Ref(stay);
      DdNode *good = DD_And(ddman, stay, progress);
      DdNode *t = controllable(ddman, good, mask, missing, vars, min1, min2);
      Cudd_Ref(b1);
      Cudd_Ref(b2);
      DdNode *x_new = DD_Or(ddman, b2, DD_And(ddman, b1, t));
      bool fixed = x_new == x;
      Cudd_RecursiveDeref(ddman, x);
      x = x_new;
      if(fixed)
        break;
    }
    Cudd_RecursiveDeref(ddman, stay);
    if(done)
    {
      Cudd_RecursiveDeref(ddman, u);
      Cudd_RecursiveDeref(ddman, missing);
      sol = x;
      return count;
    }
    done = u == x;
    Cudd_RecursiveDeref(ddman, u);
    u = x;
  }
}
