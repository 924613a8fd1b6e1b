/*******************************************************************\
 The text of the concrete goto program, one instruction at a time.
\*******************************************************************/
#include "goto_program.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

#include <langapi/language_util.h>

std::ostream &operator<<(std::ostream &out, goto_program_instruction_typet t)
{
  switch(t)
  {
  case NO_INSTRUCTION_TYPE: return out << "NO_INSTRUCTION_TYPE";
  case GOTO: return out << "GOTO";
  case ASSUME: return out << "ASSUME";
  case ASSERT: return out << "ASSERT";
  case OTHER: return out << "OTHER";
  case SYNC: return out << "SYNC";
  case SKIP: return out << "SKIP";
  case START_THREAD: return out << "START_THREAD";
  case END_THREAD: return out << "END_THREAD";
  case LOCATION: return out << "LOCATION";
  case END_FUNCTION: return out << "END_FUNCTION";
  case ATOMIC_BEGIN: return out << "ATOMIC_BEGIN";
  case ATOMIC_END: return out << "ATOMIC_END";
  case RETURN: return out << "RETURN";
  case ASSIGN: return out << "ASSIGN";
  case FUNCTION_CALL: return out << "FUNCTION_CALL";
  }
  // Reached by a number outside the sixteen enumerators, which the enum's fixed unsigned base type
  // can hold.
  return out << "?";
}

static void output_claim_comment(std::ostream &out, const locationt &location)
{
  const irep_idt &comment = location.get_comment();
  if(!comment.empty())
    out << " // " << comment;
}

// Jumps are printed by the target_number of their targets, so compute_incoming_edges and
// number_targets must have run since the program last changed; otherwise the printed numbers are
// stale.
std::ostream &goto_programt::output_instruction(const namespacet &ns, const irep_idt &identifier,
                                                std::ostream &out, const_targett it) const
{
  const instructiont &i = *it;

  out << "        // " << i.location_number << " ";
  if(i.location.is_nil())
    out << "no location";
  else
    out << i.location.as_string();
  out << "\n";

  if(!i.local_variables.empty())
  {
    out << "        // Variables:";
    for(const irep_idt &v : i.local_variables)
      out << " " << v;
    out << "\n";
  }

  if(!i.labels.empty())
  {
    out << "        // Labels:";
    for(const irep_idt &l : i.labels)
      out << " " << l;
    out << "\n";
  }

  // The number is shown just where number_targets gives one. Falling through from the instruction
  // before also counts as an incoming edge, so a numbered line need not be the target of a jump.
  if(i.incoming_edges.empty())
    out << "        ";
  else
    out << std::setw(6) << i.target_number << ": ";

  switch(i.type)
  {
  case NO_INSTRUCTION_TYPE: out << "NO INSTRUCTION TYPE SET"; break;

  case GOTO:
  {
    // A guard that is true is left out: a conditional jump to target 3 reads IF guard THEN GOTO 3,
    // an unconditional one GOTO 3.
    if(!i.guard.is_true())
      out << "IF " << from_expr(ns, identifier, i.guard) << " THEN ";
    out << "GOTO ";
    bool first = true;
    for(const targett &t : i.targets)
    {
      if(!first)
        out << ", ";
      first = false;
      out << t->target_number;
    }
    break;
  }

  case ASSUME:
  case ASSERT:
    out << (i.type == ASSUME ? "ASSUME " : "ASSERT ") << from_expr(ns, identifier, i.guard);
    output_claim_comment(out, i.location);
    break;

  case OTHER:
  case RETURN:
  case ASSIGN:
  case FUNCTION_CALL: out << from_expr(ns, identifier, i.code); break;

  case SYNC: out << "SYNC " << i.event; break;

  case SKIP: out << "SKIP"; break;

  case START_THREAD:
    out << "START THREAD ";
    if(i.targets.size() == 1)
      out << i.targets.front()->target_number;
    break;

  case END_THREAD: out << "END THREAD"; break;

  case LOCATION: out << "LOCATION"; break;

  case END_FUNCTION: out << "END_FUNCTION"; break;

  case ATOMIC_BEGIN: out << "ATOMIC_BEGIN"; break;

  case ATOMIC_END: out << "ATOMIC_END"; break;

  default: throw "unknown statement";
  }

  out << "\n";
  return out;
}

void add_local_variables(goto_programt &program, const goto_programt::local_variablest &names)
{
  if(names.empty())
    return;

  // Consecutive sets that differ in a few names (those of the statements
  // of a block, one declaration after another) get the union of the set
  // before changed by the same names, rather than a union of their own:
  // a block of n declarations inside a block of m locals would take about
  // n * min(n, m) insertions. A name that leaves the set stays in the
  // union when `names` holds it. Small unions are cheaper made whole.
  const std::size_t small = 32;

  // After each instruction, own is its set as it was on entry and with_names is that set joined
  // with names.
  goto_programt::local_variablest own, with_names;
  bool first = true;
  for(goto_programt::instructiont &i : program.instructions)
  {
    // The root is compared with the copy in own because the earlier instruction already holds its
    // union. The test of first keeps an empty set at the start from matching the still empty own
    // and getting a with_names that lacks the names.
    if(!first && i.local_variables.shares_root(own))
    {
      i.local_variables = with_names;
      continue;
    }

    if(!first && std::min(i.local_variables.size(), names.size()) > small)
    {
      const std::vector<irep_idt> added = i.local_variables.difference(own);
      const std::vector<irep_idt> removed = own.difference(i.local_variables);
      // With 100 names in own, one more in this instruction and 50 in names, there is 1 change
      // against a minimum of 50, so one insertion into with_names replaces a whole union.
      if(added.size() + removed.size() < std::min(i.local_variables.size(), names.size()))
      {
        own = i.local_variables;
        for(const irep_idt &name : removed)
          if(names.count(name) == 0)
            with_names.erase(name);
        with_names.insert(added.begin(), added.end());
        i.local_variables = with_names;
        continue;
      }
    }

    first = false;
    own = i.local_variables;
    i.local_variables.insert(names);
    with_names = i.local_variables;
  }
}

void local_variable_changest::next(const sett &locals)
{
  // Cleared before the early return, so that an unchanged set reports no additions.
  added_names.clear();
  if(locals.shares_root(last))
    return;

  // Both differences need last as it was, so it is replaced at the end. From {a, b} to {b, c},
  // added_names becomes c, a leaves selected_names, and c enters it if select accepts it.
  added_names = locals.difference(last);
  for(const irep_idt &name : last.difference(locals))
    selected_names.erase(name);
  for(const irep_idt &name : added_names)
    if(is_selected(name))
      selected_names.insert(name);
  last = locals;
}

bool local_variable_changest::is_selected(const irep_idt &name)
{
  // Without a select function selected() stays empty, while added() still reports the new names.
  if(!select)
    return false;
  // Refusals are cached too, so a name that leaves scope and returns gets the same answer.
  auto found = accepted.find(name);
  if(found == accepted.end())
    found = accepted.emplace(name, select(name)).first;
  return found->second;
}
