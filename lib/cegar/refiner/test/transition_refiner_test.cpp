// The checks of single abstract transitions on a C program, the constraints
// that remove spurious ones, the cache of feasible ones, and the order of
// the two ways to refine.
#include <cegar/abstractor/abstract_model.h>
#include <cegar/refiner/refiner_wp.h>
#include <testing/predicate_constraints.h>
#include <testing/thrown.h>

#include "refiner_fixture.h"

using namespace test_expressions;

namespace
{

const char *const program = "int x, y;\n"
                            "void __ZANDRIC_assume(_Bool);\n"
                            "int main() {\n"
                            "  x = 1;\n"
                            "  if(y > 0) x = 2; else x = 3;\n"
                            "  __ZANDRIC_assume(y > 3);\n"
                            "  assert(x > 0);\n"
                            "}\n";

// A transition refiner whose prefix refinement only counts its calls and
// answers as told.
class counting_refinert: public transition_refinert
{
public:
  using transition_refinert::transition_refinert;

  bool refine_prefix(predicatest &, abstract_modelt &, const fail_infot &) override
  {
    calls++;
    return prefix_result;
  }

  unsigned calls = 0;
  bool prefix_result = true;
};

class transition_refiner: public refiner_fixturet
{
protected:
  void SetUp() override
  {
    VELMIRA_REQUIRE_MARLCC();
    compile(program);
  }

  // the conditional goto of the if, and the goto over the else branch
  abstract_programt::targett conditional()
  {
    return find([](const goto_programt::instructiont &i)
                { return i.is_goto() && !i.guard.is_true(); });
  }

  abstract_programt::targett assumption()
  {
    return find([](const goto_programt::instructiont &i) { return i.is_assume(); });
  }

  // the assignment x = 1 defining P0, x == 1, with the given new value
  abstract_programt::targett x_is_1(const exprt &value)
  {
    predicates.lookup(compare("=", "x", 1));
    const abstract_programt::targett assign = assignment_to("x");
    assign->code.transition_relation.to_predicates.insert(0);
    assign->code.transition_relation.values[0] = value;
    return assign;
  }

  counting_refinert refiner{args};
  bool flag = false;
};

TEST_F(transition_refiner, assignment_spurious_ok_and_cached)
{
  const abstract_programt::targett assign = x_is_1(static_cast<const exprt &>(get_nil_irep()));
  abstract_transition_relationt &relation = assign->code.transition_relation;

  // x == 1 cannot be false after x = 1: the constraint is the next value
  EXPECT_TRUE(refiner.check_transition(predicates, state(assign, {false}),
                                       state(std::next(assign), {false}), flag));
  EXPECT_EQ(handler.count(9, "Transition is spurious, refining"), 1u);
  ASSERT_EQ(relation.constraints.size(), 1u);
  EXPECT_EQ(relation.constraints.front(), predicate_leaf(0, true));

  EXPECT_FALSE(
    refiner.check_transition(predicates, state(assign), state(std::next(assign), {true}), flag));
  EXPECT_EQ(handler.count(9, "Transition is OK"), 1u);
  EXPECT_EQ(refiner.transition_cache.size(), 1u);

  // the same transition again: from the cache, no solver
  const unsigned runs = solver_runs();
  EXPECT_FALSE(
    refiner.check_transition(predicates, state(assign), state(std::next(assign), {true}), flag));
  EXPECT_EQ(handler.count(9, "Transition is in cache"), 1u);
  EXPECT_EQ(solver_runs(), runs);
  EXPECT_EQ(relation.constraints.size(), 1u);
}

TEST_F(transition_refiner, assignment_clause_over_conflicting_values)
{
  // x > 0 before, x == 1 and y > 0 after x = 1: only the next value of
  // x == 1 conflicts, so the clause names nothing else; its leaf is
  // negated where the observed value is true
  predicates.lookup(compare(">", "x", 0));
  predicates.lookup(compare("=", "x", 1));
  predicates.lookup(compare(">", "y", 0));
  const abstract_programt::targett assign = assignment_to("x");
  abstract_transition_relationt &relation = assign->code.transition_relation;
  relation.from_predicates = {0};
  relation.to_predicates = {1, 2};
  relation.values[1] = true_exprt();

  EXPECT_TRUE(refiner.check_transition(predicates, state(assign, {true, false, true}),
                                       state(std::next(assign), {true, false, true}), flag));
  ASSERT_EQ(relation.constraints.size(), 1u);
  EXPECT_EQ(relation.constraints.front(), predicate_leaf(1, true));

  // x == 1 false before and true after x = 2: whatever the solver's
  // conflict holds, the clause excludes what was observed and keeps the
  // transition that x = 2 can take
  const abstract_programt::targett two = assignment_to("x", 1);
  abstract_transition_relationt &second = two->code.transition_relation;
  second.from_predicates = {1};
  second.to_predicates = {1};
  second.values[1] = false_exprt();
  EXPECT_TRUE(
    refiner.check_transition(predicates, state(two), state(std::next(two), {false, true}), flag));
  ASSERT_EQ(second.constraints.size(), 1u);
  EXPECT_FALSE(holds(second.constraints.front(), {{"1", false}}, {{"1", true}}));
  EXPECT_TRUE(holds(second.constraints.front(), {{"1", false}}, {{"1", false}}));
}

TEST_F(transition_refiner, skips_and_unchecked_instructions)
{
  predicates.lookup(compare("=", "x", 1));
  const abstract_programt::targett assign = assignment_to("x");
  abstract_transition_relationt &relation = assign->code.transition_relation;

  // nothing changes the predicates: skip, or nothing at all to check
  EXPECT_FALSE(refiner.check_transition(predicates, state(assign), state(std::next(assign)), flag));
  EXPECT_EQ(handler.count(9, "no predicates to check"), 1u);
  relation.to_predicates.insert(0);
  EXPECT_FALSE(refiner.check_transition(predicates, state(assign), state(std::next(assign)), flag));
  EXPECT_EQ(handler.count(9, "Transition is skip"), 1u);

  // a goto that always jumps, and an assertion, are never checked
  const abstract_programt::targett jump =
    find([](const goto_programt::instructiont &i) { return i.is_goto() && i.guard.is_true(); });
  jump->code.transition_relation.from_predicates.insert(0);
  const abstract_programt::targett assertion =
    find([](const goto_programt::instructiont &i) { return i.is_assert(); });
  assertion->code.transition_relation.from_predicates.insert(0);
  handler.messages.clear();
  EXPECT_FALSE(
    refiner.check_transition(predicates, state(jump, {}, true), state(std::next(jump)), flag));
  EXPECT_FALSE(
    refiner.check_transition(predicates, state(assertion), state(std::next(assertion)), flag));
  EXPECT_TRUE(handler.messages.empty());
  EXPECT_TRUE(jump->code.transition_relation.constraints.empty());
}

TEST_F(transition_refiner, goto_taken_and_not_taken_fill_one_choice)
{
  const abstract_programt::targett jump = conditional();
  // the jump's own condition as the predicate
  predicates.lookup(jump->code.concrete_pc->guard);
  abstract_transition_relationt &relation = jump->code.transition_relation;
  relation.from_predicates.insert(0);

  // taken although the condition is false
  EXPECT_TRUE(
    refiner.check_transition(predicates, state(jump, {false}, true), state(std::next(jump)), flag));
  // not taken although it is true
  EXPECT_TRUE(
    refiner.check_transition(predicates, state(jump, {true}, false), state(std::next(jump)), flag));

  exprt not_p0 = predicate_leaf(0);
  not_p0.make_not();
  ASSERT_EQ(relation.constraints.size(), 1u);
  const exprt &choose = relation.constraints.front();
  EXPECT_EQ(choose.id(), "bp_schoose");
  ASSERT_EQ(choose.operands().size(), 2u);
  EXPECT_EQ(choose.op0(), op("or", typet("bool"), {false_exprt(), predicate_leaf(0)}));
  EXPECT_EQ(choose.op1(), op("or", typet("bool"), {false_exprt(), not_p0}));

  // a feasible branch is cached
  EXPECT_FALSE(
    refiner.check_transition(predicates, state(jump, {true}, true), state(std::next(jump)), flag));
  EXPECT_EQ(handler.count(9, "Transition is OK"), 1u);
  EXPECT_EQ(refiner.transition_cache.size(), 1u);
}

TEST_F(transition_refiner, assumption_and_impossible_states)
{
  predicates.lookup(compare(">", "y", 0));
  predicates.lookup(compare(">", "y", 3));
  const abstract_programt::targett assume = assumption();
  abstract_transition_relationt &relation = assume->code.transition_relation;
  relation.from_predicates = {0};

  // y > 3 cannot hold with y > 0 false: the assumption fails there
  EXPECT_TRUE(refiner.check_transition(predicates, state(assume, {false, false}, true),
                                       state(std::next(assume)), flag));
  ASSERT_EQ(relation.constraints.size(), 1u);
  EXPECT_EQ(relation.constraints.front(), predicate_leaf(0));

  // y > 0 false with y > 3 true is no state at all
  relation.from_predicates = {0, 1};
  EXPECT_FALSE(refiner.check_transition(predicates, state(assume, {false, true}, true),
                                        state(std::next(assume)), flag));
  EXPECT_EQ(handler.count(9, "Guarded transition spurious due to invalid abstract state."), 1u);
  EXPECT_EQ(relation.constraints.size(), 1u);
}

TEST(constrain_transitions, choose_and_negated_cubes)
{
  recording_handlert handler;
  contextt context;
  namespacet ns(context);
  concrete_modelt model(ns);
  counting_refinert refiner(loop_componentt::argst(handler, ns, model));

  // a cube true decides the condition everywhere
  abstract_transition_relationt jump;
  refiner.constrain_goto_transition(jump, true_exprt(), false);
  ASSERT_EQ(jump.constraints.size(), 1u);
  EXPECT_EQ(jump.constraints.front().op0(), op("or", typet("bool"), {false_exprt(), true_exprt()}));
  EXPECT_TRUE(jump.constraints.front().op1().is_false());

  // negations: of a constant, of a negation, of anything else
  abstract_transition_relationt assume;
  exprt not_p = predicate_leaf(2);
  not_p.make_not();
  refiner.constrain_assume_transition(assume, true_exprt());
  refiner.constrain_assume_transition(assume, not_p);
  refiner.constrain_assume_transition(assume, predicate_leaf(2));
  ASSERT_EQ(assume.constraints.size(), 3u);
  EXPECT_TRUE(assume.constraints.front().is_false());
  EXPECT_EQ(*std::next(assume.constraints.begin()), predicate_leaf(2));
  EXPECT_EQ(assume.constraints.back(), not_p);
}

TEST_F(transition_refiner, walk_over_states_and_order_of_refinements)
{
  const abstract_programt::targett assign = x_is_1(static_cast<const exprt &>(get_nil_irep()));
  abstract_transition_relationt &relation = assign->code.transition_relation;

  fail_infot info;
  abstract_stept loop_begin(abstract_stept::LOOP_BEGIN);
  // a single state checks nothing
  info.steps = {state(assign)};
  EXPECT_TRUE(refiner.check_transitions(predicates, abstract_model, info));

  // loop markers, and states without an instruction, are passed over; the
  // spurious transition is found
  info.steps = {state(assign), loop_begin, abstract_stept(abstract_stept::STATE),
                state(std::next(assign), {false})};
  EXPECT_FALSE(refiner.check_transitions(predicates, abstract_model, info));
  EXPECT_EQ(relation.constraints.size(), 1u);

  // an irrelevant state starts no transition; the state after it is the
  // next from-state, unchecked and whatever its own flag
  info.steps.front().relevant = false;
  relation.constraints.clear();
  EXPECT_TRUE(refiner.check_transitions(predicates, abstract_model, info));
  EXPECT_TRUE(relation.constraints.empty());
  info.steps = {state(std::prev(assign)), state(assign), state(std::next(assign), {false})};
  info.steps.front().relevant = false;
  std::next(info.steps.begin())->relevant = false;
  handler.messages.clear();
  EXPECT_FALSE(refiner.check_transitions(predicates, abstract_model, info));
  EXPECT_EQ(relation.constraints.size(), 1u);
  EXPECT_EQ(handler.count(9, "no predicates to check"), 0u);
  EXPECT_EQ(handler.count(9, "Transition is spurious, refining"), 1u);

  // transitions first: a refuted transition leaves the prefix alone
  info.steps = {state(assign), state(std::next(assign), {false})};
  EXPECT_FALSE(refiner.refine(predicates, abstract_model, info));
  EXPECT_EQ(refiner.calls, 0u);

  // prefix first: a prefix that refines ends it, one that does not goes
  // on to the transitions
  refiner.prefix_first = true;
  refiner.prefix_result = false;
  relation.constraints.clear();
  EXPECT_FALSE(refiner.refine(predicates, abstract_model, info));
  EXPECT_EQ(refiner.calls, 1u);
  EXPECT_TRUE(relation.constraints.empty());
  refiner.prefix_result = true;
  EXPECT_FALSE(refiner.refine(predicates, abstract_model, info));
  EXPECT_EQ(refiner.calls, 2u);
  EXPECT_EQ(relation.constraints.size(), 1u);
}

TEST_F(transition_refiner, lifter_fails_on_feasible_transitions)
{
  const abstract_programt::targett assign = x_is_1(true_exprt());

  refiner_liftert lifter(args);
  fail_infot info;
  info.steps = {state(assign), state(std::next(assign), {true})};

  std::string text;
  std::string out = capture_stdout(
    [&]
    {
      capture_stdiot io;
      text = thrown([&] { lifter.refine(predicates, abstract_model, info); });
      std::fputs(io.out.str().c_str(), stdout);
    });
  EXPECT_EQ(text, "refinement failure");
  std::ostringstream expected;
  for(const abstract_stept &s : info.steps)
    expected << s;
  expected << "\nPredicates:\nP0: x == 1\n\n";
  EXPECT_EQ(out, expected.str());
  EXPECT_EQ(handler.count(6, "Refining set of predicates according to counterexample"), 1u);
  EXPECT_EQ(handler.count(6, "Checking transitions"), 1u);
}

} // namespace
