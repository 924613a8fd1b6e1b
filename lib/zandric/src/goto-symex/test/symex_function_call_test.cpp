// Calls and returns of the goto executor: the level-1 names of each
// call's locals, parameters with casts, functions without a body, the
// built-in calls, returns in the middle of a body, and the recursion
// bound.
#include "goto_fixture.h"

using namespace symex_test;

namespace
{

// The tests share one callee, c::f, with an int parameter c::f::a and a local c::f::x. Each test
// builds its own body for it, drives a call from main, and reads the effect from the SSA steps and
// from the state that is left.
class SymexCallTest: public GotoSymexTest
{
protected:
  exprt a, lx, c;
  code_typet f_type;

  void SetUp() override
  {
    GotoSymexTest::SetUp();
    a = local("c::f::a");
    lx = local("c::f::x");
    c = sym("c", bool_typet());
    code_typet::argumentt parameter(int_type());
    // The identifier links the parameter to the symbol a above: an argument is assigned to the
    // name stored here, as in c::f::a@1#1.
    parameter.set_identifier("c::f::a");
    f_type.arguments().push_back(parameter);
  }

  // Names both locals of c::f for its frame. A call renames them all on entry, used or not: an
  // empty body still yields c::f::a@1 and c::f::x@1.
  static void close_f(goto_programt &f) { close(f, {"c::f::a", "c::f::x"}); }

  // the identifiers of the assigned SSA names, in order
  std::vector<std::string> assigned() const
  {
    // Locations and outputs are skipped, so the expected lists need no entry for the location that
    // a call records.
    std::vector<std::string> r;
    for(const auto &s : equation.SSA_steps)
      if(s.is_assignment())
        r.push_back(s.lhs.get_string("identifier"));
    return r;
  }
};

TEST_F(SymexCallTest, each_call_gives_the_callee_locals_new_level1_names)
{
  goto_programt &f = body("c::f", f_type);
  add_assign(f, lx, plus(a, num(1)));
  close_f(f);

  goto_programt &main = body("main");
  add_call(main, nil(), "c::f", {num(1)});
  add_call(main, nil(), "c::f", {sym("y")});
  add_assign(main, sym("x"), sym("y"));
  close(main);

  symex(functions);

  // The number after @ counts the calls and the one after # the assignments to that name. The
  // first call sets c::f::a@1#1 and c::f::x@1#1; the second has fresh names, so # starts again at
  // 1 under @2. The global x has no @ part.
  EXPECT_EQ(
    assigned(),
    (std::vector<std::string>{"c::f::a@1#1", "c::f::x@1#1", "c::f::a@2#1", "c::f::x@2#1", "x#1"}));
  // the parameter is read in the caller's context, the sum in the callee's
  EXPECT_EQ(equation.SSA_steps.back().rhs, sym("y#0"));
  // The counter keeps growing so that level-1 names are not reused, while the depth is back at 0
  // once both calls have ended.
  EXPECT_EQ(symex.call_counter.at("c::f"), 2u);
  EXPECT_EQ(symex.recursion_depth.at("c::f"), 0u);
}

TEST_F(SymexCallTest, arguments_are_cast_to_their_parameters_and_extra_ones_ignored)
{
  close_f(body("c::f", f_type));
  const exprt ch = variable("ch", char_type());

  goto_programt &main = body("main");
  add_call(main, nil(), "c::f", {ch, num(7)});
  close(main);

  start(main);
  step();

  const auto s = steps();
  // One location for the call and one assignment for ch; the 7 has no parameter to go to and
  // leaves no step.
  ASSERT_EQ(s.size(), 2u) << equation;
  EXPECT_TRUE(s[0]->is_location());
  EXPECT_EQ(s[1]->lhs, sym("c::f::a@1#1"));
  EXPECT_EQ(s[1]->original_lhs, a);
  EXPECT_EQ(s[1]->rhs.id(), "typecast");
  EXPECT_EQ(s[1]->rhs.type(), int_type());
  EXPECT_EQ(s[1]->rhs.op0(), sym("ch#0", char_type()));

  // the callee's frame is entered at its first instruction
  EXPECT_EQ(state.call_stack.size(), 2u);
  EXPECT_EQ(state.source.pc, functions.function_map.at("c::f").body.instructions.begin());
  EXPECT_EQ(state.top().calling_location.pc, at(main, 0));
  EXPECT_EQ(state.top().local_variables, (std::set<irep_idt>{"c::f::a@1", "c::f::x@1"}));
}

TEST_F(SymexCallTest, functions_without_body_and_built_ins_record_a_location)
{
  functions.function_map["c::g"].type = code_typet();
  exprt text("implicit_address_of");
  exprt literal("string-constant");
  literal.set("value", "event");
  text.move_to_operands(literal);

  goto_programt &main = body("main");
  targett with_result = add_call(main, sym("y"), "c::g", {});
  with_result->code.location().set_line(12u);
  add_call(main, nil(), "c::g", {});
  add_call(main, nil(), "c::__ZANDRIC_fkt_anything", {sym("x")});
  add_call(main, nil(), "c::WEXA_trace", {num(0), text, sym("x")});
  // Indexing the map inserts an entry without a body, which must exist before the call is stepped.
  functions.function_map["c::WEXA_trace"];
  close(main);

  // The counter is static and may have advanced in earlier tests, so its value is taken just
  // before the run; the first nondet symbol gets that number.
  const unsigned n = basic_symext::nondet_count;
  start(main);
  step(4);
  EXPECT_EQ(state.source.pc, at(main, 4));

  const auto s = steps();
  // Four calls give 2 + 1 + 1 + 2 steps: a result adds an assignment to its location, and the
  // trace adds an output.
  ASSERT_EQ(s.size(), 6u) << equation;
  EXPECT_TRUE(s[0]->is_location());
  EXPECT_EQ(s[1]->assignment_type, symex_targett::STATE);
  EXPECT_EQ(s[1]->lhs, sym("y#1"));
  EXPECT_EQ(s[1]->rhs.id(), "nondet_symbol");
  EXPECT_EQ(s[1]->rhs.get_string("identifier"), "symex::" + std::to_string(n));
  EXPECT_EQ(static_cast<const exprt &>(s[1]->rhs).location().get_line(), "12");
  EXPECT_TRUE(s[2]->is_location());
  EXPECT_TRUE(s[3]->is_location());
  // the trace call is recorded and then handled as a call without body
  EXPECT_TRUE(s[4]->is_location());
  EXPECT_TRUE(s[5]->is_output());
  EXPECT_EQ(s[5]->io_args.back(), sym("x#0"));
}

TEST_F(SymexCallTest, return_mid_body_leaves_the_rest_under_a_false_guard)
{
  goto_programt &f = body("c::f", f_type);
  add_return(f, a);
  add_assign(f, sym("y"), num(5));
  add_call(f, nil(), "c::g", {});
  close_f(f);

  goto_programt &main = body("main");
  add_call(main, sym("x"), "c::f", {num(3)});
  add(main, SKIP);
  close(main);

  start(main);
  // With c in the guard, the merge at the end can be told from a plain reset to true: the guard
  // must come back as exactly c.
  state.guard.add(c);
  step();
  step();
  EXPECT_TRUE(state.guard.is_false());
  const std::size_t after_return = equation.SSA_steps.size();

  // The pc moves over the assignment to y and the call of c::g, but a false guard keeps both out
  // of the equation.
  step(2);
  EXPECT_EQ(equation.SSA_steps.size(), after_return);

  // END_FUNCTION merges the returning path and moves past the call
  step();
  EXPECT_EQ(state.source.pc, at(main, 1));
  EXPECT_EQ(state.guard.conjuncts, guardt::conjunctst{c});
  EXPECT_EQ(state.call_stack.size(), 1u);
  // Leaving the frame also drops the level-2 entries of its locals.
  EXPECT_EQ(state.level2.current_names.count("c::f::a@1"), 0u);

  EXPECT_EQ(assigned(), (std::vector<std::string>{"c::f::a@1#1", "x#1"}));
  EXPECT_EQ(equation.SSA_steps.back().rhs, num(3)) << equation;
}

TEST_F(SymexCallTest, step_return_stays_on_the_call_and_end_of_function_moves_past)
{
  goto_programt &f = body("c::f", f_type);
  add_return(f, nil());
  close_f(f);

  goto_programt &main = body("main");
  add_call(main, nil(), "c::f", {num(3)});
  add(main, SKIP);
  close(main);

  start(main);
  step();
  symex.symex_step_return(state);
  EXPECT_EQ(state.source.pc, at(main, 0));
  EXPECT_EQ(state.call_stack.size(), 1u);
  EXPECT_TRUE(equation.SSA_steps.back().is_location());

  // The pc is still on the call, so these steps run it afresh: entry, return, END_FUNCTION.
  step(3);
  EXPECT_EQ(state.source.pc, at(main, 1));
  EXPECT_EQ(state.call_stack.size(), 1u);
  EXPECT_FALSE(state.guard.is_false());
}

TEST_F(SymexCallTest, exceeded_recursion_bound_skips_the_call)
{
  goto_programt &f = body("c::f", f_type);
  add_call(f, nil(), "c::f", {a});
  close_f(f);

  goto_programt &main = body("main");
  add_call(main, nil(), "c::f", {num(3)});
  close(main);

  for(const bool assertions : {true, false})
  {
    // Both passes share the equation and the state, so these are reset, and a new executor starts
    // with its own call counts and recursion depths.
    equation.SSA_steps.clear();
    state = goto_symex_statet();
    test_symext executor(full_ns, new_symbols, equation);
    executor.recursion_bound = 1;
    executor.executor_options.set_option("unwinding-assertions", assertions);

    start(main);
    executor.symex_step(functions, state);
    executor.symex_step(functions, state);

    // With a bound of 1 the call from main is entered, giving two frames; the call inside c::f is
    // skipped and the pc moves to its next instruction.
    EXPECT_EQ(state.call_stack.size(), 2u);
    EXPECT_EQ(state.source.pc, at(functions.function_map.at("c::f").body, 1));
    EXPECT_EQ(count(symex_target_equationt::SSA_stept::ASSERT), assertions ? 1u : 0u);
    if(assertions)
    {
      EXPECT_EQ(equation.SSA_steps.back().comment, "recursion unwinding assertion");
      // The condition is plain false, so the claim fails on any feasible path that reaches the
      // bound.
      EXPECT_TRUE(equation.SSA_steps.back().cond_expr.is_false());
    }
  }
}

} // namespace
