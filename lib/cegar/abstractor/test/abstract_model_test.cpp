// The text of abstract instructions.
#include <gtest/gtest.h>

#include <sstream>

#include <cegar/abstractor/abstract_model.h>
#include <testing/c_language.h>
#include <langapi/mode.h>
#include <testing/expressions.h>
#include <testing/thrown.h>
#include <util/context.h>
#include <util/std_expr.h>

using namespace test_expressions;

namespace
{

// Checks the exact text that output_instruction produces for an abstract instruction, down to
// blanks and line ends. The fixture sets up one C variable so that guards print as C expressions.
// Each test appends instructions to the shared program, fills in their relation, guard or targets,
// and compares what text() returns. Tests that expect target numbers call update() once the
// targets are in place, because the printer shows the numbers stored in the program.
class abstract_programs: public ::testing::Test
{
protected:
  // Declared first, so it is constructed before the other members and destroyed after them.
  c_language_registrationt c_language;
  abstract_programs(): ns(context)
  {
    symbolt x;
    x.name = "c::x";
    // The printed guards show this short name, x > 0, while the expressions refer to the symbol by
    // its full name c::x.
    x.base_name = "x";
    x.mode = "C";
    x.type = sbv(32);
    context.add(x);
  }

  // Prints one instruction with an empty identifier argument and does not call update(), so target
  // numbers are those of the last update.
  std::string text(abstract_programt::const_targett it)
  {
    std::ostringstream out;
    program.output_instruction(ns, "", out, it);
    return out.str();
  }

  exprt x_greater_0() { return op(">", typet("bool"), {sym("c::x", sbv(32)), num(0, sbv(32))}); }

  contextt context;
  namespacet ns;
  abstract_programt program;
};

TEST_F(abstract_programs, assignment_with_empty_relation)
{
  abstract_programt::targett it = program.add_instruction(ASSIGN);
  program.update();
  // Even an empty relation prints all its headings, and the blank after "Constraints:" stays.
  EXPECT_EQ(text(it),
            "        // no location\n"
            "From predicates:\n"
            "        To predicates:\n"
            "                Changed predicates:\n"
            "        Constraints: \n");
}

TEST_F(abstract_programs, relation_numbers_and_constraints)
{
  abstract_programt::targett it = program.add_instruction(FUNCTION_CALL);
  abstract_transition_relationt &r = it->code.transition_relation;
  // Given as 2, 0 but printed as 0 2: the set orders the numbers, so the text does not depend on
  // the order of insertion.
  r.from_predicates = {2, 0};
  r.to_predicates = {1};
  r.values[1] = true_exprt();
  // "Changed predicates" lists the keys of values, not to_predicates. Key 3 therefore appears
  // although its value is nil and 3 is not in to_predicates.
  r.values[3] = static_cast<const exprt &>(get_nil_irep());
  exprt p0("predicate_symbol", typet("bool"));
  p0.set("identifier", "0");
  exprt p1("predicate_symbol", typet("bool"));
  p1.set("identifier", "1");
  // Each constraint ends its own line and the second is indented below the first; one more line
  // end closes the list, hence the empty line in the expected text.
  r.constraints.push_back(p0);
  r.constraints.push_back(p1);
  locationt location;
  location.set_file("a.c");
  location.set_line(3);
  it->location = location;
  it->local_variables.insert("c::main::y");
  program.update();
  EXPECT_EQ(text(it),
            "        // file a.c line 3\n"
            "        // Variables: c::main::y\n"
            "From predicates: 0 2\n"
            "        To predicates: 1\n"
            "                Changed predicates: 1 3\n"
            "        Constraints: P0\n"
            "             P1\n"
            "\n");
}

TEST_F(abstract_programs, jumps_and_their_targets)
{
  abstract_programt::targett conditional = program.add_instruction(GOTO);
  abstract_programt::targett jump = program.add_instruction(GOTO);
  abstract_programt::targett skipped = program.add_instruction(SKIP);
  abstract_programt::targett target = program.add_instruction(SKIP);
  // Both jumps lead to the last instruction, so nothing reaches the first SKIP: the jump before it
  // is unconditional.
  jump->targets.push_back(target);
  conditional->targets.push_back(target);
  conditional->guard = x_greater_0();
  conditional->labels.push_back("l");
  // Must follow the pushes above, since target numbers depend on the incoming edges. The second
  // instruction is entered by fall-through from the conditional jump and gets 1, the last gets 2.
  program.update();

  const std::string head = "        // no location\nFrom predicates:\n        To predicates:\n";
  // nothing leads to the first instruction, nor past the unconditional
  // jump: eight blanks
  EXPECT_EQ(text(conditional), head + "        // Labels: l\n        IF x > 0 THEN GOTO 2\n");
  EXPECT_EQ(text(jump), head + "     1: GOTO 2\n");
  EXPECT_EQ(text(skipped), head + "        SKIP\n");
  EXPECT_EQ(text(target), head + "     2: SKIP\n");
}

TEST_F(abstract_programs, one_line_forms)
{
  // Types whose line depends on nothing but the type, so a bare instruction is enough.
  struct
  {
    goto_program_instruction_typet type;
    const char *line;
  } cases[] = {
    {NO_INSTRUCTION_TYPE, "NO INSTRUCTION TYPE SET"},
    {END_THREAD, "END THREAD"},
    {LOCATION, "LOCATION"},
    {END_FUNCTION, "END_FUNCTION"},
    {ATOMIC_BEGIN, "ATOMIC_BEGIN"},
    {ATOMIC_END, "ATOMIC_END"},
  };
  for(const auto &c : cases)
  {
    abstract_programt p;
    abstract_programt::targett it = p.add_instruction(c.type);
    std::ostringstream out;
    p.output_instruction(ns, "", out, it);
    EXPECT_EQ(out.str(),
              std::string("        // no location\nFrom predicates:\n"
                          "        To predicates:\n        ") +
                c.line + "\n");
  }

  abstract_programt::targett sync = program.add_instruction(SYNC);
  sync->event = "e";
  // Only the last line differs from the forms above, so a search for it replaces the full
  // comparison.
  EXPECT_NE(text(sync).find("        SYNC e\n"), std::string::npos);
}

TEST_F(abstract_programs, claims_show_their_comment)
{
  abstract_programt::targett assertion = program.add_instruction(ASSERT);
  assertion->guard = x_greater_0();
  locationt location;
  // The claim's comment is taken from its location and follows the guard after two slashes; the
  // assumption below has no location and ends at its guard.
  location.set_comment("x positive");
  assertion->location = location;
  abstract_programt::targett assumption = program.add_instruction(ASSUME);
  assumption->guard = x_greater_0();
  EXPECT_NE(text(assertion).find("        ASSERT x > 0 // x positive\n"), std::string::npos);
  EXPECT_NE(text(assumption).find("        ASSUME x > 0\n"), std::string::npos);
}

TEST_F(abstract_programs, start_thread_names_a_single_target)
{
  abstract_programt::targett start = program.add_instruction(START_THREAD);
  abstract_programt::targett target = program.add_instruction(SKIP);
  start->targets.push_back(target);
  program.update();
  EXPECT_NE(text(start).find("        START THREAD 1\n"), std::string::npos);
  // Listing the same target twice makes two entries. The number is then left out, but the blank
  // after THREAD remains.
  start->targets.push_back(target);
  EXPECT_NE(text(start).find("        START THREAD \n"), std::string::npos);
}

TEST_F(abstract_programs, unknown_type_throws)
{
  abstract_programt::targett it = program.add_instruction(ASSIGN);
  // The type is overwritten after creation with a value the printer has no case for.
  it->type = goto_program_instruction_typet(16);
  EXPECT_EQ(thrown([&] { text(it); }), "unknown statement");
}

} // namespace
