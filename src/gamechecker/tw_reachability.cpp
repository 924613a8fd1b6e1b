#include "tw_engines.h"

#include <dd/dd.h>

int TW_Reachability(DdManager *ddman, DdNode *trans_rel, DdNode **rvars, int num_rvars,
                    DdNode **cvars, int, DdNode *init, DdNode *&reach, int &iters)
{
  // The states found so far and those first found in the last step, both
  // over columns: the image of a step is over columns too, so only the
  // frontier's copy over rows needs a swap. Every state found before the
  // last step had its successors taken already, so each step takes the
  // image of the frontier alone, which gives the same sets, step by step,
  // as the image of everything found (the frontier is the states of one
  // depth, mostly a few locations, where everything found grows with the
  // depth of the program).
  Cudd_Ref(init);
  DdNode *found = DD_SwapVariables(ddman, init, rvars, cvars, num_rvars);
  Cudd_Ref(found);
  DdNode *frontier = found;
  int steps = 0;
  while(true)
  {
    steps++;
    DdNode *rows = DD_SwapVariables(ddman, frontier, rvars, cvars, num_rvars);
    Cudd_Ref(trans_rel);
    DdNode *image = DD_AndExists(ddman, rows, trans_rel, rvars, num_rvars);
    Cudd_Ref(found);
    frontier = DD_AndNot(ddman, image, found);
    if(frontier == Cudd_ReadZero(ddman))
    {
      Cudd_RecursiveDeref(ddman, frontier);
      break;
    }
    Cudd_Ref(frontier);
    found = DD_Or(ddman, found, frontier);
  }
  reach = DD_SwapVariables(ddman, found, rvars, cvars, num_rvars);
  iters = steps;
  return steps;
}
