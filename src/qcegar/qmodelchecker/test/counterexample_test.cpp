// The text form of abstract steps and counterexamples, and stepping through
// a counterexample.
#include <qcegar/qmodelchecker/qabstract_counterexample.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
std::string text(const qabstract_counterexamplet &c)
{
  std::ostringstream out;
  out << c;
  return out.str();
}

// A program of one instruction of each type, numbered from 0; predicate 1
// is not tracked at any of them, predicate 0 is, predicate 2 has no entry.
class counterexample_testt: public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The order fixes the locations: number_locations gives the n-th type number n, which StepText
    // uses as the index into its labels.
    for(auto type :
        {GOTO, ASSUME, ASSERT, OTHER, ASSIGN, SYNC, START_THREAD, END_THREAD, LOCATION,
         END_FUNCTION, SKIP, NO_INSTRUCTION_TYPE, ATOMIC_BEGIN, ATOMIC_END, RETURN, FUNCTION_CALL})
    {
      auto i = program.add_instruction(type);
      i->code.transition_relation.local_predicates = {{0, true}, {1, false}};
    }
    program.number_locations();
  }

  // The location must be below 16, the number of instructions, as the iterator is advanced from
  // the beginning without a check.
  qabstract_stept at(unsigned location, std::vector<bool> values)
  {
    qabstract_stept step;
    step.pc = program.instructions.begin();
    std::advance(step.pc, location);
    step.has_pc = true;
    step.predicate_values = values;
    return step;
  }

  qabstract_programt program;
};

TEST_F(counterexample_testt, StepText)
{
  qabstract_counterexamplet c;
  EXPECT_EQ(text(c), "");

  qabstract_stept jump = at(0, {true, true, false});
  // The pc points into the shared program, so this renumbers the instruction itself and the 12
  // stays for the rest of the test.
  jump.pc->location_number = 12;
  c.steps.push_back(jump);
  EXPECT_EQ(text(c), "GOTO         guard=1 b0=1 b1=_ b2=0 [pc=12]\n");

  // Without an instruction every value is written, and no location.
  qabstract_stept loose = jump;
  // The pc still points at the GOTO, but with has_pc cleared it is ignored, so b1 shows its value
  // 1 instead of "_".
  loose.has_pc = false;
  loose.guard = false;
  c.steps.assign({loose});
  EXPECT_EQ(text(c), "// no PC\nguard=0 b0=1 b1=1 b2=0\n");

  const char *labels[] = {"GOTO         ", "ASSUME       ", "ASSERT       ", "BLOCK        ",
                          "BLOCK        ", "SYNC         ", "START_THREAD ", "END_THREAD   ",
                          "LOCATION     ", "END_FUNCTION ", "(?)          ", "(?)          ",
                          "(?)          ", "(?)          ", "(?)          ", "(?)          "};
  // Starts at 1 because the instruction at 0 now carries the number 12, and its label was checked
  // above.
  for(unsigned n = 1; n < 16; n++)
  {
    // Without predicate values no " b" field appears between the guard and the location.
    c.steps.assign({at(n, {})});
    EXPECT_EQ(text(c), std::string(labels[n]) + "guard=1 [pc=" + std::to_string(n) + "]\n");
  }

  qabstract_stept begin, end;
  begin.step_type = qabstract_stept::LOOP_BEGIN;
  end.step_type = qabstract_stept::LOOP_END;
  c.steps.assign({begin, at(1, {false}), end});
  EXPECT_EQ(text(c), "===== LOOP [:\nASSUME       guard=1 b0=0 [pc=1]\n===== LOOP :]\n");
}

TEST_F(counterexample_testt, StepNumbers)
{
  qabstract_counterexamplet c;
  // With no steps, n = 0 makes no increment and begin() already equals end().
  EXPECT_EQ(c.get_step_nr(0), c.steps.end());
  c.steps.assign({at(0, {}), at(1, {}), at(2, {})});
  EXPECT_EQ(c.get_step_nr(1)->pc->type, ASSUME);
  // Here n equals the number of steps: the assertion runs before each increment, so the end can be
  // reached but not passed.
  EXPECT_EQ(c.get_step_nr(3), c.steps.end());
  // copies are by value
  qabstract_counterexamplet copy = c;
  copy.steps.front().guard = false;
  EXPECT_TRUE(c.steps.front().guard);
}
} // namespace
