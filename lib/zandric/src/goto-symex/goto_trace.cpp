/*******************************************************************\
 Goto traces: text forms and the debugging dump.
\*******************************************************************/
#include "goto_trace.h"

#include <cassert>
#include <ostream>

#include <ansi-c/printf_formatter.h>
#include <langapi/language_util.h>

// Turns the recorded steps of a counterexample into three text forms: a raw dump of every step, a
// readable report grouped into states, and line records for front ends. Each form walks the steps
// in list order and asks a step for its location and instruction type through accessors that cope
// with a step lacking an instruction. Code that reads pc directly does so after a test of the
// instruction type, which a step without an instruction cannot pass. The trace itself is left
// unchanged.
const locationt &goto_trace_stept::location() const
{
  if(!pc_is_set)
    return static_cast<const locationt &>(get_nil_irep());
  return pc->location;
}

goto_program_instruction_typet goto_trace_stept::instruction_type() const
{
  return pc_is_set ? pc->type : NO_INSTRUCTION_TYPE;
}

const irep_idt &goto_trace_stept::assigned_identifier() const
{
  // The result refers into the step's own expression, so it must not be kept beyond the step.
  const exprt &assigned = original_lhs.is_not_nil() ? original_lhs : lhs;
  return assigned.get("identifier");
}

std::string goto_trace_stept::output_text() const
{
  printf_formattert printf_formatter;
  printf_formatter(format_string, output_args);
  return printf_formatter.as_string();
}

static const char *instruction_word(goto_program_instruction_typet type)
{
  // Each word is padded to seven characters so that the dump lines up; a step without an
  // instruction ends in the default case.
  switch(type)
  {
  case GOTO: return "GOTO   ";
  case ASSUME: return "ASSUME ";
  case ASSERT: return "ASSERT ";
  case OTHER: return "OTHER  ";
  case SYNC: return "SYNC   ";
  case ASSIGN: return "ASSIGN ";
  case FUNCTION_CALL: return "CALL   ";
  default: return "(?)    ";
  }
}

void goto_trace_stept::output(const namespacet &ns, std::ostream &out) const
{
  out << "*** ";
  switch(kind)
  {
  case ASSIGNMENT: out << "ASSIGNMENT"; break;
  case ASSUME: out << "ASSUME"; break;
  case ASSERT: out << "ASSERT"; break;
  case LOCATION: out << "LOCATION"; break;
  case OUTPUT: out << "OUTPUT"; break;
  default: assert(false);
  }

  if(is_assume() || is_assert())
    out << " (" << (cond_value ? 1 : 0) << ")";
  out << '\n';

  const locationt &loc = location();
  if(loc.is_not_nil())
    out << loc << '\n';

  // Inside this member function the plain name ASSERT is the step kind inherited from
  // symex_step_kindt, which hides the instruction type; hence the qualified ::ASSERT below.
  goto_program_instruction_typet type = instruction_type();
  out << instruction_word(type) << '\n';

  if(is_output())
    out << "  " << output_text() << '\n';
  else if(type == ::ASSERT)
  {
    if(!cond_value)
    {
      out << "Violated property:" << '\n';
      if(loc.is_not_nil())
        out << "  " << loc << '\n';
      if(!comment.empty())
        out << "  " << comment << '\n';
      out << "  " << from_expr(ns, irep_idt(), pc->guard) << '\n';
      out << '\n';
    }
  }
  else if(type == ASSIGN || type == OTHER)
  {
    const irep_idt &identifier = assigned_identifier();
    out << "  " << identifier << " = " << from_expr(ns, identifier, value) << '\n';
  }

  out << '\n';
}

void goto_tracet::output(const namespacet &ns, std::ostream &out) const
{
  for(const goto_trace_stept &step : steps)
    step.output(ns, out);
}

void show_state_header(std::ostream &out, const goto_trace_stept &step, const locationt &location,
                       unsigned step_nr)
{
  out << '\n';

  if(step_nr == 0)
    out << "Initial State";
  else
    out << "State " << step_nr;

  out << " " << location << " thread " << step.thread_nr << '\n';
  out << "----------------------------------------------------" << '\n';
}

void counterexample_value(std::ostream &out, const namespacet &ns, const exprt &lhs,
                          const exprt &value, const pretty_namest &)
{
  const irep_idt &identifier = lhs.get("identifier");
  std::string value_text;

  // A nil value means that the solver had none for this symbol, so there is nothing to convert to
  // text.
  if(value.is_nil())
    value_text = "(assignment removed)";
  else
  {
    value_text = from_expr(ns, identifier, value);

    // For example, an 8-bit unsigned 5 is shown as "5 (00000101)". Constants of other types, and
    // values that are not constants, get no suffix.
    const irep_idt &type_id = value.type().id();
    if(value.is_constant() &&
       (type_id == "unsignedbv" || type_id == "signedbv" || type_id == "fixedbv" ||
        type_id == "floatbv"))
      value_text += " (" + value.get("value").as_string() + ")";
  }

  irep_idt name = identifier;
  const symbolt *symbol;
  // lookup returns true on failure, so symbol is read only after a successful lookup; otherwise
  // the raw identifier stays as the name.
  if(!ns.lookup(identifier, symbol) && !symbol->pretty_name.empty())
    name = symbol->pretty_name;

  out << "  " << name << "=" << value_text << '\n';
}

void show_goto_trace(std::ostream &out, const namespacet &ns, const pretty_namest &pretty_names,
                     const goto_tracet &goto_trace)
{
  unsigned prev_step_nr = 0;
  // Zero is a valid step number and also the start value of prev_step_nr, so this flag is what
  // gives the first printed assignment its header.
  bool first_state = true;

  for(const goto_trace_stept &step : goto_trace.steps)
  {
    switch(step.kind)
    {
    case goto_trace_stept::ASSIGNMENT:
    {
      goto_program_instruction_typet type = step.instruction_type();
      // Assignments made by other instructions, such as a function call, or by no instruction at
      // all are left out of the report.
      if(type == ASSIGN || (type == OTHER && step.lhs.is_not_nil()))
      {
        // Assignments sharing a step number share a header: printed steps numbered 0, 0, 3, 3 give
        // "Initial State" and "State 3", each followed by two values.
        if(step.step_nr != prev_step_nr || first_state)
          show_state_header(out, step, step.location(), step.step_nr);

        counterexample_value(out, ns, step.original_lhs, step.value, pretty_names);
        prev_step_nr = step.step_nr;
        first_state = false;
      }
      break;
    }

    case goto_trace_stept::ASSUME: break;

    case goto_trace_stept::ASSERT:
      if(!step.cond_value)
      {
        out << '\n';
        out << "Violated property:" << '\n';
        const locationt &location = step.location();
        if(location.is_not_nil())
          out << "  " << location << '\n';
        out << "  " << step.comment << '\n';
        // The type test also guards the access to pc, since a step without an instruction never
        // has type ASSERT.
        if(step.instruction_type() == ASSERT)
          out << "  " << from_expr(ns, irep_idt(), step.pc->guard) << '\n';
        out << '\n';
      }
      break;

    case goto_trace_stept::LOCATION:
      if(step.instruction_type() == SYNC)
      {
        // This header is printed unconditionally and leaves prev_step_nr alone, so the grouping of
        // assignments does not take it into account.
        show_state_header(out, step, step.location(), step.step_nr);
        out << "SYNC " << step.pc->event << '\n';
      }
      break;

    case goto_trace_stept::OUTPUT: out << step.output_text() << '\n'; break;

    default: assert(false);
    }
  }
}

void show_goto_trace(std::ostream &out, const namespacet &ns, const goto_tracet &goto_trace)
{
  pretty_namest::symbolst identifiers;
  for(const auto &entry : ns.get_context().symbols)
    identifiers.insert(entry.first);

  pretty_namest pretty_names;
  pretty_names.get_pretty_names(identifiers, ns);

  show_goto_trace(out, ns, pretty_names, goto_trace);
}

// the last three lines of every record
static void gui_location_lines(std::ostream &out, const locationt &location)
{
  out << location.get_file() << '\n';
  out << location.get_line() << '\n';
  out << location.get_column() << '\n';
}

void show_goto_trace_gui(std::ostream &out, const namespacet &ns, const goto_tracet &goto_trace)
{
  locationt previous_location;

  for(const goto_trace_stept &step : goto_trace.steps)
  {
    const locationt &location = step.location();

    if(step.is_assert() && !step.cond_value)
    {
      // The empty third line holds the place that the step number has in a TRACE record, which
      // keeps both kinds at six lines.
      out << "FAILED" << '\n';
      out << step.comment << '\n';
      out << '\n';
      gui_location_lines(out, location);
    }
    else if(step.is_assignment())
    {
      const irep_idt &identifier = step.assigned_identifier();
      std::string value_text = from_expr(ns, identifier, step.value);

      // Stays empty when the symbol table does not know the identifier; the field is then blank
      // but its commas remain.
      irep_idt base_name;
      const symbolt *symbol;
      if(!ns.lookup(identifier, symbol))
        base_name = symbol->base_name;

      out << "TRACE" << '\n';
      out << identifier << "," << base_name << "," << step.value.type().to_string() << ","
          << value_text << '\n';
      out << step.step_nr << '\n';
      gui_location_lines(out, location);
    }
    else if(location != previous_location && !location.get_file().empty())
    {
      out << "TRACE" << '\n';
      // A mere change of location keeps the four comma-separated fields, all empty, so a reader
      // can split each TRACE record alike. Steps whose location has no file write no such record.
      out << ",,," << '\n';
      out << step.step_nr << '\n';
      gui_location_lines(out, location);
    }

    // Updated for every step, even one that printed nothing, so the comparison above is between
    // neighbouring steps. A step following an assignment at the same location therefore adds no
    // record.
    previous_location = location;
  }
}
