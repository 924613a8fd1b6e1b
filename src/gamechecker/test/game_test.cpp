// The game: restriction to the reachable part with its relations, mask and
// state count, deadlocks, restriction along a strategy, and the printouts.
#include "game_fixture.h"

#include <testing/capture.h>
#include <util/aborting_error.h>

#include <cstdlib>

namespace
{
using velmira::game;

// 3 row variables (2 program-counter bits, 1 predicate), 1 player-1 bit.
// From 0 choice 0 goes to 1, choice 1 to 5 or back to 0; 1 has only
// choice 0; 5 loops under both; 6 and 7 are unreachable, 7 leading to 0.
class reachability_testt: public game_testt
{
protected:
  std::unique_ptr<game> sample()
  {
    auto g = make_game(1, 0, 2, 1);
    g->trans = moves(*g,
                     {{0, 0, 0, 1, 1},
                      {0, 1, 0, 5, 0.5},
                      {0, 1, 0, 0, 0.5},
                      {1, 0, 0, 1, 1},
                      {5, 0, 0, 5, 1},
                      {5, 1, 0, 5, 1},
                      {6, 0, 0, 7, 1},
                      {7, 0, 0, 0, 1}});
    g->init = states(*g, {0});
    g->state_rewards = states(*g, {1, 6});
    return g;
  }
};

TEST_F(reachability_testt, RestrictsTheGameToItsReachablePart)
{
  auto g = sample();
  EXPECT_EQ(g->do_reachability(), 2);
  EXPECT_EQ(g->reach_iters, 2);
  EXPECT_EQ(members(*g, g->reach), (std::vector<std::uint64_t>{0, 1, 5}));
  EXPECT_EQ(g->num_states, 3);
  ASSERT_NE(g->odd, nullptr);
  EXPECT_EQ(g->odd->else_count + g->odd->then_count, 3);
  EXPECT_EQ(g->odd->mtbdd, g->reach);

  // The moves of 6 and 7 are gone, the others stay.
  DdNode *expected = hold(moves(*g,
                                {{0, 0, 0, 1, 1},
                                 {0, 1, 0, 5, 0.5},
                                 {0, 1, 0, 0, 0.5},
                                 {1, 0, 0, 1, 1},
                                 {5, 0, 0, 5, 1},
                                 {5, 1, 0, 5, 1}}));
  EXPECT_EQ(g->trans, expected);
  DdNode *expected_rel = DD_Constant(dd, 0);
  for(auto [from, to] : std::vector<std::pair<int, int>>{{0, 1}, {0, 5}, {0, 0}, {1, 1}, {5, 5}})
  {
    DdNode *edge = DD_And(dd, number(g->vars.rvars, 3, std::uint64_t(from)),
                          number(g->vars.cvars, 3, std::uint64_t(to)));
    expected_rel = DD_Or(dd, expected_rel, edge);
  }
  hold(expected_rel);
  EXPECT_EQ(g->trans_rel, expected_rel);
  DdNode *positive = hold(DD_GreaterThan(dd, ref(g->trans), 0));
  EXPECT_EQ(g->trans01, positive);

  // mask: state 1 lacks choice 1; nothing at unreachable states.
  std::vector<double> mask = dense(g->mask, rows_and_choices(*g));
  for(std::uint64_t s = 0; s < 8; s++)
    for(std::uint64_t ch = 0; ch < 2; ch++)
      EXPECT_EQ(mask[s * 2 + ch], s == 1 && ch == 1 ? 1 : 0) << s << " " << ch;
  // Rewards only at reachable states.
  EXPECT_EQ(members(*g, g->state_rewards), (std::vector<std::uint64_t>{1}));
}

TEST_F(reachability_testt, NoInitialStateLeavesAnEmptyGame)
{
  auto g = sample();
  Cudd_RecursiveDeref(dd, g->init);
  g->init = DD_Constant(dd, 0);
  EXPECT_EQ(g->do_reachability(), 1);
  DdNode *zero = Cudd_ReadZero(dd);
  for(DdNode *d : {g->reach, g->trans, g->trans01, g->trans_rel, g->mask, g->state_rewards})
    EXPECT_EQ(d, zero);
  EXPECT_EQ(g->num_states, 0);
}

TEST_F(reachability_testt, RestrictsAStrategyToWhatItReaches)
{
  auto g = sample();
  g->do_reachability();
  // player 1 always takes choice 0: only 0 and 1 remain
  DdNode *strategy = DD_Apply(dd, APPLY_TIMES, ref(g->trans), number(g->vars.ndvars1, 1, 0));
  DdNode *reachable = nullptr;
  g->restrict_to_reach(strategy, reachable);
  hold(strategy);
  hold(reachable);
  EXPECT_EQ(members(*g, reachable), (std::vector<std::uint64_t>{0, 1}));
  DdNode *expected = hold(moves(*g, {{0, 0, 0, 1, 1}, {1, 0, 0, 1, 1}}));
  EXPECT_EQ(strategy, expected);
}

TEST_F(reachability_testt, AReachableDeadlockEndsTheRun)
{
  auto g = sample();
  // 0's choice 1 now also leads to 5, which has no move of its own.
  Cudd_RecursiveDeref(dd, g->trans);
  g->trans = moves(*g, {{0, 0, 0, 1, 1}, {0, 1, 0, 5, 1}, {1, 0, 0, 1, 1}, {6, 0, 0, 6, 1}});
  EXPECT_EXIT(std::exit(run_reporting_errors([&] { return g->do_reachability(); })),
              ::testing::ExitedWithCode(1), "");
  std::string out = capture_stdout([&] { EXPECT_THROW(g->do_reachability(), int); });
  EXPECT_EQ(out, "\nError: Deadlock states detected:\n(2:1)\n");
}

// Given a move for them, states without one are states that no concrete
// state has: the choices that may lead there go (0's choice 1, and with it
// 5), and an initial state without a move, which nothing leads to, gets
// it (to location 3 keeping its predicate, or a loop).
TEST_F(reachability_testt, DeadlocksLoseTheChoicesIntoThemOrGetTheirMove)
{
  auto g = sample();
  Cudd_RecursiveDeref(dd, g->trans);
  g->trans = moves(*g, {{0, 0, 0, 1, 1}, {0, 1, 0, 5, 0.5}, {0, 1, 0, 0, 0.5}, {1, 0, 0, 1, 1}});
  g->deadlock_move = game::deadlock_self_loop;
  g->do_reachability();
  EXPECT_EQ(members(*g, g->reach), (std::vector<std::uint64_t>{0, 1}));
  EXPECT_EQ(g->trans, hold(moves(*g, {{0, 0, 0, 1, 1}, {1, 0, 0, 1, 1}})));
  EXPECT_EQ(g->num_deadlocks, 1);

  for(const std::int64_t move : {std::int64_t(3), game::deadlock_self_loop})
  {
    auto lone = make_game(1, 0, 2, 1);
    lone->trans = moves(*lone, {{6, 0, 0, 6, 1}, {7, 0, 0, 7, 1}});
    lone->init = states(*lone, {1});
    lone->deadlock_move = move;
    lone->do_reachability();
    const DdNode *expected = move == 3 ? hold(moves(*lone, {{1, 0, 0, 7, 1}, {7, 0, 0, 7, 1}}))
                                       : hold(moves(*lone, {{1, 0, 0, 1, 1}}));
    EXPECT_EQ(lone->trans, expected) << move;
  }

  // a move that leads to another state without one ends the run
  auto stuck = make_game(1, 0, 2, 1);
  stuck->trans = moves(*stuck, {{6, 0, 0, 6, 1}});
  stuck->init = states(*stuck, {1});
  stuck->deadlock_move = 3;
  std::string out = capture_stdout([&] { EXPECT_THROW(stuck->do_reachability(), int); });
  EXPECT_EQ(out, "\nError: Deadlock states detected:\n(0:1)\n");
}

// A game on variables that 16 bits cannot number: one program-counter bit
// and two predicates at indices from 70,000 on, in a manager of 70,006
// variables. From location 0 the game moves to location 1 keeping both
// predicates, and stays there; it starts at location 0 with p0 true.
TEST_F(game_testt, GameOnVariablesAbove65535)
{
  auto take = [&](std::vector<int> indices)
  {
    mtbdd_var_sett s;
    for(DdNode *n : vars(indices))
      s.insert(n);
    return s;
  };
  mtbdd_var_sett pcr = take({70000}), pcc = take({70001}), pr = take({70002, 70004}),
                 pc = take({70003, 70005}), none;
  auto g = std::make_unique<game>(dd);
  g->vars = game_variablest(dd, pcr, pcc, pr, pc, none, none);
  EXPECT_EQ(Cudd_ReadSize(dd), 70006);

  // the location bit is the most significant of a state
  std::vector<movet> list;
  for(std::uint64_t p = 0; p < 4; p++)
  {
    list.push_back({p, 0, 0, 4 + p, 1});
    list.push_back({4 + p, 0, 0, 4 + p, 1});
  }
  g->trans = moves(*g, list);
  g->init = states(*g, {2});
  EXPECT_EQ(g->do_reachability(), 2);
  EXPECT_EQ(members(*g, g->reach), (std::vector<std::uint64_t>{2, 6}));
  EXPECT_EQ(g->num_states, 2);
}

TEST_F(game_testt, PrintsStatesVectorsAndMatrices)
{
  EXPECT_EQ(capture_stdout([] { game::print_state(5, 1); }), "5(2:1)");
  bool bits[] = {true, false, true};
  EXPECT_EQ(capture_stdout([&] { game::print_state_sym(bits, 3, 1); }), "(2:1)\n");

  auto g = make_game(1, 0, 1, 1);
  DdNode **r = g->vars.rvars;
  // The states whose predicate holds: the diagram skips r[0], which takes
  // both values.
  DdNode *set = hold(number(&r[1], 1, 1));
  EXPECT_EQ(capture_stdout([&] { game::print_state_list_sym(dd, set, r, 2, 1); }),
            "(0:1)\n(1:1)\n");
  // 0.5 at state 1, 2 at state 3
  DdNode *v = hold(DD_Apply(dd, APPLY_TIMES, ref(set),
                            DD_ITE(dd, ref(r[0]), DD_Constant(dd, 2), DD_Constant(dd, 0.5))));
  EXPECT_EQ(capture_stdout([&] { game::print_vector(dd, v, r, 2, 1); }),
            "(0:1)\n: 0.5\n(1:1)\n: 2\n");
  EXPECT_EQ(capture_stdout([&] { game::print_state_list_exp(dd, v, r, 2, 1); }),
            "1(0:1)\n3(1:1)\n");
  EXPECT_EQ(capture_stdout([&] { game::print_vector_exp(dd, v, r, 2, 1); }),
            "1(0:1): 0.5\n3(1:1): 2\n");

  g->trans = moves(*g, {{1, 0, 0, 2, 0.25}, {1, 1, 0, 2, 0.5}, {3, 1, 0, 0, 1}});
  EXPECT_EQ(capture_stdout([&] { g->print_trans(); }),
            "1(0:1) -> 2(1:0) 0.75\n3(1:1) -> 0(0:0) 1\n");
  EXPECT_EQ(
    capture_stdout(
      [&] { game::print_3d_matrix(dd, g->trans, g->vars.ndvars1, 1, r, 2, g->vars.cvars, 2, 1); }),
    "1(0:1)[0] -> 2(1:0) 0.25\n1(0:1)[1] -> 2(1:0) 0.5\n3(1:1)[1] -> 0(0:0) 1\n");
  std::string ptrs = capture_stdout([&] { g->print_ptrs(); });
  EXPECT_EQ(ptrs.rfind("trans=", 0), 0u) << ptrs;
  EXPECT_NE(ptrs.find("\nend=0\nnd1=1"), std::string::npos) << ptrs;
}
} // namespace
