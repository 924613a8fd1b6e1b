/*******************************************************************\
 Goto traces: the concrete counterexample that a model of an SSA
 equation describes, one step per equation step on the model's path,
 with the values it assigned, the outcome of its condition and what it
 printed; and the trace's text forms: the readable counterexample, the
 line records for graphical front ends and a debugging dump.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_GOTO_TRACE_H
#define ZANDRIC_GOTO_SYMEX_GOTO_TRACE_H

#include <iosfwd>
#include <list>
#include <string>

#include <goto-programs/goto_program.h>
#include <util/location.h>
#include <util/namespace.h>
#include <util/pretty_names.h>

#include "symex_target.h"

// the kind of a step is that of the SSA step it comes from
class goto_trace_stept: public symex_step_kindt
{
public:
  unsigned step_nr;

  // the instruction of the step; pc_is_set is false for a step that an
  // equation recorded without an instruction (such a step has a nil
  // location and no instruction type in every printed form)
  goto_programt::const_targett pc;
  bool pc_is_set;

  unsigned thread_nr;

  // ASSUME and ASSERT: the (guarded) condition and its value in the model
  bool cond_value;
  exprt cond_expr;

  // ASSERT: the message
  std::string comment;

  // ASSIGNMENT: the SSA symbol, the right-hand side in SSA form, the
  // model value of the symbol (nil when the solver has none) and the
  // left-hand side under its program name
  exprt lhs, rhs, value, original_lhs;

  // OUTPUT: the printf-style format and the argument values
  std::string format_string;
  std::list<exprt> output_args;

  goto_trace_stept():
      symex_step_kindt(ASSIGNMENT), step_nr(0), pc_is_set(false), thread_nr(0), cond_value(false),
      cond_expr(static_cast<const exprt &>(get_nil_irep())),
      lhs(static_cast<const exprt &>(get_nil_irep())),
      rhs(static_cast<const exprt &>(get_nil_irep())),
      value(static_cast<const exprt &>(get_nil_irep())),
      original_lhs(static_cast<const exprt &>(get_nil_irep()))
  {
  }

  // the location of the step's instruction; nil without an instruction
  const locationt &location() const;

  // the type of the step's instruction; none without an instruction
  goto_program_instruction_typet instruction_type() const;

  // the identifier that the step assigns: that of original_lhs when it
  // is recorded, else that of lhs
  const irep_idt &assigned_identifier() const;

  // the text of the evaluated output format
  std::string output_text() const;

  // the debugging dump of the step
  void output(const namespacet &ns, std::ostream &out) const;
};

class goto_tracet
{
public:
  typedef std::list<goto_trace_stept> stepst;
  stepst steps;

  // the language mode, written by the XML form
  std::string mode;

  void clear()
  {
    steps.clear();
    mode.clear();
  }

  // the debugging dump of every step
  void output(const namespacet &ns, std::ostream &out) const;
};

// the readable counterexample: state headers with the assignments, the
// violated property and the printed outputs
void show_goto_trace(std::ostream &out, const namespacet &ns, const pretty_namest &pretty_names,
                     const goto_tracet &goto_trace);

// the same with display names for every symbol of the namespace's first
// symbol table
void show_goto_trace(std::ostream &out, const namespacet &ns, const goto_tracet &goto_trace);

// an empty line, "Initial State" (n 0) or "State n", the location and
// the thread, and a line of dashes
void show_state_header(std::ostream &out, const goto_trace_stept &step, const locationt &location,
                       unsigned step_nr);

// one line "  name=value"; a bit-vector constant is followed by its
// binary digits in parentheses
void counterexample_value(std::ostream &out, const namespacet &ns, const exprt &lhs,
                          const exprt &value, const pretty_namest &pretty_names);

// the line-oriented form: records of six lines for failures,
// assignments and changes of location
void show_goto_trace_gui(std::ostream &out, const namespacet &ns, const goto_tracet &goto_trace);

#endif
