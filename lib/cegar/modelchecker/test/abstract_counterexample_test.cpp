// Abstract counterexamples: their printed form, steps by number and loops.
#include <gtest/gtest.h>

#include <sstream>

#include <cegar/modelchecker/abstract_counterexample.h>

namespace
{

std::string text(const abstract_stept &step)
{
  std::ostringstream out;
  out << step;
  return out.str();
}

abstract_stept state(abstract_programt::targett pc, std::vector<bool> values, bool guard = false)
{
  abstract_stept step(abstract_stept::STATE);
  step.pc = pc;
  step.has_pc = true;
  step.predicate_values = values;
  step.guard = guard;
  return step;
}

TEST(abstract_counterexample, printed_steps)
{
  abstract_programt program;
  abstract_programt::targett assign = program.add_instruction(ASSIGN);
  abstract_programt::targett jump = program.add_instruction(GOTO);
  abstract_programt::targett call = program.add_instruction(FUNCTION_CALL);
  abstract_programt::targett skip = program.add_instruction(SKIP);
  abstract_programt::targett assertion = program.add_instruction(ASSERT);
  locationt location;
  location.set_file("a.c");
  location.set_line(4);
  // Only this instruction gets a location, so the other cases expect a bare "// " as their first
  // line.
  assertion->location = location;

  // Predicates are numbered by their place in the vector, so {true, false, true} prints b0=1 b1=0
  // b2=1. The guard shows for GOTO and ASSERT alone: the assignment and the call are given guard
  // true and still print none. The loop marks print one line without a location.
  struct
  {
    abstract_stept step;
    const char *text;
  } cases[] = {
    {state(assign, {true, false, true}, true), "// \nASSIGN         b0=1 b1=0 b2=1\n"},
    {state(jump, {false}, true), "// \nGOTO          guard=1 b0=0\n"},
    {state(call, {}, true), "// \nFUNCTION_CALL \n"},
    {state(skip, {}), "// \n(?)           \n"},
    {state(assertion, {true}), "// file a.c line 4\nASSERT        guard=0 b0=1\n"},
    {abstract_stept(abstract_stept::LOOP_BEGIN), "===== LOOP [:\n"},
    {abstract_stept(abstract_stept::LOOP_END), "===== LOOP :]\n"},
  };
  for(const auto &c : cases)
    EXPECT_EQ(text(c.step), c.text);

  // no pc: no type, no guard
  abstract_stept no_pc(abstract_stept::STATE);
  no_pc.guard = true;
  EXPECT_EQ(text(no_pc), "// no PC\n\n");
  no_pc.predicate_values = {true};
  EXPECT_EQ(text(no_pc), "// no PC\n b0=1\n");

  // Steps print one after the other with nothing between them. The indices 5 and 1 pick the loop
  // begin and the GOTO, so a new case in front of them shifts both.
  abstract_counterexamplet counterexample;
  counterexample.steps.push_back(cases[5].step);
  counterexample.steps.push_back(cases[1].step);
  std::ostringstream out;
  out << counterexample;
  EXPECT_EQ(out.str(), std::string(cases[5].text) + cases[1].text);
}

TEST(abstract_counterexample, steps_by_number_and_loops)
{
  abstract_counterexamplet counterexample;
  std::ostringstream out;
  out << counterexample;
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(counterexample.has_loops());
  // On an empty trace, number 0 equals the size and yields end().
  EXPECT_TRUE(counterexample.get_step_nr(0) == counterexample.steps.end());

  // Two steps take the numbers 0 and 1; 2 is one past the last and still allowed, 3 is not.
  counterexample.steps.push_back(abstract_stept(abstract_stept::STATE));
  counterexample.steps.push_back(abstract_stept(abstract_stept::LOOP_END));
  // A LOOP_END alone does not count as a loop.
  EXPECT_FALSE(counterexample.has_loops());
  EXPECT_TRUE(counterexample.get_step_nr(1)->is_loop_end());
  EXPECT_TRUE(counterexample.get_step_nr(2) == counterexample.steps.end());
  EXPECT_DEATH(counterexample.get_step_nr(3), "it *!= *steps.end\\(\\)");

  // LOOP_BEGIN decides the answer, even here where it stands after the LOOP_END.
  counterexample.steps.push_back(abstract_stept(abstract_stept::LOOP_BEGIN));
  EXPECT_TRUE(counterexample.has_loops());
}

} // namespace
