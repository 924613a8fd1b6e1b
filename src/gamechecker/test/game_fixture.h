// Hand-built games for the tests of the game and its engines: variables in
// the converter's order on the decision-diagram fixture's manager, and
// diagrams made from lists of moves and states.
#ifndef VELMIRA_GAMECHECKER_TEST_GAME_FIXTURE_H
#define VELMIRA_GAMECHECKER_TEST_GAME_FIXTURE_H

#include <dd/dd.h>
#include <gamechecker/game.h>
#include <gamechecker/variables/test/game_variables_fixture.h>
#include <velmira/base/velmira.h>

#include <cstdint>
#include <memory>
#include <vector>

// A move of the game: from a state under a player-1 and a player-2 choice to
// a successor with a probability.
struct movet
{
  std::uint64_t from;
  std::uint64_t choice1;
  std::uint64_t choice2;
  std::uint64_t to;
  double probability;
};

// The roles of the two players: true where the player minimises.
struct rolest
{
  bool min1, min2;
};
inline const rolest all_roles[] = {{true, true}, {true, false}, {false, true}, {false, false}};

class game_testt: public game_variables_fixturet
{
protected:
  // A game with no MTBDDs yet over nd1 player-1 bits, nd2 player-2 bits,
  // then pc program-counter and pred predicate bits as row/column pairs.
  std::unique_ptr<velmira::game> make_game(int nd1, int nd2, int pc, int pred)
  {
    auto g = std::make_unique<velmira::game>(dd);
    g->vars = game_vars(nd1, nd2, pc, pred);
    return g;
  }

  // The 0/1 diagram of `value` over `vars`, the first variable most
  // significant (referenced).
  DdNode *number(DdNode **vars, int num_vars, std::uint64_t value)
  {
    DdNode *cube = DD_Constant(dd, 1);
    for(int k = 0; k < num_vars; k++)
    {
      Cudd_Ref(vars[k]);
      bool bit = ((value >> (num_vars - 1 - k)) & 1) != 0;
      cube = DD_And(dd, cube, bit ? vars[k] : DD_Not(dd, vars[k]));
    }
    return cube;
  }

  DdNode *moves(const velmira::game &g, const std::vector<movet> &list)
  {
    const game_variablest &v = g.vars;
    DdNode *sum = DD_Constant(dd, 0);
    for(const movet &m : list)
    {
      DdNode *cube = DD_And(dd, number(v.rvars, v.num_rvars, m.from),
                            number(v.ndvars1, v.num_ndvars1, m.choice1));
      cube = DD_And(dd, cube, number(v.ndvars2, v.num_ndvars2, m.choice2));
      cube = DD_And(dd, cube, number(v.cvars, v.num_rvars, m.to));
      DdNode *weighted = DD_Apply(dd, APPLY_TIMES, cube, DD_Constant(dd, m.probability));
      sum = DD_Apply(dd, APPLY_PLUS, sum, weighted);
    }
    return sum;
  }

  // Appends a self-loop of each of `states` under every combination of
  // choices.
  void absorbing(const velmira::game &g, std::vector<movet> &list,
                 const std::vector<std::uint64_t> &states)
  {
    for(std::uint64_t s : states)
      for(std::uint64_t c1 = 0; c1 < (std::uint64_t(1) << g.vars.num_ndvars1); c1++)
        for(std::uint64_t c2 = 0; c2 < (std::uint64_t(1) << g.vars.num_ndvars2); c2++)
          list.push_back({s, c1, c2, s, 1});
  }

  // The set of `list` over rows (referenced).
  DdNode *states(const velmira::game &g, const std::vector<std::uint64_t> &list)
  {
    DdNode *set = DD_Constant(dd, 0);
    for(std::uint64_t s : list)
      set = DD_Or(dd, set, number(g.vars.rvars, g.vars.num_rvars, s));
    return set;
  }

  std::vector<DdNode *> rows(const velmira::game &g)
  {
    return {g.vars.rvars, g.vars.rvars + g.vars.num_rvars};
  }
  std::vector<DdNode *> columns(const velmira::game &g)
  {
    return {g.vars.cvars, g.vars.cvars + g.vars.num_rvars};
  }
  // rows, then player-1 bits, then player-2 bits: the order of tables over
  // (state, choice1, choice2)
  std::vector<DdNode *> rows_and_choices(const velmira::game &g)
  {
    std::vector<DdNode *> all = rows(g);
    all.insert(all.end(), g.vars.ndvars1, g.vars.ndvars1 + g.vars.num_ndvars1);
    all.insert(all.end(), g.vars.ndvars2, g.vars.ndvars2 + g.vars.num_ndvars2);
    return all;
  }

  // The members of a set over rows, in ascending order.
  std::vector<std::uint64_t> members(const velmira::game &g, DdNode *set)
  {
    std::vector<std::uint64_t> out;
    std::vector<double> table = dense(set, rows(g));
    for(std::uint64_t i = 0; i < table.size(); i++)
      if(table[i] != 0)
        out.push_back(i);
    return out;
  }
};

#endif
