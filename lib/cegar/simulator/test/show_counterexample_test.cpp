// The output of a real counterexample that the plain simulator found.
#include <gtest/gtest.h>

#include <sstream>

#include <cegar/simulator/show_counterexample.h>

#include "simulation.h"

namespace
{

// Replays a one-line C program with the plain simulator and checks how the counterexample it finds
// is printed. The two helpers render the same context and counterexample into strings, one in the
// text form and one in the GUI form, so that the tests can search them and compare them whole. The
// first test works on a real trace, the second on a counterexample without steps.
std::string text_form(const contextt &context, const concrete_counterexamplet &counterexample)
{
  std::ostringstream out;
  show_counterexample(out, context, counterexample);
  return out.str();
}

std::string gui_form(const contextt &context, const concrete_counterexamplet &counterexample)
{
  std::ostringstream out;
  show_counterexample_gui(out, context, counterexample);
  return out.str();
}

TEST(show_counterexample, real_counterexample)
{
  VELMIRA_REQUIRE_MARLCC();
  simulation s(marlcc_programt::filest{{"t.c", "int main(){ int x; x = 5; assert(x != 5); }"}},
               false, false);
  ASSERT_TRUE(s.compiled) << s.p.program.errors;
  s.walk();
  ASSERT_FALSE(s.is_spurious());
  const contextt &context = s.p.program.context;

  // the state that assigns x, under the symbol's display name
  const goto_trace_stept *assignment = nullptr;
  // The loop runs on after a match, so the last assignment to x wins. The empty identifier is
  // tested first because lookup needs a name.
  for(const goto_trace_stept &step : s.concrete.goto_trace.steps)
    if(step.is_assignment() && step.original_lhs.get("identifier") != "" &&
       s.p.ns.lookup(step.original_lhs.get("identifier")).base_name == "x")
      assignment = &step;
  ASSERT_NE(assignment, nullptr);
  const symbolt &x = s.p.ns.lookup(assignment->original_lhs.get("identifier"));
  const std::string name = x.pretty_name.empty() ? x.name.as_string() : x.pretty_name.as_string();
  const std::string location = "file t.c line 1 function main";

  const std::string text = text_form(context, s.concrete);
  // The value is expected twice, in decimal and as 32 bits: 5 is 101 in binary, padded with 29
  // zeros.
  EXPECT_NE(text.find("\nState " + std::to_string(assignment->step_nr) + " " + location +
                      " thread 0\n" + std::string(52, '-') + "\n  " + name +
                      "=5 (00000000000000000000000000000101)\n"),
            std::string::npos)
    << text;
  const std::string end = "\nViolated property:\n  " + location + "\n  " +
    s.concrete.goto_trace.steps.back().comment + "\n  x != 5\n\n";
  // Without this check a text shorter than end would make the unsigned subtraction below wrap, and
  // substr would throw.
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;

  const std::string gui = gui_form(context, s.concrete);
  // Searching backwards from position 0 can match at the very start and nowhere else, so this is a
  // prefix test.
  EXPECT_EQ(gui.rfind("TRACE\n", 0), 0u) << gui;
  EXPECT_NE(gui.find("\nFAILED\n"), std::string::npos) << gui;

  // symbols that the trace never mentions change nothing
  contextt more = context;
  // The added symbol shares the base name x with the program's variable, so output that depended
  // on base names alone could change here.
  symbolt unused;
  unused.name = "c::g::x";
  unused.base_name = "x";
  unused.type = typet("bool");
  more.add(unused);
  EXPECT_EQ(text_form(more, s.concrete), text);
  EXPECT_EQ(gui_form(more, s.concrete), gui);
}

TEST(show_counterexample, empty_trace_prints_nothing)
{
  // Not even a header is expected in either form.
  contextt context;
  concrete_counterexamplet counterexample;
  EXPECT_EQ(text_form(context, counterexample), "");
  EXPECT_EQ(gui_form(context, counterexample), "");
}

} // namespace
