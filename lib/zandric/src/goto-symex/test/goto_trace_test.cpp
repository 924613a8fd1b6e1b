// Goto traces: reading them out of equations solved by the flattening on
// the SAT back end, the readable text form, the line records and the
// debugging dump.
#include <solvers/flattening/bv_pointers.h>
#include <solvers/sat/satcheck.h>

#include <goto-symex/build_goto_trace.h>

#include "trace_fixture.h"

using namespace symex_test;

namespace
{

exprt equal(const exprt &a, const exprt &b)
{
  return equality_exprt(a, b);
}

// The name map passed in is empty, so a printed name such as count for c::main::1::count comes
// from the symbols in ns.
std::string text_form(const namespacet &ns, const goto_tracet &trace)
{
  std::ostringstream out;
  show_goto_trace(out, ns, pretty_namest(), trace);
  return out.str();
}

std::string gui_form(const namespacet &ns, const goto_tracet &trace)
{
  std::ostringstream out;
  show_goto_trace_gui(out, ns, trace);
  return out.str();
}

// The rule under each state header. The expected texts compare it character by character, so its
// width has to match the printer's exactly.
const std::string dashes(52, '-');

TEST_F(TraceTest, build_follows_the_model_path_up_to_the_violated_assertion)
{
  const exprt g = sym("g#1", bool_typet());
  // none gets no conjunct and so stays true: its steps lie on every path. taken and untaken are
  // complements, so a model enables the steps of exactly one of them.
  guardt none, taken, untaken;
  taken.add(g);
  untaken.add(gen_not(g));

  // All steps share this instruction and thread 2, which lets the loop below check place and
  // thread the same way for every step.
  auto pc = instruction(ASSIGN, 10);
  symex_targett::sourcet source(pc);
  source.thread_nr = 2;

  // The array has three elements: the two characters of "hi" and the terminating zero.
  exprt hello("string-constant", array_of(char_type(), 3));
  hello.set("value", "hi");

  equation.assignment(none, sym("x#1"), sym("x"), num(5), source, symex_targett::STATE);
  // With x#1 = 5 the condition 5 > 3 makes g#1 true, so the model takes the branch that sets y#2
  // to 8. The step is HIDDEN and must not show up in the trace, although later guards depend on
  // it.
  equation.assignment(none, g, sym("g", bool_typet()), gt(sym("x#1"), num(3)), source,
                      symex_targett::HIDDEN);
  equation.assignment(untaken, sym("y#1"), sym("y"), num(7), source, symex_targett::STATE);
  equation.location(untaken, source);
  equation.assignment(taken, sym("y#2"), sym("y"), num(8), source, symex_targett::STATE);
  equation.output(taken, source, "%s %d", {hello, sym("x#1")});
  equation.assertion(none, equal(sym("x#1"), num(5)), "first", source);
  // y#2 is 8, so this is the first assertion to fail and the trace has to end with it. The
  // location and "third" after it are left out, even though 5 == 6 would fail as well.
  equation.assertion(none, equal(sym("y#2"), num(7)), "second", source);
  equation.location(none, source);
  equation.assertion(none, equal(sym("x#1"), num(6)), "third", source);

  satcheckt sat;
  bv_pointerst solver(sat);
  equation.convert(solver);
  // A satisfying assignment is a run that violates an assertion. The trace reads its values from
  // that model, so the solver has to succeed before build_goto_trace is called.
  ASSERT_EQ(solver.dec_solve(), decision_proceduret::D_SATISFIABLE);

  goto_tracet trace;
  build_goto_trace(equation, solver, trace);

  std::vector<const goto_trace_stept *> s;
  // The pointers only give access by index. They refer to steps owned by trace, which must stay
  // alive and unchanged while they are used.
  for(const goto_trace_stept &step : trace.steps)
    s.push_back(&step);
  // Of the ten steps, five remain: x#1, y#2, the output, "first" and "second". The check is fatal
  // because the code below indexes s without testing its size.
  ASSERT_EQ(s.size(), 5u);

  const goto_trace_stept::kindt kinds[] = {goto_trace_stept::ASSIGNMENT,
                                           goto_trace_stept::ASSIGNMENT, goto_trace_stept::OUTPUT,
                                           goto_trace_stept::ASSERT, goto_trace_stept::ASSERT};
  for(unsigned i = 0; i < 5; i++)
  {
    // Numbers run from 1 without gaps, so steps that were left out use up no number: y#2 is step 2
    // although it is the fifth step of the equation.
    EXPECT_EQ(s[i]->step_nr, i + 1);
    EXPECT_EQ(s[i]->kind, kinds[i]);
    EXPECT_EQ(s[i]->thread_nr, 2u);
    EXPECT_TRUE(s[i]->pc_is_set && s[i]->pc == pc);
  }

  EXPECT_EQ(s[0]->lhs, sym("x#1"));
  EXPECT_EQ(s[0]->original_lhs, sym("x"));
  EXPECT_EQ(s[0]->rhs, num(5));
  EXPECT_EQ(s[0]->value, num(5));
  EXPECT_EQ(s[1]->lhs, sym("y#2"));
  EXPECT_EQ(s[1]->value, num(8));

  EXPECT_EQ(s[2]->format_string, "%s %d");
  ASSERT_EQ(s[2]->output_args.size(), 2u);
  EXPECT_EQ(s[2]->output_args.front(), hello);
  // Arguments are evaluated in the model: x#1 becomes 5, while the string constant comes back as
  // it was.
  EXPECT_EQ(s[2]->output_args.back(), num(5));
  EXPECT_TRUE(s[2]->value.is_nil());

  EXPECT_TRUE(s[3]->cond_value);
  EXPECT_EQ(s[3]->comment, "first");
  EXPECT_FALSE(s[4]->cond_value);
  EXPECT_EQ(s[4]->comment, "second");
  // The condition keeps its symbols; only cond_value holds the result, here 8 == 7, which is
  // false.
  EXPECT_EQ(s[4]->cond_expr, equal(sym("y#2"), num(7)));
}

TEST_F(TraceTest, text_form_of_assignments)
{
  variable("p", pointer_typet(int_type()));
  // The full name differs from the pretty name, so the last case can show that the text uses count
  // and not the identifier.
  symbolt named;
  named.name = "c::main::1::count";
  named.base_name = "count";
  named.pretty_name = "count";
  named.type = int_type();
  context.add(named);

  exprt null("constant", pointer_typet(int_type()));
  null.set("value", "NULL");

  auto pc = instruction(ASSIGN, 12);
  const std::string header = "State 3 file prog.c line 12 function main thread 0";

  // Integers are followed by their 32 bits, so -1 gives 32 ones; the Boolean and the null pointer
  // have no such suffix. Step number 0 changes the header to the initial state, and a nil value
  // prints as a removed assignment.
  struct
  {
    unsigned step_nr;
    std::string name;
    exprt value;
    std::string header, line;
  } cases[] = {
    {3, "x", num(5), header, "  x=5 (00000000000000000000000000000101)"},
    {0, "x", num(-1), "Initial State file prog.c line 12 function main thread 0",
     "  x=-1 (11111111111111111111111111111111)"},
    {3, "x", static_cast<const exprt &>(get_nil_irep()), header, "  x=(assignment removed)"},
    {3, "c", true_exprt(), header, "  c=" + c_text(true_exprt())},
    {3, "p", null, header, "  p=" + c_text(null)},
    {3, "c::main::1::count", num(1), header, "  count=1 (00000000000000000000000000000001)"},
  };

  for(const auto &c : cases)
  {
    goto_tracet trace;
    goto_trace_stept &step = add_assignment(trace, pc, c.step_nr, c.name, c.value);
    // The left-hand side takes the type of the value, so that c is Boolean and p is a pointer in
    // their cases.
    step.original_lhs = sym(c.name, c.value.type());
    EXPECT_EQ(lines(text_form(ns, trace)), (std::vector<std::string>{"", c.header, dashes, c.line}))
      << c.name;
  }

  // one header per step; an assignment at an OTHER needs an lhs, and at
  // other instructions it writes nothing
  goto_tracet trace;
  add_assignment(trace, pc, 1, "x", num(1));
  add_assignment(trace, pc, 2, "y", num(2));
  add_assignment(trace, instruction(OTHER, 13), 3, "x", num(3)).lhs.make_nil();
  add_assignment(trace, instruction(GOTO, 13), 4, "x", num(4));
  EXPECT_EQ(text_form(ns, trace),
            "\nState 1 file prog.c line 12 function main thread 0\n" + dashes + "\n  x=1 (" +
              num(1).get("value").as_string() +
              ")\n\nState 2 file prog.c line 12 function main thread 0\n" + dashes + "\n  y=2 (" +
              num(2).get("value").as_string() + ")\n");
}

TEST_F(TraceTest, text_form_of_assertions_assumptions_locations_and_outputs)
{
  auto assertion = instruction(ASSERT, 14);
  assertion->guard = gt(sym("x"), num(3));
  auto other = instruction(OTHER, 15);
  auto sync = instruction(SYNC, 16);
  sync->event = "ev";

  goto_tracet trace;
  // A passed assertion, an assumption and a location at an OTHER write nothing, so the text is
  // still empty after these three steps.
  add_step(trace, goto_trace_stept::ASSERT, assertion, 1).cond_value = true;
  add_step(trace, goto_trace_stept::ASSUME, other, 2);
  add_step(trace, goto_trace_stept::LOCATION, other, 3);
  EXPECT_EQ(text_form(ns, trace), "");

  // An output writes only its formatted text, without a state header or dashes.
  goto_trace_stept &output = add_step(trace, goto_trace_stept::OUTPUT, other, 4);
  output.format_string = "x is %d";
  output.output_args.push_back(num(7));
  // Unlike the location at an OTHER, one at a SYNC is shown, with a header and the event of its
  // instruction.
  add_step(trace, goto_trace_stept::LOCATION, sync, 5);
  // cond_value is not set here, and the step counts as failed. The line "x > 3" comes from the
  // guard of the instruction.
  add_step(trace, goto_trace_stept::ASSERT, assertion, 6).comment = "x too small";

  EXPECT_EQ(lines(text_form(ns, trace)),
            (std::vector<std::string>{
              "x is 7", "", "State 5 file prog.c line 16 function main thread 0", dashes, "SYNC ev",
              "", "Violated property:", "  file prog.c line 14 function main", "  x too small",
              "  x > 3", ""}));

  // a failed assertion recorded at another instruction has no guard line
  goto_tracet other_trace;
  add_step(other_trace, goto_trace_stept::ASSERT, other, 1).comment = "claim";
  EXPECT_EQ(text_form(ns, other_trace),
            "\nViolated property:\n  file prog.c line 15 function main\n  claim\n\n");
}

TEST_F(TraceTest, line_records)
{
  auto assign = instruction(ASSIGN, 20);
  auto at21 = instruction(OTHER, 21);
  auto at22 = instruction(OTHER, 22);
  // This instruction is added without a file or line, so its location step yields no record.
  auto no_file = program.add_instruction(OTHER);

  goto_tracet trace;
  add_assignment(trace, assign, 1, "x", num(5));
  add_step(trace, goto_trace_stept::LOCATION, assign, 2); // where the assignment was
  add_step(trace, goto_trace_stept::LOCATION, at21, 3);
  add_step(trace, goto_trace_stept::ASSUME, at21, 4); // same place again
  add_step(trace, goto_trace_stept::LOCATION, no_file, 5);
  add_step(trace, goto_trace_stept::OUTPUT, at22, 6);
  add_step(trace, goto_trace_stept::ASSERT, at22, 7).cond_value = true;
  add_step(trace, goto_trace_stept::ASSUME, at22, 8).pc_is_set = false; // no instruction
  // A failure is reported even at a place already recorded. Its record has the comment and an
  // empty line where the others have the fields and the step number.
  add_step(trace, goto_trace_stept::ASSERT, at22, 9).comment = "bad";

  const std::string type_text = int_type().to_string();
  std::vector<std::string> expected = {"TRACE",  "x,x," + type_text + ",5",
                                       "1",      "prog.c",
                                       "20",     "",
                                       "TRACE",  ",,,",
                                       "3",      "prog.c",
                                       "21",     "",
                                       "TRACE",  ",,,",
                                       "6",      "prog.c",
                                       "22",     "",
                                       "FAILED", "bad",
                                       "",       "prog.c",
                                       "22",     ""};
  // The expected text is joined and split again by lines, so a line break inside the type text
  // would divide both sides alike.
  EXPECT_EQ(lines(gui_form(ns, trace)),
            lines(
              [&]
              {
                std::string joined;
                for(const std::string &l : expected)
                  joined += l + "\n";
                return joined;
              }()));
}

TEST_F(TraceTest, debugging_dump)
{
  auto assign = instruction(ASSIGN, 30);
  auto assertion = instruction(ASSERT, 31);
  assertion->guard = gt(sym("x"), num(3));
  auto call = instruction(FUNCTION_CALL, 32);

  goto_tracet trace;
  add_assignment(trace, assign, 1, "x", num(5));
  add_step(trace, goto_trace_stept::ASSERT, assertion, 2).comment = "claim";
  add_step(trace, goto_trace_stept::ASSUME, call, 3).cond_value = true;

  std::ostringstream out;
  trace.output(ns, out);
  // Every step is dumped with its place and its instruction, whose keyword is padded to seven
  // characters. The number in parentheses is cond_value. Only the failed assertion adds the
  // violated property, whose own closing blank line comes before that of the step.
  EXPECT_EQ(lines(out.str()),
            (std::vector<std::string>{
              "*** ASSIGNMENT", "file prog.c line 30 function main", "ASSIGN ", "  x = 5", "",
              "*** ASSERT (0)", "file prog.c line 31 function main", "ASSERT ",
              "Violated property:", "  file prog.c line 31 function main", "  claim", "  x > 3", "",
              "", "*** ASSUME (1)", "file prog.c line 32 function main", "CALL   ", ""}));
}

} // namespace
