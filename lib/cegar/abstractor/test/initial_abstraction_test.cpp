// The abstract control flow and the first predicates, on C programs.
#include <gtest/gtest.h>

#include <cegar/abstractor/initial_abstraction.h>
#include <testing/capture.h>
#include <testing/expressions.h>
#include <testing/inlined_program.h>
#include <testing/recording_handler.h>
#include <testing/thrown.h>

using namespace test_expressions;

namespace
{

// A C program whose loop and break give jumps to compare, and whose two assertions use the same
// atoms in swapped order. One test copies its control flow into an abstract program and compares
// the two instruction by instruction; another collects predicates from its assertions. The
// remaining tests need no compiled program: they build a jump without a valid target and a list of
// user predicates by hand.
const char *const loop_program = "void f();\n"
                                 "int main() { int x, y;\n"
                                 "  while(x < 10) { x++; if(y) break; }\n"
                                 "  f();\n"
                                 "  assert(x > 0 && y < 2);\n"
                                 "  assert(y < 2 && x > 0);\n"
                                 "}\n";

TEST(initial_abstraction, control_flow_mirrors_the_concrete_program)
{
  VELMIRA_REQUIRE_MARLCC();
  inlined_programt p;
  ASSERT_TRUE(p.compile(loop_program)) << p.program.errors;
  // a function without body beside the inlined main
  p.model.goto_functions.function_map["c::f"];

  abstract_functionst abstract;
  initial_abstractiont initial;
  // build_control_flow reports each function on standard output, which is captured here for the
  // checks below.
  const std::string out =
    capture_stdout([&] { initial.build_control_flow(p.model.goto_functions, abstract); });
  // one line per function
  for(const auto &f : p.model.goto_functions.function_map)
  {
    const std::string line =
      (f.second.body_available ? "build_control_flow2 " : "no build_control_flow2 ") +
      f.first.as_string() + "\n";
    EXPECT_NE(out.find(line), std::string::npos) << line;
  }
  // These two names are spelled out so that both forms of the line are known to occur, whatever
  // the loop above met.
  EXPECT_NE(out.find("no build_control_flow2 c::f\n"), std::string::npos);
  EXPECT_NE(out.find("build_control_flow2 main\n"), std::string::npos);

  ASSERT_EQ(abstract.function_map.count("c::f"), 1u);
  EXPECT_FALSE(abstract.function_map["c::f"].body_available);
  EXPECT_TRUE(abstract.function_map["c::f"].body.instructions.empty());

  const goto_programt &concrete = p.main();
  abstract_programt &body = abstract.function_map["main"].body;
  EXPECT_TRUE(abstract.function_map["main"].body_available);
  // Must stop the test on a mismatch, because the loop below advances the concrete iterator in
  // step and checks only the abstract end.
  ASSERT_EQ(body.instructions.size(), concrete.instructions.size());
  EXPECT_EQ(body.instructions.front().target_number, 0u);
  EXPECT_TRUE(body.instructions.front().incoming_edges.empty());

  // nr follows the position in the program, targets the last target number given out, and jumps
  // the number of edges compared.
  unsigned nr = 0, jumps = 0, targets = 0;
  goto_programt::const_targett c = concrete.instructions.begin();
  for(abstract_programt::const_targett a = body.instructions.begin(); a != body.instructions.end();
      a++, c++, nr++)
  {
    EXPECT_EQ(a->location_number, nr);
    // Twins start with the guard true even where the concrete instruction has a condition;
    // translating guards is left to the abstraction pass.
    EXPECT_TRUE(a->guard.is_true());
    // Set on each twin, so the first abstraction pass has to handle the whole program.
    EXPECT_TRUE(a->code.re_abstract);
    EXPECT_TRUE(a->code.concrete_pc == c);
    EXPECT_EQ(a->type, c->type);
    EXPECT_EQ(a->location, c->location);
    EXPECT_TRUE(a->function.empty());
    // Stops on a mismatch so that ct cannot run past the concrete targets.
    ASSERT_EQ(a->targets.size(), c->targets.size());
    auto ct = c->targets.begin();
    for(const abstract_programt::targett &t : a->targets)
    {
      // a target's twin is the twin of the concrete target
      EXPECT_TRUE(t->code.concrete_pc == *ct++);
      jumps++;
    }
    // Numbers run 1, 2, 3 in program order over the instructions that something leads to; 0 means
    // that nothing does.
    if(!a->incoming_edges.empty())
      EXPECT_EQ(a->target_number, ++targets);
    else
      EXPECT_EQ(a->target_number, 0u);
  }
  // Without this, a program compiled to no jumps would pass the target comparison without testing
  // it.
  EXPECT_GT(jumps, 0u);
}

TEST(initial_abstraction, jump_out_of_the_program_throws)
{
  goto_programt concrete, other;
  goto_programt::targett elsewhere = other.add_instruction(SKIP);
  goto_programt::targett jump = concrete.add_instruction(GOTO);
  // The target lives in another program, so it has no twin when the targets are translated.
  jump->targets.push_back(elsewhere);
  abstract_programt abstract;
  initial_abstractiont initial;
  EXPECT_EQ(thrown([&] { initial.build_control_flow(concrete, abstract); }),
            "abstractor: abstract goto target not found");
}

TEST(initial_abstraction, predicates_of_the_assertions)
{
  VELMIRA_REQUIRE_MARLCC();
  inlined_programt p;
  ASSERT_TRUE(p.compile(loop_program)) << p.program.errors;

  recording_handlert handler;
  initial_abstractiont initial(handler);
  predicatest predicates;
  initial.init_preds(p.ns, predicates, p.model);
  // x > 0 and y < 2, each once although two assertions name them
  EXPECT_EQ(predicates.size(), 2u);
  EXPECT_EQ(handler.count(6, "Calculating initial set of predicates"), 1u);

  // a second pass adds nothing
  initial.init_preds(p.ns, predicates, p.model);
  EXPECT_EQ(predicates.size(), 2u);
}

TEST(initial_abstraction, user_predicates_in_canonical_form)
{
  contextt context;
  namespacet ns(context);
  const exprt x = sym("c::x", sbv(32));
  const exprt x_equal_1 = eq(x, num(1, sbv(32)));
  exprt not_x_equal_1("not", typet("bool"));
  not_x_equal_1.copy_to_operands(x_equal_1);
  const exprt x_less_2 = op("<", typet("bool"), {x, num(2, sbv(32))});

  recording_handlert handler;
  initial_abstractiont initial(handler);
  predicatest predicates;
  // Three expressions give two predicates: x == 1 gets 0, its negation reduces to the same atom
  // and finds it again, and x < 2 gets 1.
  initial.init_preds(ns, predicates, std::vector<exprt>{x_equal_1, not_x_equal_1, x_less_2});
  EXPECT_EQ(predicates.size(), 2u);
  unsigned nr;
  // The canonical form of x < 2 is itself, so it is found as written; find stores its number in
  // nr.
  ASSERT_TRUE(predicates.find(x_less_2, nr));
  EXPECT_EQ(nr, 1u);
  EXPECT_EQ(handler.count(6, "Using provided set of initial predicates"), 1u);
  // Given predicates take their own path, with a different message and without the search through
  // assertions.
  EXPECT_EQ(handler.count(6, "Calculating initial set of predicates"), 0u);
}

} // namespace
