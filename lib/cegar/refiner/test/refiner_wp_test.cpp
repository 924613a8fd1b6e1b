// The backward walk of the weakest-precondition refiner on a C program:
// which instructions receive which predicates, loops walked through their
// summaries, and the induction over a summarised loop.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <cegar/refiner/refiner_wp.h>
#include <langapi/language_util.h>
#include <util/arith_tools.h>

#include "refiner_fixture.h"

using namespace test_expressions;

namespace
{

const char *const program = "int x, y;\n"
                            "void __ZANDRIC_assume(_Bool);\n"
                            "int main() {\n"
                            "  x = y;\n"
                            "  if(y > 2) y = 7;\n"
                            "  __ZANDRIC_assume(y < 9);\n"
                            "  assert(x > 5);\n"
                            "}\n";

// Records the parameter assignments the induction hands to its hook.
class recording_refinert: public refiner_wpt
{
public:
  using refiner_wpt::refiner_wpt;

  void add_induction_instruction(abstract_programt::targett pc, exprt &code, abstract_modelt &,
                                 predicatest &) override
  {
    instructions.emplace_back(pc, code);
  }

  std::vector<std::pair<abstract_programt::targett, exprt>> instructions;
};

class refiner_wp: public refiner_fixturet
{
protected:
  void SetUp() override
  {
    VELMIRA_REQUIRE_MARLCC();
    compile(program);
    first = abstract_main().instructions.begin();
    assign = assignment_to("x");
    jump = find([](const goto_programt::instructiont &i) { return i.is_goto(); });
    assume = find([](const goto_programt::instructiont &i) { return i.is_assume(); });
    assertion = find([](const goto_programt::instructiont &i) { return i.is_assert(); });
    info.guard = assertion->code.concrete_pc->guard;
  }

  // the predicates of a set of an instruction, printed in C
  std::set<std::string> printed(const abstract_transition_relationt::predicate_sett &numbers)
  {
    std::set<std::string> result;
    for(unsigned nr : numbers)
      result.insert(from_expr(p.ns, irep_idt(), predicates[nr]));
    return result;
  }

  std::set<std::string> from(abstract_programt::targett pc)
  {
    return printed(pc->code.transition_relation.from_predicates);
  }

  std::set<std::string> to(abstract_programt::targett pc)
  {
    return printed(pc->code.transition_relation.to_predicates);
  }

  bool refine(const std::vector<abstract_stept> &steps)
  {
    info.steps.assign(steps.begin(), steps.end());
    return refiner.refine_prefix(predicates, abstract_model, info);
  }

  recording_refinert refiner{args};
  fail_infot info;
  abstract_programt::targett first, assign, jump, assume, assertion;
};

typedef std::set<std::string> namest;

TEST_F(refiner_wp, precondition_along_the_prefix)
{
  EXPECT_FALSE(refine({state(first), state(assign), state(assertion)}));
  EXPECT_EQ(handler.count(6, "Refining set of predicates according to counterexample (WP)"), 1u);
  EXPECT_EQ(from(assertion), namest({"x > 5"}));
  EXPECT_EQ(to(assign), namest({"x > 5"}));
  EXPECT_EQ(from(assign), namest({"y > 5"}));
  EXPECT_TRUE(assign->code.re_abstract);
  // the first step is never visited
  EXPECT_TRUE(from(first).empty());
  EXPECT_TRUE(to(first).empty());
  // y > 5 is not refuted
  EXPECT_EQ(handler.count(2, "Failed to refute spurious trace with WPs"), 1u);

  // nothing new: the same walk changes nothing
  assign->code.re_abstract = false;
  EXPECT_TRUE(refine({state(first), state(assign), state(assertion)}));
  EXPECT_FALSE(assign->code.re_abstract);

  // no warning when the record does not ask for one
  info.warn_on_failure = false;
  refine({state(first), state(assign), state(assertion)});
  EXPECT_EQ(handler.count(2, "Failed to refute spurious trace with WPs"), 2u);
}

TEST_F(refiner_wp, short_prefixes)
{
  // two steps: only the failing condition, before the last instruction
  EXPECT_FALSE(refine({state(assign), state(assertion)}));
  EXPECT_EQ(from(assertion), namest({"x > 5"}));
  EXPECT_TRUE(to(assign).empty());
  EXPECT_TRUE(from(assign).empty());

  // one step: the same at its instruction; none: nothing
  EXPECT_FALSE(refine({state(assign)}));
  EXPECT_EQ(from(assign), namest({"x > 5"}));
  EXPECT_TRUE(refine({}));
}

TEST_F(refiner_wp, branches_assumptions_and_irrelevant_steps)
{
  const exprt &g = jump->code.concrete_pc->guard;
  const std::string condition = from_expr(p.ns, irep_idt(), g.id() == "not" ? g.op0() : g);
  ASSERT_EQ(condition, "y > 2");

  // the assumption comes after a predicate was added: it adds nothing to
  // the precondition; the goto still does
  const std::vector<abstract_stept> path{state(first), state(jump, {}, true),
                                         state(assume, {}, true), state(assertion)};
  EXPECT_FALSE(refine(path));
  EXPECT_EQ(from(assume), namest({"x > 5"}));
  EXPECT_EQ(from(jump), namest({"y > 2", "x > 5"}));

  // the same path again adds nothing until the assumption, which now
  // strengthens the precondition
  EXPECT_FALSE(refine(path));
  EXPECT_EQ(from(assume), namest({"x > 5", "y < 9"}));
  EXPECT_EQ(to(jump), namest({"x > 5", "y < 9"}));

  // an irrelevant step receives the precondition but does not change it
  info.guard = assertion->code.concrete_pc->guard;
  std::vector<abstract_stept> steps{state(first), state(jump), state(assign), state(assertion)};
  steps[2].relevant = false;
  refine(steps);
  EXPECT_EQ(from(assign), namest({"x > 5"}));
}

TEST_F(refiner_wp, walk_stops_where_the_precondition_is_true)
{
  // the condition of the goto itself: true once the jump is taken into
  // account, so the step before it receives nothing
  const exprt &g = jump->code.concrete_pc->guard;
  info.guard = g;
  refine({state(first), state(assign), state(jump, {}, true), state(assertion)});
  EXPECT_FALSE(from(assertion).empty());
  EXPECT_FALSE(to(jump).empty());
  EXPECT_TRUE(to(assign).empty());
  EXPECT_TRUE(from(assign).empty());
}

TEST_F(refiner_wp, loops_through_their_summaries)
{
  const exprt n = symbol_exprt("N", variable("x").type());
  const goto_programt::const_targett c_assign = assign->code.concrete_pc;

  fail_infot::induction_infot loop;
  loop.recurrence_predicates.push_back(equality_exprt(variable("x"), n));
  loop.recurrences[c_assign] = equality_exprt(variable("x"), n);
  loop.instructions[c_assign] = code_assignt(variable("x"), n);
  loop.parameter = n;
  loop.head_pc = assign;
  loop.tail_pc = assign;

  abstract_stept begin(abstract_stept::LOOP_BEGIN), end(abstract_stept::LOOP_END);
  const std::vector<abstract_stept> steps{state(first),  state(first), begin,
                                          state(assign), end,          state(assertion)};

  // without summaries the markers are plain steps; a LOOP_BEGIN with no
  // loop end after it is one too
  info.use_invariants = true;
  EXPECT_FALSE(refine(steps));
  EXPECT_EQ(from(assign), namest({"y > 5"}));
  // (the same predicates again: nothing new)
  EXPECT_TRUE(refine({state(first), begin, state(assign), state(assertion)}));
  EXPECT_TRUE(refiner.from_induction_predicates.empty());

  // with the summary the assignment makes x arbitrary and the loop
  // condition, the recurrence, joins the precondition at the loop's begin
  info.induction_infos.push_back(loop);
  handler.messages.clear();
  EXPECT_FALSE(refine(steps));
  EXPECT_EQ(handler.count(6, "Using recurrence predicates detected by loop detection."), 1u);
  EXPECT_EQ(to(first).count("x == N"), 1u);
  // and the induction ran
  EXPECT_EQ(refiner.from_induction_predicates.size(), 1u);
}

TEST_F(refiner_wp, induction_over_one_summary)
{
  const typet type = variable("x").type();
  const exprt n = symbol_exprt("N", type);

  fail_infot::induction_infot loop;
  loop.recurrence_predicates.push_back(equality_exprt(variable("x"), n));
  loop.parameter = n;
  loop.head_pc = jump;
  loop.tail_pc = assume;
  info.induction_infos.push_back(loop);

  refiner.add_induction_predicates(info, abstract_model, predicates);

  auto conjunction = [&](const exprt &value)
  { return op("and", typet("bool"), {equality_exprt(variable("x"), value)}); };
  const exprt successor = op("+", type, {from_integer(1, type), n});
  typedef std::set<exprt> exprst;
  ASSERT_EQ(refiner.from_induction_predicates.size(), 2u);
  EXPECT_EQ(refiner.from_induction_predicates[jump], exprst({conjunction(from_integer(0, type))}));
  EXPECT_EQ(refiner.from_induction_predicates[assume], exprst({conjunction(successor)}));
  EXPECT_EQ(refiner.to_induction_predicates[jump], exprst({conjunction(n)}));
  EXPECT_EQ(refiner.to_induction_predicates[assume], exprst({conjunction(n)}));

  ASSERT_EQ(refiner.instructions.size(), 2u);
  EXPECT_TRUE(refiner.instructions[0].first == jump);
  EXPECT_EQ(refiner.instructions[0].second, code_assignt(n, from_integer(0, type)));
  EXPECT_TRUE(refiner.instructions[1].first == assume);
  EXPECT_EQ(refiner.instructions[1].second, code_assignt(n, successor));

  // a program variable as the count gets no assignments
  info.induction_infos.front().parameter_is_variable = true;
  refiner.instructions.clear();
  refiner.add_induction_predicates(info, abstract_model, predicates);
  EXPECT_TRUE(refiner.instructions.empty());
  EXPECT_EQ(refiner.to_induction_predicates.size(), 2u);

  // no summaries: both maps empty
  info.induction_infos.clear();
  refiner.add_induction_predicates(info, abstract_model, predicates);
  EXPECT_TRUE(refiner.from_induction_predicates.empty());
  EXPECT_TRUE(refiner.to_induction_predicates.empty());
}

TEST(refiner_wp_summaries, instructions_and_recurrences_of_the_innermost_loop)
{
  goto_programt program;
  const goto_programt::targett c = program.add_instruction(ASSIGN);
  const exprt x = sym("c::x", sbv(32)), n = sym("N", sbv(32));
  const exprt recurrence = equality_exprt(x, n);

  refiner_wpt::induction_stackt stack;
  exprt found = true_exprt();
  codet code;
  exprt condition = static_cast<const exprt &>(get_nil_irep());
  EXPECT_FALSE(refiner_wpt::get_recurrence(c, stack, found));
  EXPECT_FALSE(refiner_wpt::get_instruction(c, stack, code, condition));
  EXPECT_TRUE(found.is_true());
  EXPECT_TRUE(condition.is_nil());

  fail_infot::induction_infot outer, inner;
  outer.recurrences[c] = recurrence;
  outer.instructions[c] = code_assignt(x, n);
  stack = {outer, inner};
  // only the innermost loop counts
  EXPECT_FALSE(refiner_wpt::get_recurrence(c, stack, found));
  stack.pop_back();
  EXPECT_TRUE(refiner_wpt::get_recurrence(c, stack, found));
  EXPECT_EQ(found, recurrence);

  condition = true_exprt();
  ASSERT_TRUE(refiner_wpt::get_instruction(c, stack, code, condition));
  exprt arbitrary("nondet_symbol", sbv(32));
  arbitrary.set("identifier", "loop$c::x_1");
  EXPECT_EQ(code, code_assignt(x, arbitrary));
  EXPECT_EQ(condition, op("and", typet("bool"), {recurrence, true_exprt()}));
}

} // namespace
