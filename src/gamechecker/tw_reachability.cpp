#include "tw_engines.h"

#include <dd/dd.h>

int TW_Reachability(DdManager *ddman, DdNode *trans_rel, DdNode **rvars, int num_rvars,
                    DdNode **cvars, int, DdNode *init, DdNode *&reach, int &iters)
{
  // The states found so far, over columns: the image of a step is over
  // columns too, so only the frontier's copy over rows needs a swap.
  Cudd_Ref(init);
  DdNode *found = DD_SwapVariables(ddman, init, rvars, cvars, num_rvars);
  int steps = 0;
  while(true)
  {
    steps++;
    Cudd_Ref(found);
    DdNode *rows = DD_SwapVariables(ddman, found, rvars, cvars, num_rvars);
    Cudd_Ref(trans_rel);
    DdNode *image = DD_ThereExists(ddman, DD_And(ddman, rows, trans_rel), rvars, num_rvars);
    Cudd_Ref(found);
    DdNode *next = DD_Or(ddman, found, image);
    bool fixed = next == found;
    Cudd_RecursiveDeref(ddman, found);
    found = next;
    if(fixed)
      break;
  }
  reach = DD_SwapVariables(ddman, found, rvars, cvars, num_rvars);
  iters = steps;
  return steps;
}
