// The failure records that the plain simulator fills.
#include <gtest/gtest.h>

#include "simulation.h"

namespace
{

// Checks the failure record of the simulator, both after complete runs and by calling
// get_fail_info directly. The complete runs compile a small program, walk an abstract path through
// it and simulate that path, so walk has to come before is_spurious. Taking the false side of the
// branch in this program contradicts x = 1, which makes the branch the earliest point of failure.
const char *const branch_program = "int main() { int x; x = 1; if(x == 1) x = 2; assert(x == 5); }";

// the same steps, by their instructions
void expect_same_steps(const std::list<abstract_stept> &a, const std::list<abstract_stept> &b)
{
  // Equal sizes keep the iterator over b in range; on a mismatch this leaves the helper before the
  // loop.
  ASSERT_EQ(a.size(), b.size());
  auto it = b.begin();
  for(const abstract_stept &step : a)
  {
    EXPECT_TRUE(step.pc == it->pc);
    EXPECT_EQ(step.guard, it->guard);
    it++;
  }
}

TEST(fail_info, failing_prefix_and_whole_path)
{
  VELMIRA_REQUIRE_MARLCC();
  simulation s(branch_program, true);
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk({false});
  ASSERT_TRUE(s.is_spurious());

  expect_same_steps(s.fail_info.all_steps, s.counterexample.steps);
  // the prefix up to the branch, which is its last step
  std::list<abstract_stept> prefix;
  for(const abstract_stept &step : s.counterexample.steps)
  {
    prefix.push_back(step);
    if(step.pc->is_goto())
      break;
  }
  expect_same_steps(s.fail_info.steps, prefix);
  EXPECT_TRUE(&s.fail_info.last_step() == &s.fail_info.steps.back());
  EXPECT_TRUE(s.fail_info.last_step().pc->is_goto());
  EXPECT_FALSE(s.fail_info.use_invariants);
  EXPECT_TRUE(s.fail_info.warn_on_failure);
  EXPECT_TRUE(s.fail_info.induction_infos.empty());
}

TEST(fail_info, failing_at_the_first_step)
{
  VELMIRA_REQUIRE_MARLCC();
  simulation s("int main() { int x; assert(x == x); }", true);
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk();
  // the assertion alone
  s.counterexample.steps.erase(s.counterexample.steps.begin(),
                               std::prev(s.counterexample.steps.end()));
  ASSERT_TRUE(s.is_spurious());
  ASSERT_EQ(s.fail_info.steps.size(), 1u);
  EXPECT_TRUE(s.fail_info.last_step().pc->is_assert());
}

TEST(fail_info, failing_guard)
{
  VELMIRA_REQUIRE_MARLCC();
  simulation s(branch_program);
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk({false});

  simulator_symext::prefixt prefix(s.p.ns);
  goto_symex_statet state;
  state.initialize(s.p.model.goto_functions);
  s.simulator->build_equation_prefix(s.counterexample, prefix, state, false);

  auto branch = prefix.equation.SSA_steps.begin();
  // The branch decision appears in the equation as an assumption whose source is the goto.
  while(!(branch->is_assume() && branch->source.pc->is_goto()))
    branch++;
  const exprt &condition = branch->source.pc->guard;
  // make_not works in place, so the negation is built on a copy and the program's guard stays as
  // it is.
  exprt negated = condition;
  negated.make_not();
  auto assertion = std::prev(prefix.equation.SSA_steps.end());

  struct
  {
    symex_target_equationt::SSA_stepst::iterator step;
    bool false_guard;
    exprt guard;
  } cases[] = {
    {branch, false, condition},
    {branch, true, negated},
    {assertion, false, assertion->source.pc->guard},
    {assertion, true, assertion->source.pc->guard},
  };
  simulator_sat_dect unused;
  for(const auto &c : cases)
  {
    // The guard is set by hand to reach both outcomes without solving; only the branch with a
    // false guard expects a negated condition.
    c.step->guard_expr = c.false_guard ? exprt(false_exprt()) : exprt(true_exprt());
    fail_infot fail_info;
    s.simulator->get_fail_info(s.counterexample, unused, prefix, c.step, fail_info);
    EXPECT_EQ(fail_info.guard, c.guard);
    EXPECT_TRUE(fail_info.last_step().pc->code.concrete_pc == c.step->source.pc);
  }
}

TEST(fail_info, last_step_of_an_empty_record)
{
  fail_infot fail_info;
  EXPECT_TRUE(fail_info.guard.is_nil());
  // The pattern matches the text of the failed assertion, so an empty record must abort here.
  EXPECT_DEATH(fail_info.last_step(), "!steps.empty\\(\\)");
}

} // namespace
