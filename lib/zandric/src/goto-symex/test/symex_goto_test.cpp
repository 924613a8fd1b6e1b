// Gotos of the goto executor: how a goto splits the guard, the phi
// assignments where paths join, backward jumps with and without a loop
// bound, and the prescribed branches of the simulators.
#include "goto_fixture.h"

using namespace symex_test;

namespace
{

// Runs the symbolic executor over small hand-built programs and checks what a goto does to the
// path guard, the pending states and the equation. A test adds instructions to the body of main,
// fills in the jump targets, closes the body and starts the state there. Each step may append to
// equation, save a path in the goto_state_map of state.top(), or change state.guard and
// state.source.pc, and the expectations read these back.
class SymexGotoTest: public GotoSymexTest
{
protected:
  exprt c, x, y;

  void SetUp() override
  {
    GotoSymexTest::SetUp();
    c = sym("c", bool_typet());
    x = sym("x");
    y = sym("y");
  }

  // at() inserts nothing, so asking about a target leaves the later empty() checks on the map
  // meaningful. The list is the live one and goes away when the paths join at t, so read it before
  // that step.
  const goto_symex_statet::goto_state_listt &pending_at(goto_programt::const_targett t)
  {
    return state.top().goto_state_map.at(t);
  }
};

TEST_F(SymexGotoTest, forward_goto_splits_the_guard_through_a_guard_symbol)
{
  goto_programt &main = body("main");
  targett on_relation = add_goto(main, gt(x, num(0)));
  targett on_symbol = add_goto(main, c);
  targett join = add(main, SKIP);
  on_relation->targets.push_back(join);
  on_symbol->targets.push_back(join);
  close(main);

  start(main);
  step();

  // one hidden assignment names the negated condition
  const auto guards = hidden();
  ASSERT_EQ(guards.size(), 1u) << equation;
  EXPECT_EQ(guards[0]->original_lhs, sym("goto_symex::\\guard", bool_typet()));
  const exprt g1 = sym("goto_symex::\\guard#1", bool_typet());
  EXPECT_EQ(guards[0]->lhs, g1);
  EXPECT_TRUE(guards[0]->guard_expr.is_true());
  // x has not been assigned yet, so it is read as x#0 and the symbol stands for not (x#0 > 0).
  EXPECT_EQ(guards[0]->rhs, gen_not(gt(sym("x#0"), num(0))));

  // the jump carries "not" of the fresh version, the fall-through path
  // that version itself
  EXPECT_EQ(state.source.pc, at(main, 1));
  ASSERT_EQ(pending_at(join).size(), 1u);
  EXPECT_EQ(pending_at(join).front().guard.conjuncts, guardt::conjunctst{gen_not(g1)});
  EXPECT_EQ(state.guard.conjuncts, guardt::conjunctst{g1});

  // a Boolean variable is the branch condition itself
  step();
  EXPECT_EQ(hidden().size(), 1u);
  ASSERT_EQ(pending_at(join).size(), 2u);
  EXPECT_EQ(pending_at(join).back().guard.conjuncts,
            (guardt::conjunctst{g1, sym("c#0", bool_typet())}));
  EXPECT_EQ(state.guard.conjuncts, (guardt::conjunctst{g1, gen_not(sym("c#0", bool_typet()))}));
}

TEST_F(SymexGotoTest, join_assigns_a_phi_to_each_variable_whose_version_differs)
{
  goto_programt &main = body("main");
  targett branch = add_goto(main, gt(y, num(0)));
  add_assign(main, x, num(1));
  targett join = add(main, SKIP);
  branch->targets.push_back(join);
  close(main);

  start(main);
  // Two instructions are executed on the jumping path, the goto and the SKIP, so 10 becomes 12;
  // the fall-through path runs three.
  state.depth = 10;
  step(3);

  // the guard symbol, then the phi of x only
  const auto h = hidden();
  ASSERT_EQ(h.size(), 2u) << equation;
  const exprt g1 = sym("goto_symex::\\guard#1", bool_typet());
  EXPECT_EQ(h[0]->lhs, g1);
  EXPECT_EQ(h[1]->original_lhs, x);
  EXPECT_EQ(h[1]->lhs, sym("x#2"));
  EXPECT_TRUE(h[1]->guard_expr.is_true());
  // The jumping path skipped x = 1 and still has x#0, so its guard, not g1, selects that value;
  // otherwise x#1 is taken. y has the same version on both paths and gets no phi.
  EXPECT_EQ(h[1]->rhs, if_exprt(gen_not(g1), sym("x#0"), sym("x#1")));

  // both paths joined; the depth is the pending path's
  EXPECT_TRUE(state.guard.conjuncts.empty()) << state.guard;
  EXPECT_TRUE(state.top().goto_state_map.empty());
  EXPECT_EQ(state.depth, 12u);
}

TEST_F(SymexGotoTest, decided_gotos_save_no_state_or_leave_the_fall_through_infeasible)
{
  goto_programt &main = body("main");
  targett never = add_goto(main, gt(num(1), num(2)));
  targett first = add_goto(main, c);
  add_assign(main, x, num(1));
  targett always = add_goto(main, true_exprt());
  targett join_first = add_assign(main, x, num(2));
  targett join_always = add(main, SKIP);
  never->targets.push_back(join_always);
  first->targets.push_back(join_first);
  always->targets.push_back(join_always);
  close(main);

  start(main);
  step();
  ASSERT_EQ(equation.SSA_steps.size(), 1u);
  EXPECT_TRUE(equation.SSA_steps.front().is_location());
  EXPECT_TRUE(state.top().goto_state_map.empty());
  EXPECT_EQ(symex.backward_jump_count.at(symex_targett::sourcet(at(main, 0))), 0u);

  // x = 1 under !c, then a jump that is always taken
  step(3);
  EXPECT_TRUE(state.guard.is_false());
  // Execution goes on at the next instruction, not at the target, because the second goto has a
  // path pending there that must still be picked up.
  EXPECT_EQ(state.source.pc, at(main, 4));

  // a path whose guard is false takes the pending versions as they are
  equation.SSA_steps.clear();
  step();
  ASSERT_GE(equation.SSA_steps.size(), 1u);
  const auto &phi = equation.SSA_steps.front();
  EXPECT_EQ(phi.assignment_type, symex_targett::HIDDEN);
  // With the current path infeasible there is nothing to choose between, so the phi is plain x#0
  // with no if. It is recorded before x = 2 itself.
  EXPECT_EQ(phi.rhs, sym("x#0"));
  EXPECT_EQ(state.guard.conjuncts, guardt::conjunctst{sym("c#0", bool_typet())});

  // at the target the jump's path comes back
  step();
  // The c#0 path meets the one saved by the unconditional goto under not c#0, and together they
  // cover every case.
  EXPECT_TRUE(state.guard.conjuncts.empty()) << state.guard;
}

TEST_F(SymexGotoTest, backward_gotos_are_counted_and_unconditional_ones_just_jump)
{
  goto_programt &main = body("main");
  targett head = add(main, SKIP);
  add_assign(main, x, plus(x, num(1)));
  targett back = add_goto(main, c);
  targett forever = add_goto(main, true_exprt());
  back->targets.push_back(head);
  forever->targets.push_back(head);
  close(main);

  start(main);
  step(3);
  EXPECT_EQ(state.source.pc, at(main, 0));
  // For a backward goto the roles are swapped: the loop is continued at once and the exit path
  // waits at the instruction after the goto.
  ASSERT_EQ(pending_at(at(main, 3)).size(), 1u);
  EXPECT_EQ(pending_at(at(main, 3)).front().guard.conjuncts,
            guardt::conjunctst{gen_not(sym("c#0", bool_typet()))});
  EXPECT_EQ(state.guard.conjuncts, guardt::conjunctst{sym("c#0", bool_typet())});

  step(3);
  EXPECT_EQ(symex.unwind_queries, (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(pending_at(at(main, 3)).size(), 2u);

  // leave the loop by hand and go round the unconditional one
  state = goto_symex_statet();
  start(main);
  state.source.pc = at(main, 3);
  step();
  EXPECT_EQ(state.source.pc, at(main, 0));
  EXPECT_TRUE(state.top().goto_state_map.empty());
  // Passes are counted per goto instruction, so this one starts at 1 however often the conditional
  // one was taken.
  EXPECT_EQ(symex.unwind_queries.back(), 1u);
}

TEST_F(SymexGotoTest, exceeded_loop_bound_asserts_assumes_or_cuts_nothing)
{
  goto_programt &main = body("main");
  targett head = add(main, SKIP);
  targett back = add_goto(main, c);
  back->location.set("loop-id", "7");
  back->targets.push_back(head);
  close(main);

  const struct
  {
    const char *option;
    symex_target_equationt::SSA_stept::kindt kind;
  } cases[] = {
    {"unwinding-assertions", symex_target_equationt::SSA_stept::ASSERT},
    {"", symex_target_equationt::SSA_stept::ASSUME},
    {"partial-loops", symex_target_equationt::SSA_stept::LOCATION},
  };

  const exprt exit_condition = gen_not(sym("c#0", bool_typet()));

  for(const auto &test : cases)
  {
    equation.SSA_steps.clear();
    state = goto_symex_statet();
    test_symext executor(full_ns, new_symbols, equation);
    executor.loop_bound = 1;
    if(*test.option)
      executor.executor_options.set_option(test.option, true);

    start(main);
    // With a bound of 1 the four steps are SKIP, a goto that jumps back, SKIP, and the goto that
    // finds the bound exceeded.
    for(int i = 0; i < 4; i++)
      executor.symex_step(functions, state);

    // past the goto, its pass count reset
    EXPECT_EQ(state.source.pc, at(main, 2)) << test.option;
    EXPECT_EQ(executor.backward_jump_count.at(symex_targett::sourcet(at(main, 1))), 0u);

    const auto &last = equation.SSA_steps.back();
    EXPECT_EQ(last.kind, test.kind) << test.option << equation;
    if(test.kind == symex_target_equationt::SSA_stept::ASSERT)
    {
      EXPECT_EQ(last.comment, "unwinding assertion loop 7");
    }
    if(test.kind != symex_target_equationt::SSA_stept::LOCATION)
    {
      EXPECT_TRUE(mentions(last.cond_expr, "c#0"));
      // An assertion or assumption narrows the path to runs that leave the loop. With
      // partial-loops the path goes on past the goto with the c#0 of its last jump still in force.
      EXPECT_EQ(state.guard.conjuncts.back(), exit_condition);
    }
    else
      EXPECT_EQ(state.guard.conjuncts.back(), sym("c#0", bool_typet()));
  }
}

TEST_F(SymexGotoTest, prescribed_branch_is_assumed_and_changes_nothing_else)
{
  goto_programt &main = body("main");
  targett g = add_goto(main, c);
  targett target = add(main, SKIP);
  g->targets.push_back(target);
  close(main);

  start(main);
  // The goto is called directly, not through a step, so the program counter stays put and both
  // outcomes can be tried on one state. False assumes not c, true assumes c.
  symex.symex_step_goto(state, false);
  symex.symex_step_goto(state, true);

  // under a guard, the branch is implied by it
  state.guard.add(sym("b", bool_typet()));
  const guardt guard = state.guard;
  symex.symex_step_goto(state, false);

  const auto s = steps();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_TRUE(s[0]->is_assume());
  EXPECT_EQ(s[0]->cond_expr, gen_not(sym("c#0", bool_typet())));
  EXPECT_EQ(s[1]->cond_expr, sym("c#0", bool_typet()));
  EXPECT_TRUE(mentions(s[2]->cond_expr, "b")) << equation;
  EXPECT_EQ(s[2]->guard_expr, sym("b", bool_typet()));

  EXPECT_EQ(state.source.pc, at(main, 0));
  EXPECT_EQ(state.guard.conjuncts, guard.conjuncts);
  EXPECT_TRUE(state.top().goto_state_map.empty());
  // Not even an entry of 0 is made, unlike for a goto that is executed normally.
  EXPECT_TRUE(symex.backward_jump_count.empty());
}

} // namespace
