/*******************************************************************\
 The concrete goto program: instructions carrying C statements.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_H

#include <functional>
#include <unordered_map>
#include <vector>

#include <util/std_code.h>

#include "goto_program_template.h"

class goto_programt: public goto_program_templatet<codet, exprt>
{
public:
  std::ostream &output_instruction(const namespacet &ns, const irep_idt &identifier,
                                   std::ostream &out, const_targett it) const override;

  goto_programt() { }
};

// Adds `names` to the local variables of every instruction of `program`.
// Runs of instructions that hold the same set (those of one statement)
// get one shared union.
void add_local_variables(goto_programt &program, const goto_programt::local_variablest &names);

// The local variables of instruction after instruction, followed by the
// changes from each set to the next: the sets of a block share their
// nodes, so the changes are found in about (changes * log size) steps,
// where walking every set in full would take the sum of their sizes (n^2
// for a block of n declarations). Keeps the names of each set that
// `select` accepts (asked once per name), for passes that act on a few
// kinds of variable only.
class local_variable_changest
{
public:
  typedef goto_programt::local_variablest sett;

  explicit local_variable_changest(std::function<bool(const irep_idt &)> _select = nullptr):
      select(std::move(_select))
  {
  }

  // moves on to the set of the next instruction; the names it holds and
  // the one before did not are `added()`, in order
  void next(const sett &locals);

  const std::vector<irep_idt> &added() const { return added_names; }
  // the names of the set now that `select` accepts
  const sett &selected() const { return selected_names; }

private:
  std::function<bool(const irep_idt &)> select;
  std::unordered_map<irep_idt, bool, dstring_hash> accepted;
  sett last, selected_names;
  std::vector<irep_idt> added_names;

  bool is_selected(const irep_idt &name);
};

#endif
