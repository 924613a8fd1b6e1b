// The instruction loop of the goto executor: whole runs decided by the
// solver, the errors of every kind of instruction, the depth bound,
// claims and their options, and what a false guard still records.
#include <functional>

#include "goto_fixture.h"

using namespace symex_test;

namespace
{

// Small goto programs are run either as a whole, through symex(functions), or instruction by
// instruction with start and step, and the recorded equation is then inspected or given to the
// solver. A whole run places itself at main, while a stepped run needs start first, after which a
// test may change the guard. The fixture shares functions, equation and state within a test, so
// loops over several cases reset what the previous case left behind. Positions given to at() count
// instructions from 0, so inserting one shifts the expected places.
typedef GotoSymexTest GotoSymexLoopTest;

// whether the guard of a step contains the constant false
bool has_false(const exprt &guard)
{
  // Looks at the guard and its direct operands, which is enough for a plain conjunction such as c
  // && false; deeper nesting is not searched.
  if(guard.is_false())
    return true;
  for(const exprt &op : guard.operands())
    if(op.is_false())
      return true;
  return false;
}

TEST_F(GotoSymexLoopTest, whole_run_of_a_branch_and_an_assertion_is_decided)
{
  // int x; if(x > 0) x = 1; else x = 2; assert(x > 0 / x == 1);
  for(const bool weak : {true, false})
  {
    functions.clear();
    equation.SSA_steps.clear();

    const exprt x = local("c::main::x");
    goto_programt &main = body("main");
    add_decl(main, x);
    // The jump is taken when the condition fails: with x <= 0 control goes to the else part,
    // otherwise it falls through to x = 1.
    targett branch = add_goto(main, gen_not(gt(x, num(0))));
    add_assign(main, x, num(1));
    targett skip_else = add_goto(main, true_exprt());
    targett else_part = add_assign(main, x, num(2));
    targett check = add(main, ASSERT, weak ? gt(x, num(0)) : exprt(equality_exprt(x, num(1))));
    // Targets are filled in once the instructions they point to exist.
    branch->targets.push_back(else_part);
    skip_else->targets.push_back(check);
    close(main, {"c::main::x"});

    symex(functions);

    EXPECT_EQ(count(symex_target_equationt::SSA_stept::ASSERT), 1u);
    // After the branch x is 1 or 2. x > 0 holds for both, so no violation can be found and the
    // result is 2; x == 1 fails on the else path, giving 1.
    EXPECT_EQ(decide(), weak ? 2 : 1) << equation;
  }
}

TEST_F(GotoSymexLoopTest, errors_name_what_cannot_be_executed)
{
  const exprt c = sym("c", bool_typet());
  // The parameter needs an entry in the symbol table as well as in the function type below.
  local("c::f::a");
  code_typet f_type;
  code_typet::argumentt a(int_type());
  a.set_identifier("c::f::a");
  f_type.arguments().push_back(a);

  struct_typet record;
  record.components().push_back(struct_typet::componentt("m", int_type()));
  const exprt s = variable("s", record);

  const struct
  {
    std::function<void(goto_programt &main)> build;
    std::string error;
  } cases[] = {
    {[&](goto_programt &main) { add(main, SYNC); }, "SYNC not yet implemented"},
    {[&](goto_programt &main) { add(main, START_THREAD); }, "START_THREAD not yet implemented"},
    {[&](goto_programt &main)
     {
       // A goto with two targets leaves open which one is taken, even though both are the same
       // instruction here.
       targett g = add_goto(main, c);
       targett t = add(main, SKIP);
       g->targets.push_back(t);
       g->targets.push_back(t);
     },
     "no support for non-deterministic gotos"},
    {[&](goto_programt &main) { add_call(main, nil(), "c::f", {}); },
     "failed to find `c::f' in function_map"},
    {[&](goto_programt &main)
     {
       add_call(main, nil(), "c::f", {});
       close(body("c::f", f_type));
     },
     "function call: not enough arguments"},
    {[&](goto_programt &main)
     {
       // The call wants a value for y, but the return in the body carries none.
       add_call(main, sym("y"), "c::f", {num(1)});
       goto_programt &f = body("c::f", f_type);
       add_return(f, nil());
       close(f);
     },
     "return with unexpected value"},
    {[&](goto_programt &main) { add_code(main, OTHER, codet("skip")); },
     "unexpected statement: skip"},
    {[&](goto_programt &main)
     {
       codet d = decl(sym("x"));
       d.copy_to_operands(num(1));
       add_code(main, OTHER, d);
     },
     "two-operand decl not supported here"},
    {[&](goto_programt &main) { add_code(main, OTHER, codet("decl")); },
     "decl expects one operand"},
    {[&](goto_programt &main) { add_code(main, OTHER, decl(num(1))); },
     "decl expects symbol as first operand"},
    {[&](goto_programt &main) { add_call(main, nil(), "c::__ZANDRIC_macro_go", {}); },
     "unknown macro: c::__ZANDRIC_macro_go"},
  };

  // Must run before the loop, while the function table is still empty.
  EXPECT_EQ(thrown([&] { symex(functions); }), "main symbol not found; please set an entry point");

  for(const auto &test : cases)
  {
    // Without this, the body of main would grow from case to case, and c::f would linger in the
    // table.
    functions.clear();
    goto_programt &main = body("main");
    test.build(main);
    close(main);
    EXPECT_EQ(thrown([&] { symex(functions); }), test.error);
  }

  // a structure for an int parameter names both types
  functions.clear();
  goto_programt &main = body("main");
  add_call(main, nil(), "c::f", {s});
  close(main);
  close(body("c::f", f_type));
  const std::string error = thrown([&] { symex(functions); });
  // rfind with position 0 tests for a prefix. The text of the actual type is left open, and the
  // expected type is searched for separately.
  EXPECT_EQ(error.rfind("function call: argument \"c::f::a\" type mismatch: got ", 0), 0u) << error;
  EXPECT_NE(error.find(", expected " + int_type().to_string()), std::string::npos) << error;
}

TEST_F(GotoSymexLoopTest, depth_bound_makes_later_steps_infeasible)
{
  goto_programt &main = body("main");
  for(int i = 0; i < 6; i++)
    add(main, LOCATION);
  close(main);

  for(const char *depth : {"3", "", "0"})
  {
    equation.SSA_steps.clear();
    state = goto_symex_statet();
    // With c as the starting guard, a step within the bound has a guard that is not constant, and
    // has_false reports the added false alone.
    state.guard.add(sym("c", bool_typet()));
    symex.executor_options.set_option("depth", depth);
    start(main);
    step(6);

    std::vector<bool> infeasible;
    for(const auto &s : equation.SSA_steps)
      infeasible.push_back(has_false(s.guard_expr));

    // With a bound of 3 the first four steps keep the plain guard, and the fifth and sixth carry
    // false. An empty value and 0 both mean no bound.
    if(std::string(depth) == "3")
      EXPECT_EQ(infeasible, (std::vector<bool>{false, false, false, false, true, true}));
    else
      EXPECT_EQ(infeasible, std::vector<bool>(6, false)) << depth;
  }
}

TEST_F(GotoSymexLoopTest, assertions_are_claimed_as_their_options_say)
{
  const exprt c = sym("c", bool_typet());
  goto_programt &main = body("main");
  // 2 > 1 can be decided without the solver, which makes this claim trivial.
  targett trivial = add(main, ASSERT, gt(num(2), num(1)));
  targett unnamed = add(main, ASSERT, c);
  targett user = add(main, ASSERT, c);
  user->location.set_comment("user check");
  user->location.set("user-provided", true);
  targett generated = add(main, ASSERT, c);
  generated->location.set_comment("generated check");
  close(main);
  (void)trivial;
  (void)unnamed;
  (void)generated;

  // A trivial claim is left out unless all-assertions is set, yet it still counts in the total: 4
  // counted, 3 recorded. With assertions off, the user-provided one is skipped before counting,
  // which gives 3 and 2. Claims without a comment get the text "assertion".
  const struct
  {
    bool all_assertions, assertions;
    std::vector<std::string> messages;
    unsigned total;
  } cases[] = {
    {true, true, {"assertion", "assertion", "user check", "generated check"}, 4},
    {false, true, {"assertion", "user check", "generated check"}, 4},
    {false, false, {"assertion", "generated check"}, 3},
  };

  for(const auto &test : cases)
  {
    equation.SSA_steps.clear();
    state = goto_symex_statet();
    state.guard.add(sym("y", bool_typet()));
    // A new executor for each case makes the claim counters start from zero.
    test_symext executor(full_ns, new_symbols, equation);
    executor.executor_options.set_option("all-assertions", test.all_assertions);
    executor.executor_options.set_option("assertions", test.assertions);
    start(main);
    for(int i = 0; i < 4; i++)
      executor.symex_step(functions, state);

    std::vector<std::string> messages;
    for(const auto &s : equation.SSA_steps)
    {
      ASSERT_TRUE(s.is_assert());
      messages.push_back(s.comment);
    }
    EXPECT_EQ(messages, test.messages);
    EXPECT_EQ(executor.claims_total, test.total);
    EXPECT_EQ(executor.claims_recorded, test.messages.size());
  }

  // the claim is the implication from the guard; the guard stays
  const auto &last = equation.SSA_steps.back();
  EXPECT_EQ(last.cond_expr.id(), "=>");
  EXPECT_EQ(last.cond_expr.op1(), sym("c#0", bool_typet()));
  // The single conjunct is y: claims are checked but not assumed, so a later claim does not depend
  // on an earlier one holding.
  EXPECT_EQ(state.guard.conjuncts.size(), 1u);
}

TEST_F(GotoSymexLoopTest, false_guard_records_only_locations)
{
  const exprt x = sym("x");
  goto_programt &main = body("main");
  add(main, ASSUME, gt(x, num(0)));
  add_assign(main, x, num(1));
  add_code(main, OTHER, codet("skip")); // not even checked
  add_return(main, nil());
  // On a live path this call would throw, because c::missing is not in the function table.
  add_call(main, nil(), "c::missing", {});
  add(main, ASSERT, gt(x, num(0)));
  add(main, LOCATION);
  targett g = add_goto(main, sym("c", bool_typet()));
  targett end = add(main, SKIP);
  g->targets.push_back(end);
  close(main);

  start(main);
  // Done after start and before the first step, so that instruction 0 is already unreachable.
  state.guard.make_false();
  // Nine steps cover instructions 0 to 8. The return moves on to the next instruction and does not
  // jump to the end, or the location at 6 would be missed.
  step(9);

  EXPECT_EQ(state.source.pc, at(main, 9));
  // The two steps come from the LOCATION at 6 and the goto at 7, which records a location of its
  // own.
  ASSERT_EQ(equation.SSA_steps.size(), 2u) << equation;
  for(const auto &s : equation.SSA_steps)
  {
    EXPECT_TRUE(s.is_location());
    EXPECT_TRUE(s.guard_expr.is_false());
  }
  EXPECT_EQ(equation.SSA_steps.front().source.pc, at(main, 6));
  EXPECT_EQ(equation.SSA_steps.back().source.pc, at(main, 7));
  // The goto has saved no state for its target, so there is nothing to merge at the SKIP.
  EXPECT_TRUE(state.top().goto_state_map.empty());
}

TEST_F(GotoSymexLoopTest, assumptions_extend_the_guard_and_threads_end_the_path)
{
  const exprt x = sym("x");
  goto_programt &main = body("main");
  add(main, ASSUME, gt(num(2), num(1)));
  side_effect_exprt choice("nondet");
  choice.type() = int_type();
  add(main, ASSUME, gt(x, choice));
  add(main, LOCATION);
  add(main, END_THREAD);
  add(main, ATOMIC_BEGIN);
  close(main);

  start(main);
  step(5);

  const auto s = steps();
  // The five instructions leave three steps: the second assumption, the location and the
  // assumption of END_THREAD. ATOMIC_BEGIN adds none.
  ASSERT_EQ(s.size(), 3u) << equation;

  // the trivial assumption is dropped; the other is recorded as it was
  // when it was made and then guards the steps after it
  ASSERT_TRUE(s[0]->is_assume());
  const exprt &assumed = s[0]->cond_expr;
  EXPECT_TRUE(mentions(assumed, "x#0")) << equation;
  // nondet_count is raised after a name is formed, so the choice made last carries the count minus
  // 1, unlike the dynamic objects, whose last number is the counter itself.
  EXPECT_TRUE(mentions(assumed, "symex::nondet" + std::to_string(basic_symext::nondet_count - 1)));
  // The step is recorded before its condition joins the guard, so it does not depend on itself;
  // the location after it is the first to carry the condition.
  EXPECT_TRUE(s[0]->guard_expr.is_true());
  EXPECT_EQ(s[1]->guard_expr, assumed);

  // END_THREAD assumes the guard, now false
  ASSERT_TRUE(s[2]->is_assume());
  EXPECT_TRUE(state.guard.is_false());
  EXPECT_EQ(s[2]->cond_expr, state.guard.as_expr());
  EXPECT_EQ(state.source.pc, at(main, 5));
}

} // namespace
