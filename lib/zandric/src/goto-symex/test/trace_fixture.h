// Shared set-up of the goto-trace tests: a program whose instructions
// carry locations in prog.c, and builders of trace steps at them.
#ifndef ZANDRIC_GOTO_SYMEX_TEST_TRACE_FIXTURE_H
#define ZANDRIC_GOTO_SYMEX_TEST_TRACE_FIXTURE_H

#include <sstream>
#include <string>
#include <vector>

#include <goto-symex/goto_trace.h>

#include "symex_fixture.h"

namespace symex_test
{

// the lines of a text, without their line ends
inline std::vector<std::string> lines(const std::string &text)
{
  std::vector<std::string> result;
  std::istringstream in(text);
  std::string line;
  while(std::getline(in, line))
    result.push_back(line);
  return result;
}

class TraceTest: public SymexTest
{
protected:
  goto_programt program;

  static locationt prog_location(unsigned line)
  {
    locationt location;
    location.set_file("prog.c");
    location.set_line(line);
    location.set_function("main");
    return location;
  }

  goto_programt::targett instruction(goto_program_instruction_typet type, unsigned line)
  {
    goto_programt::targett it = program.add_instruction(type);
    it->location = prog_location(line);
    it->function = "main";
    return it;
  }

  // a step of the trace at the instruction, numbered nr
  static goto_trace_stept &add_step(goto_tracet &trace, goto_trace_stept::kindt kind,
                                    goto_programt::const_targett pc, unsigned nr)
  {
    trace.steps.push_back(goto_trace_stept());
    goto_trace_stept &step = trace.steps.back();
    step.kind = kind;
    step.pc = pc;
    step.pc_is_set = true;
    step.step_nr = nr;
    return step;
  }

  static goto_trace_stept &add_assignment(goto_tracet &trace, goto_programt::const_targett pc,
                                          unsigned nr, const std::string &name, const exprt &value)
  {
    goto_trace_stept &step = add_step(trace, goto_trace_stept::ASSIGNMENT, pc, nr);
    step.lhs = sym(name + "#1", value.type());
    step.original_lhs = sym(name, value.type());
    step.value = value;
    return step;
  }
};

} // namespace symex_test

#endif
