// The variables of hand-built games on the decision-diagram fixture's
// manager, for the tests of the game variables and of the games over them.
#ifndef VELMIRA_GAMECHECKER_VARIABLES_TEST_GAME_VARIABLES_FIXTURE_H
#define VELMIRA_GAMECHECKER_VARIABLES_TEST_GAME_VARIABLES_FIXTURE_H

#include <gamechecker/variables/game_variables.h>
#include <testing/dd_fixture.h>

class game_variables_fixturet: public dd_testt
{
protected:
  // The variables of a game in the order the converter allocates them:
  // player-1 bits, player-2 bits, then row/column pairs of program-counter
  // and predicate bits, indices from 0.
  game_variablest game_vars(int nd1, int nd2, int pc, int pred)
  {
    int next = 0;
    auto take = [&](int n, int step)
    {
      mtbdd_var_sett s;
      for(int i = 0; i < n; i++)
        s.insert(vars({next + i * step})[0]);
      return s;
    };
    mtbdd_var_sett n1 = take(nd1, 1);
    next += nd1;
    mtbdd_var_sett n2 = take(nd2, 1);
    next += nd2;
    mtbdd_var_sett pcr = take(pc, 2);
    next++;
    mtbdd_var_sett pcc = take(pc, 2);
    next += 2 * pc - 1;
    mtbdd_var_sett pr = take(pred, 2);
    next++;
    mtbdd_var_sett pcol = take(pred, 2);
    return game_variablest(dd, pcr, pcc, pr, pcol, n1, n2);
  }
};

#endif
