// The text of abstract instructions.
#include "abstract_model.h"

#include <iomanip>
#include <ostream>

#include <bplang/expr2bp.h>
#include <langapi/language_util.h>
#include <util/i2string.h>

// Makes the leaves that stand for predicates and prints abstract instructions as text.
// output_instruction writes the location, variables, predicate sets and labels first, then a
// target number or padding, then a statement chosen by the instruction type. Assignments, calls,
// returns and other code share one printer for their transition relation. A leaf holds its
// predicate number as decimal text: predicate_leaf(3, true) is a predicate_next_symbol with
// identifier 3.
exprt predicate_leaf(unsigned nr, bool next)
{
  exprt leaf(next ? "predicate_next_symbol" : "predicate_symbol", typet("bool"));
  leaf.set("identifier", i2string(nr));
  return leaf;
}

static void output_predicate_numbers(std::ostream &out,
                                     const abstract_transition_relationt::predicate_sett &numbers)
{
  // The set iterates in increasing order, so 4 and 1 print as 1 4; an empty set leaves just the
  // line end.
  for(unsigned nr : numbers)
    out << " " << nr;
  out << std::endl;
}

static void output_transition_relation(std::ostream &out,
                                       const abstract_transition_relationt &relation)
{
  out << "        "
      << "Changed predicates:";
  // Just the numbers of the changed predicates are listed, not their new values.
  for(const auto &value : relation.values)
    out << " " << value.first;
  out << std::endl;

  out << "        "
      << "Constraints: ";
  bool first = true;
  for(const exprt &constraint : relation.constraints)
  {
    if(!first)
      out << std::string(13, ' ');
    first = false;
    out << expr2bp(constraint) << std::endl;
  }
  // With no constraints this ends the heading's line; otherwise it leaves a blank line after the
  // last one.
  out << std::endl;
}

// Target numbers are read here, not computed, so the program's numbering must be up to date before
// printing.
std::ostream &abstract_programt::output_instruction(const namespacet &ns,
                                                    const irep_idt &identifier, std::ostream &out,
                                                    const_targett it) const
{
  const instructiont &instruction = *it;
  const abstract_transition_relationt &relation = instruction.code.transition_relation;

  if(instruction.location.is_nil())
    out << "        // no location" << std::endl;
  else
    out << "        // " << instruction.location.as_string() << std::endl;

  if(!instruction.local_variables.empty())
  {
    out << "        // Variables:";
    for(const irep_idt &variable : instruction.local_variables)
      out << " " << variable;
    out << std::endl;
  }

  out << "From predicates:";
  output_predicate_numbers(out, relation.from_predicates);
  out << "        "
      << "To predicates:";
  output_predicate_numbers(out, relation.to_predicates);

  if(!instruction.labels.empty())
  {
    out << "        // Labels:";
    for(const irep_idt &label : instruction.labels)
      out << " " << label;
    out << std::endl;
  }

  // Six columns for the number plus the colon and blank match the eight blanks of the other case,
  // so statements line up: target 12 prints as four blanks, then 12 and the colon.
  if(instruction.incoming_edges.empty())
    out << "        ";
  else
    out << std::setw(6) << instruction.target_number << ": ";

  switch(instruction.type)
  {
  case NO_INSTRUCTION_TYPE: out << "NO INSTRUCTION TYPE SET" << std::endl; break;

  case GOTO:
  {
    // A guard that is the constant true is left out, so an unconditional jump prints as a bare
    // GOTO with its targets.
    if(!instruction.guard.is_true())
      out << "IF " << from_expr(ns, identifier, instruction.guard) << " THEN ";
    out << "GOTO ";
    bool first = true;
    for(const targett &target : instruction.targets)
    {
      if(!first)
        out << ", ";
      first = false;
      out << target->target_number;
    }
    out << std::endl;
    break;
  }

  case ASSUME:
  case ASSERT:
  {
    out << (instruction.is_assume() ? "ASSUME " : "ASSERT ")
        << from_expr(ns, identifier, instruction.guard);
    const irep_idt &comment = instruction.location.get_comment();
    if(!comment.empty())
      out << " // " << comment;
    out << std::endl;
    break;
  }

  case OTHER:
  case RETURN:
  case ASSIGN:
  // The helper ends its own lines, so no line end is added here.
  case FUNCTION_CALL: output_transition_relation(out, relation); break;

  case SYNC: out << "SYNC " << instruction.event << std::endl; break;

  case SKIP: out << "SKIP" << std::endl; break;

  case START_THREAD:
    out << "START THREAD ";
    // The number appears when there is exactly one target; with none or several the statement
    // prints without it.
    if(instruction.targets.size() == 1)
      out << instruction.targets.front()->target_number;
    out << std::endl;
    break;

  case END_THREAD: out << "END THREAD" << std::endl; break;

  case LOCATION: out << "LOCATION" << std::endl; break;

  case END_FUNCTION: out << "END_FUNCTION" << std::endl; break;

  case ATOMIC_BEGIN: out << "ATOMIC_BEGIN" << std::endl; break;

  case ATOMIC_END: out << "ATOMIC_END" << std::endl; break;

  // By now the header lines are already in the stream, so a caller that catches this keeps partial
  // output.
  default: throw "unknown statement";
  }

  return out;
}
