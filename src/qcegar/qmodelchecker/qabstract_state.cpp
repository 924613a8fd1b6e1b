/*
 * Turns one step of an abstract path into text. A loop marker is written alone and ends the
 * output; a state combines the step's own guard and predicate values with the type, tracking
 * information and location of the instruction at its pc.
 */
#include "qabstract_state.h"

#include <ostream>

// The label of an instruction's type, always 13 characters.
static const char *type_label(goto_program_instruction_typet type)
{
  switch(type)
  {
  case GOTO: return "GOTO         ";
  case ASSUME: return "ASSUME       ";
  case ASSERT: return "ASSERT       ";
  // Both types get the same label, so the text does not tell an OTHER from an ASSIGN.
  case OTHER:
  case ASSIGN: return "BLOCK        ";
  case SYNC: return "SYNC         ";
  case START_THREAD: return "START_THREAD ";
  case END_THREAD: return "END_THREAD   ";
  case LOCATION: return "LOCATION     ";
  case END_FUNCTION: return "END_FUNCTION ";
  default: return "(?)          ";
  }
}

void qabstract_stept::output(std::ostream &out) const
{
  if(step_type == LOOP_BEGIN)
  {
    out << "===== LOOP [:" << std::endl;
    return;
  }
  if(step_type == LOOP_END)
  {
    out << "===== LOOP :]" << std::endl;
    return;
  }

  if(has_pc)
    out << type_label(pc->type);
  else
    out << "// no PC" << std::endl;
  out << "guard=" << (guard ? 1 : 0);
  for(std::size_t i = 0; i < predicate_values.size(); i++)
  {
    out << " b" << i << "=";
    // "_" for a predicate that exists but is not tracked here
    bool untracked = false;
    // The pc is read only under has_pc. A predicate without an entry counts as tracked: with
    // entries {0: true, 1: false}, only b1 becomes "_".
    if(has_pc)
    {
      const auto &locals = pc->code.transition_relation.local_predicates;
      auto entry = locals.find(unsigned(i));
      untracked = entry != locals.end() && !entry->second;
    }
    if(untracked)
      out << "_";
    else
      out << (predicate_values[i] ? 1 : 0);
  }
  if(has_pc)
    out << " [pc=" << pc->location_number << "]";
  out << std::endl;
}

std::ostream &operator<<(std::ostream &out, const qabstract_stept &step)
{
  step.output(out);
  return out;
}
