// The loop-detecting simulator on abstract paths through C programs whose
// loops are marked as the model checker marks them.
#include <gtest/gtest.h>

#include <algorithm>

#include <ansi-c/expr2c.h>
#include <cegar/simulator/simulator_loop_detection.h>
#include <testing/thrown.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>

#include "simulation.h"

namespace
{

// 5 i = 0; 7 x = 0; 8 if(i < 3) goto 10; 9 goto 13; 10 i = i + 1;
// 11 x = x + 2; 12 goto 8; 13 assert(x != 6)
const char *const counting_loop = "int main() { unsigned i = 0, x = 0;\n"
                                  "  while (i < 3) { i = i + 1; x = x + 2; }\n"
                                  "  assert(x != 6); }";

// 5 i = 0; 8 x = 0; 9 if(i < 2) goto 11; 10 goto 19; 11 i = i + 1;
// 12 j = 0; 13 if(j < 3) goto 15; 14 goto 18; 15 j = j + 1; 16 x = x + 1;
// 17 goto 13; 18 goto 9; 19 assert(x != 6)
const char *const nested_loops = "int main() { unsigned i = 0, j, x = 0;\n"
                                 "  while(i < 2) { i = i + 1; j = 0;\n"
                                 "    while(j < 3) { j = j + 1; x = x + 1; } }\n"
                                 "  assert(x != 6); }";

class loop_simulation
{
public:
  explicit loop_simulation(const char *text): s(text)
  {
    if(s.compiled)
      simulator =
        std::make_unique<simulator_loop_detectiont>(*s.args, false, false, s.p.program.context);
  }

  // the path to the assertion with the decisions of walk(), and the steps
  // from the first one at begin to the first one at end inside loop markers
  void walk(std::vector<bool> decisions, const std::vector<std::pair<unsigned, unsigned>> &loops)
  {
    s.walk(decisions);
    for(const auto &loop : loops)
    {
      abstract_counterexamplet::stepst &steps = s.counterexample.steps;
      steps.insert(first_at(loop.first), abstract_stept(abstract_stept::LOOP_BEGIN));
      steps.insert(std::next(first_at(loop.second)), abstract_stept(abstract_stept::LOOP_END));
    }
  }

  abstract_counterexamplet::stepst::iterator first_at(unsigned location)
  {
    return std::find_if(s.counterexample.steps.begin(), s.counterexample.steps.end(),
                        [&](const abstract_stept &step)
                        { return step.has_pc && step.pc->location_number == location; });
  }

  // how often the path passes the instruction at location
  unsigned visits(unsigned location) const
  {
    return unsigned(std::count_if(s.counterexample.steps.begin(), s.counterexample.steps.end(),
                                  [&](const abstract_stept &step)
                                  { return step.has_pc && step.pc->location_number == location; }));
  }

  bool has_markers() const
  {
    for(const abstract_stept &step : s.counterexample.steps)
      if(!step.is_state())
        return true;
    return false;
  }

  bool is_spurious()
  {
    capture_stdiot capture;
    const bool result =
      simulator->is_spurious(s.predicates, s.model, s.counterexample, s.concrete, s.fail_info);
    printed = capture.out.str();
    return result;
  }

  // the texts of the level-6 messages
  std::vector<std::string> progress() const
  {
    std::vector<std::string> texts;
    for(const recorded_messaget &m : s.handler.messages)
      if(m.level == 6)
        texts.push_back(m.text);
    return texts;
  }

  simulation s;
  std::unique_ptr<simulator_loop_detectiont> simulator;
  std::string printed;
};

TEST(simulator_loop_detection, loop_summarised_then_unwound)
{
  VELMIRA_REQUIRE_MARLCC();
  loop_simulation l(counting_loop);
  ASSERT_TRUE(l.s.compiled) << l.s.p.program.errors;
  l.walk({true, false}, {{8, 12}});

  EXPECT_FALSE(l.is_spurious());

  const std::vector<std::string> progress = l.progress();
  const auto phase_I = std::find(progress.begin(), progress.end(), "Loop Simulation Phase I");
  const auto phase_II = std::find(progress.begin(), progress.end(), "Loop Simulation Phase II");
  ASSERT_NE(phase_I, progress.end());
  ASSERT_NE(phase_II, progress.end());
  EXPECT_LT(phase_I, phase_II);
  EXPECT_EQ(l.s.handler.count(6, "Unable to minimize parameters."), 0u);
  EXPECT_EQ(l.s.handler.count(6, "Simulation successful"), 1u);
  // the referenced parameters, printed as the phase I trace is found
  EXPECT_EQ(l.printed, "N$1, \n");

  const symbolt &parameter = l.s.p.ns.lookup("c::N$1");
  EXPECT_EQ(parameter.base_name, "N$1");
  EXPECT_EQ(parameter.module, "c");
  EXPECT_TRUE(parameter.type.is_nil() || parameter.type.id().empty());

  // the minimised count: the body three times, each jump back taken
  EXPECT_FALSE(l.has_markers());
  EXPECT_EQ(l.visits(10), 3u);
  EXPECT_EQ(l.visits(8), 4u);
  for(const abstract_stept &step : l.s.counterexample.steps)
    if(step.pc->location_number == 12)
    {
      EXPECT_TRUE(step.guard);
    }
  EXPECT_FALSE(l.s.fail_info.use_invariants);
  ASSERT_FALSE(l.s.concrete.goto_trace.steps.empty());
  EXPECT_TRUE(l.s.concrete.goto_trace.steps.back().is_assert());

  // the next fresh parameter counts on and skips a name already taken
  exprt fresh;
  l.simulator->get_fresh_induction_parameter(fresh);
  EXPECT_EQ(fresh.get("identifier"), "c::N$2");
  EXPECT_TRUE(fresh.get_bool("induction_symbol"));
  symbolt taken;
  taken.name = "c::N$3";
  l.s.p.program.context.add(taken);
  l.simulator->get_fresh_induction_parameter(fresh);
  EXPECT_EQ(fresh.get("identifier"), "c::N$4");
}

TEST(simulator_loop_detection, unwinding_counts_out_of_range_once)
{
  VELMIRA_REQUIRE_MARLCC();
  loop_simulation l(counting_loop);
  ASSERT_TRUE(l.s.compiled) << l.s.p.program.errors;
  l.walk({true, false}, {{8, 12}});

  exprt parameter;
  l.simulator->get_fresh_induction_parameter(parameter);

  for(unsigned value : {0u, 70000u, 2u})
  {
    SCOPED_TRACE(value);
    l.simulator->loop_infos.clear();
    l.simulator->loop_infos.push_back(
      simulator_loop_detectiont::loop_infot(parameter, std::prev(l.first_at(8))));

    // the phase I trace: the parameter's assignment to itself
    concrete_counterexamplet phase_I;
    goto_trace_stept step; // an assignment
    step.lhs = parameter;
    step.original_lhs = parameter;
    step.value = from_integer(value, parameter.type());
    phase_I.goto_trace.steps.push_back(step);

    abstract_counterexamplet unwound;
    l.simulator->unwind_counterexample(l.s.counterexample, phase_I, unwound);
    const unsigned bodies = unsigned(std::count_if(
      unwound.steps.begin(), unwound.steps.end(),
      [](const abstract_stept &s) { return s.has_pc && s.pc->location_number == 10; }));
    EXPECT_EQ(bodies, value == 2 ? 2u : 1u);
    EXPECT_EQ(unwound.steps.size(), l.s.counterexample.steps.size() - 2 + (bodies - 1) * 4);
  }
}

TEST(simulator_loop_detection, nested_loops_unwound_with_their_own_counts)
{
  VELMIRA_REQUIRE_MARLCC();
  loop_simulation l(nested_loops);
  ASSERT_TRUE(l.s.compiled) << l.s.p.program.errors;
  l.walk({true, true, false, false}, {{9, 18}, {13, 17}});

  // the inner loop ends first, but the outer one begins first: counted by
  // position, the outer loop would run three times and fail its head
  EXPECT_FALSE(l.is_spurious());
  EXPECT_FALSE(l.has_markers());
  EXPECT_EQ(l.visits(11), 2u);
  EXPECT_EQ(l.visits(16), 6u);
}

TEST(simulator_loop_detection, spurious_before_the_loop)
{
  VELMIRA_REQUIRE_MARLCC();
  // 5 i = 0; 7 x = 0; 9 y = 0; 10 if(y != 0) goto 12; 11 goto 13; 12 x = 1;
  // 13 if(i < 3) goto 15; 14 goto 18; 15 i = i + 1; 16 x = x + 2;
  // 17 goto 13; 18 assert(x != 7)
  loop_simulation l("int main() { unsigned i = 0, x = 0, y = 0;\n"
                    "  if(y != 0) x = 1;\n"
                    "  while(i < 3) { i = i + 1; x = x + 2; }\n"
                    "  assert(x != 7); }");
  ASSERT_TRUE(l.s.compiled) << l.s.p.program.errors;
  l.walk({true, true, false}, {{13, 17}});
  const std::size_t before_loop =
    std::distance(l.s.counterexample.steps.begin(), std::prev(l.first_at(13)));

  EXPECT_TRUE(l.is_spurious());
  EXPECT_EQ(l.s.handler.count(6, "Phase I Counterexample is spurious"), 1u);
  EXPECT_EQ(l.s.handler.count(6, "Loop Simulation Phase II"), 0u);
  EXPECT_TRUE(l.s.fail_info.use_invariants);
  EXPECT_TRUE(l.s.concrete.goto_trace.steps.empty());
  // the path keeps its markers; the failing prefix ends at the branch
  EXPECT_TRUE(l.has_markers());
  ASSERT_FALSE(l.s.fail_info.steps.empty());
  EXPECT_EQ(l.s.fail_info.last_step().pc->location_number, 10u);
  EXPECT_LE(l.s.fail_info.steps.size(), before_loop);
  EXPECT_EQ(l.s.fail_info.all_steps.size(), l.s.counterexample.steps.size());

  // the loop's summary, in program variables and the parameter
  ASSERT_EQ(l.s.fail_info.induction_infos.size(), 1u);
  const fail_infot::induction_infot &loop = l.s.fail_info.induction_infos.front();
  EXPECT_EQ(loop.parameter.get("identifier"), "c::N$1");
  EXPECT_FALSE(loop.parameter_is_variable);
  EXPECT_EQ(loop.head_pc->location_number, 13u);
  EXPECT_EQ(loop.body_pc->location_number, 15u);
  EXPECT_EQ(loop.tail_pc->location_number, 17u);
  EXPECT_EQ(loop.loop_steps.size(), 4u);
  EXPECT_EQ(loop.prefix_steps.size() + loop.loop_steps.size() + loop.suffix_steps.size() + 2,
            l.s.counterexample.steps.size());
  std::vector<std::string> predicates;
  for(const exprt &p : loop.recurrence_predicates)
    predicates.push_back(expr2c(p, l.s.p.ns));
  EXPECT_EQ(predicates, (std::vector<std::string>{"i == N$1", "x == 2 * N$1 + 1"}));
  EXPECT_EQ(loop.recurrences.size(), 2u);
  EXPECT_EQ(loop.instructions.size(), 2u);
}

TEST(simulator_loop_detection, without_markers_as_the_plain_simulator)
{
  VELMIRA_REQUIRE_MARLCC();
  const char *const program = "int main() { int x; x = 1; if(x == 1) x = 2; assert(x == 5); }";
  for(bool decision : {false, true})
  {
    SCOPED_TRACE(decision);
    simulation plain(program);
    loop_simulation l(program);
    ASSERT_TRUE(plain.compiled && l.s.compiled);
    plain.walk({decision});
    l.walk({decision}, {});

    EXPECT_EQ(l.is_spurious(), plain.is_spurious());
    EXPECT_EQ(l.s.handler.lines(), plain.handler.lines());
    EXPECT_EQ(l.s.fail_info.steps.size(), plain.fail_info.steps.size());
    EXPECT_EQ(l.s.fail_info.guard, plain.fail_info.guard);
    EXPECT_FALSE(l.s.fail_info.use_invariants);
    EXPECT_TRUE(l.s.fail_info.induction_infos.empty());
    EXPECT_EQ(l.s.concrete.goto_trace.steps.size(), plain.concrete.goto_trace.steps.size());
  }
}

TEST(simulator_loop_detection, paths_that_do_not_end_at_a_violated_assertion)
{
  VELMIRA_REQUIRE_MARLCC();
  loop_simulation l(counting_loop);
  ASSERT_TRUE(l.s.compiled) << l.s.p.program.errors;
  l.walk({true, false}, {{8, 12}});

  l.s.counterexample.steps.back().guard = true;
  EXPECT_EQ(thrown([&] { l.is_spurious(); }),
            "expected violated assertion at end of abstract trace");
  l.s.counterexample.steps.pop_back();
  EXPECT_EQ(thrown([&] { l.is_spurious(); }), "expected assertion at end of abstract trace");
}

TEST(simulator_loop_detection, induction_variables_must_be_unsigned)
{
  VELMIRA_REQUIRE_MARLCC();
  // 5 u = 0; 7 v = 0; 8 if(u < 3) goto 10; 9 goto 13; 10 u = 1 + u;
  // 11 v = 1 + v; 12 goto 8; 13 assert(v != 3)
  const char *const program = "int main() { unsigned u = 0; int v = 0;\n"
                              "  while(u < 3) { u = 1 + u; v = 1 + v; }\n"
                              "  assert(v != 3); }";

  for(bool is_unsigned : {true, false})
  {
    SCOPED_TRACE(is_unsigned);
    loop_simulation l(program);
    ASSERT_TRUE(l.s.compiled) << l.s.p.program.errors;

    // u or v an induction symbol, set to 0 before the loop and assigned
    // "+"(1, itself) in it
    const unsigned zero_at = is_unsigned ? 5 : 7, increment_at = is_unsigned ? 10 : 11;
    exprt variable;
    for(goto_programt::instructiont &instruction : l.s.p.main().instructions)
    {
      const bool zero = instruction.location_number == zero_at;
      if(!zero && instruction.location_number != increment_at)
        continue;
      code_assignt &assignment = to_code_assign(instruction.code);
      assignment.lhs().set("induction_symbol", true);
      variable = assignment.lhs();
      if(zero)
        assignment.rhs() = gen_zero(variable.type());
      else
      {
        exprt plus("+", variable.type());
        plus.copy_to_operands(gen_one(variable.type()), variable);
        assignment.rhs() = plus;
      }
    }

    l.walk({true, false}, {{8, 12}});
    fail_infot::induction_infot loop;
    l.simulator->fill_loop_info(l.s.counterexample, std::prev(l.first_at(8)),
                                std::next(l.first_at(12)), loop);
    EXPECT_EQ(loop.parameter_is_variable, is_unsigned);
    if(is_unsigned)
    {
      EXPECT_EQ(loop.parameter, variable);
    }
    else
    {
      // a fresh parameter, which the minimiser takes, and v is summarised
      // like any variable: the check runs through
      EXPECT_EQ(loop.parameter.get("identifier"), "c::N$1");
      EXPECT_FALSE(l.is_spurious());
      EXPECT_EQ(l.visits(11), 3u);
    }
  }
}

TEST(simulator_loop_detection, fresh_values_of_two_loops_are_apart)
{
  VELMIRA_REQUIRE_MARLCC();
  // 12 if(i < 2) goto 14; 14 i = i + 1; 15 x = x * 3; 16 goto 12;
  // 17 if(j < 2) goto 19; 19 j = j + 1; 20 c = c * 5; 21 goto 17
  loop_simulation l("int main() { unsigned i = 0, j = 0, x = 1; unsigned char c = 1;\n"
                    "  while(i < 2) { i = i + 1; x = x * 3; }\n"
                    "  while(j < 2) { j = j + 1; c = c * 5; }\n"
                    "  assert(x != 9 || c != 25); }");
  ASSERT_TRUE(l.s.compiled) << l.s.p.program.errors;
  l.walk({true, false, true, false}, {{12, 16}, {17, 21}});
  // x and c have no closed form: each loop's fresh value is its own, of
  // its own width
  EXPECT_FALSE(l.is_spurious());
  EXPECT_EQ(l.visits(14), 2u);
  EXPECT_EQ(l.visits(19), 2u);
}

} // namespace
