// The plain simulator on abstract paths through C programs.
#include <gtest/gtest.h>

#include <testing/thrown.h>

#include "simulation.h"

namespace
{

// Checks the plain simulator's verdict on abstract paths through small C programs, and what it
// leaves behind for the rest of the loop. Each test compiles a program, lets walk() choose the
// path, and then asks is_spurious(): false means that a concrete run follows the path and violates
// the assertion, true that there is none. The evidence is read from the concrete trace, the
// failing prefix in fail_info and the recorded messages. One test calls the equation builder
// directly to look at its step maps.
TEST(simulator_symex, genuine_counterexample)
{
  VELMIRA_REQUIRE_MARLCC();
  for(bool shortest_prefix : {false, true})
  {
    simulation s("int main() { int x; x = 1; assert(x == 2); }", shortest_prefix);
    ASSERT_TRUE(s.compiled) << s.p.program.errors;
    s.walk();
    // The stale mode must be gone afterwards, which shows that the simulator replaces an old trace
    // rather than adding to it.
    s.concrete.goto_trace.mode = "stale";
    EXPECT_FALSE(s.is_spurious());
    EXPECT_EQ(s.handler.count(6, "Simulating abstract counterexample on concrete program"), 1u);
    EXPECT_EQ(s.handler.count(6, "Simulation successful"), 1u);
    EXPECT_EQ(s.handler.count(6, "Path slicing"), 0u);
    EXPECT_TRUE(s.concrete.goto_trace.mode.empty());
    ASSERT_FALSE(s.concrete.goto_trace.steps.empty());
    EXPECT_TRUE(s.concrete.goto_trace.steps.back().is_assert());
    EXPECT_TRUE(s.fail_info.steps.empty());
  }
}

// Since x is 1 at the if, only the true branch can be run. The assertion fails on either branch,
// so a spurious result is due to the branch decision and not to the assertion.
const char *const branch_program = "int main() { int x; x = 1; if(x == 1) x = 2; assert(x == 5); }";

TEST(simulator_symex, spurious_branch_whole_path)
{
  VELMIRA_REQUIRE_MARLCC();
  simulation s(branch_program);
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk({false}); // the false branch of the if, which jumps over x = 2
  EXPECT_TRUE(s.is_spurious());
  EXPECT_EQ(s.handler.count(6, "Spurious counterexample."), 1u);
  EXPECT_EQ(s.handler.count(6, "Simulation successful"), 0u);
  EXPECT_TRUE(s.concrete.goto_trace.steps.empty());
  // the whole path fails at its assertion
  EXPECT_EQ(s.fail_info.steps.size(), s.counterexample.steps.size());
  // all_steps holds the full path and steps the failing prefix. Without the prefix search the two
  // have the same length, although the contradiction already lies at the branch.
  EXPECT_EQ(s.fail_info.all_steps.size(), s.counterexample.steps.size());
  EXPECT_TRUE(s.fail_info.last_step().pc->is_assert());
  EXPECT_EQ(s.fail_info.guard, s.fail_info.last_step().pc->code.concrete_pc->guard);
}

TEST(simulator_symex, spurious_branch_shortest_prefix)
{
  VELMIRA_REQUIRE_MARLCC();
  simulation s(branch_program, true);
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk({false});
  EXPECT_TRUE(s.is_spurious());
  // The candidates are the branch and the assertion, hence size 2 below. The first probe, the
  // branch alone, already fails, so no larger prefix is tried.
  EXPECT_EQ(s.probes(), std::vector<unsigned>{1});
  EXPECT_EQ(s.handler.count(6, "Processed prefix of size 2"), 1u);
  EXPECT_EQ(s.handler.count(6, "Spurious counterexample"), 1u);
  // The message with the full stop belongs to the whole-path check, so its absence shows that the
  // prefix search gave the verdict.
  EXPECT_EQ(s.handler.count(6, "Spurious counterexample."), 0u);
  // the failing prefix ends at the branch
  ASSERT_FALSE(s.fail_info.steps.empty());
  const abstract_stept &branch = s.fail_info.last_step();
  EXPECT_TRUE(branch.pc->is_goto());
  EXPECT_EQ(s.handler.count(6, "Simulation failed at " + branch.pc->location.as_string()), 1u);
  EXPECT_EQ(s.fail_info.guard, branch.pc->code.concrete_pc->guard);
  EXPECT_EQ(s.fail_info.all_steps.size(), s.counterexample.steps.size());
  // The prefix stops at the branch and leaves out the assertion, while all_steps still has the
  // whole path.
  EXPECT_LT(s.fail_info.steps.size(), s.counterexample.steps.size());
}

TEST(simulator_symex, galloping_search_for_the_first_infeasible_prefix)
{
  VELMIRA_REQUIRE_MARLCC();
  // eight candidates: seven assumptions and the assertion; the sixth
  // assumption contradicts the ones before it
  simulation s("int main() { int x;\n"
               "  __ZANDRIC_assume(x > 0); __ZANDRIC_assume(x > 1);\n"
               "  __ZANDRIC_assume(x > 2); __ZANDRIC_assume(x > 3);\n"
               "  __ZANDRIC_assume(x > 4); __ZANDRIC_assume(x < 2);\n"
               "  __ZANDRIC_assume(x > 5);\n"
               "  assert(x == 0); }",
               true);
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk();
  EXPECT_TRUE(s.is_spurious());
  EXPECT_EQ(s.handler.count(6, "Processed prefix of size 8"), 1u);
  // The sizes double until 8 fails, after 4 has succeeded, so the answer lies between 5 and 8.
  // Size 5 can be met, for instance by x = 5; sizes 7 and 6 contain x < 2 and cannot. With 5
  // feasible and 6 not, the search is done.
  EXPECT_EQ(s.probes(), (std::vector<unsigned>{1, 2, 4, 8, 5, 7, 6}));
  // the failure is the sixth assumption's
  const abstract_stept &failing = s.fail_info.last_step();
  ASSERT_TRUE(failing.pc->is_assume());
  // The other assumptions compare with >, so the operator is enough to identify the sixth.
  EXPECT_EQ(failing.pc->code.concrete_pc->guard.id(), "<");
}

TEST(simulator_symex, every_equation_step_maps_to_its_abstract_step)
{
  VELMIRA_REQUIRE_MARLCC();
  // a call of a function without body yields a location and an
  // assignment; nothing is reached past a step that adds none
  simulation s("int f(); int main() { int y; y = f(); assert(y == 2); }");
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk();

  // The prefix and the symbolic state are set up by hand here, and the state must be initialized
  // with the program's functions before the equation is built.
  simulator_symext::prefixt prefix(s.p.ns);
  goto_symex_statet state;
  state.initialize(s.p.model.goto_functions);
  s.simulator->build_equation_prefix(s.counterexample, prefix, state, false);

  for(auto it = prefix.equation.SSA_steps.begin(); it != prefix.equation.SSA_steps.end(); it++)
    EXPECT_EQ(prefix.get_abstract_step(it)->pc->code.concrete_pc, it->source.pc);
  // each abstract step has its last equation step
  EXPECT_EQ(prefix.reverse_step_map.size(), s.counterexample.steps.size());
  // Going from an abstract step to its last equation step and back must end at the same abstract
  // step, so the two maps agree.
  for(const auto &r : prefix.reverse_step_map)
    EXPECT_TRUE(prefix.get_abstract_step(r.second) == r.first);
}

TEST(simulator_symex, path_must_end_at_a_violated_assertion)
{
  VELMIRA_REQUIRE_MARLCC();
  simulation s("int main() { int x; x = 1; assert(x == 2); }");
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk();
  // A true guard on the last step says that the assertion held, which is no counterexample.
  s.counterexample.steps.back().guard = true;
  EXPECT_EQ(thrown([&] { s.is_spurious(); }),
            "expected violated assertion at end of abstract trace");
  s.counterexample.steps.pop_back();
  EXPECT_EQ(thrown([&] { s.is_spurious(); }), "expected assertion at end of abstract trace");
}

TEST(simulator_symex, steps_not_relevant_are_left_out)
{
  VELMIRA_REQUIRE_MARLCC();
  // without the assignment the assertion can fail
  simulation s("int main() { int x; x = 2; assert(x == 2); }");
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk();
  EXPECT_TRUE(s.is_spurious());
  for(abstract_stept &step : s.counterexample.steps)
    if(step.pc->is_assign())
      step.relevant = false;
  // Drops the failure recorded by the first run, so that the second starts from an empty one.
  s.fail_info = fail_infot();
  EXPECT_FALSE(s.is_spurious());
}

TEST(simulator_symex, path_slicing_leaves_the_path_as_it_is)
{
  VELMIRA_REQUIRE_MARLCC();
  simulation s("int main() { int x; x = 2; assert(x == 2); }", false, true);
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk();
  // The verdict depends on x = 2 staying in the equation: without it x could have another value
  // and the assertion could fail.
  EXPECT_TRUE(s.is_spurious());
  EXPECT_EQ(s.handler.count(6, "Path slicing"), 1u);
  for(const abstract_stept &step : s.counterexample.steps)
    EXPECT_TRUE(step.relevant);
}

} // namespace
