/*******************************************************************\
 Race assertions: every assignment that accesses shared objects is
 bracketed by the setting and resetting of a Boolean guard per written
 object, and followed by one assertion per accessed object that its
 guard is false. In one thread the guards are false at the
 assertions; an assertion fails only when another thread is between
 the setting and the resetting of the guard of the same object.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_RACE_CHECK_H
#define ZANDRIC_POINTER_ANALYSIS_RACE_CHECK_H

#include <list>

#include <goto-programs/goto_functions.h>
#include <util/context.h>

#include "rw_set.h"
#include "value_sets.h"

// The guard variables: one global Boolean symbol per written object,
// named after the object followed by "$w_guard".
class w_guardst
{
public:
  explicit w_guardst(contextt &_context): context(_context) { }

  // the guard's symbol, added to the symbol table on first use
  exprt get_guard_symbol_expr(const irep_idt &object);

  exprt get_w_guard_expr(const rw_sett::entryt &entry);

  // sets every guard made here to false at the start of the program
  void add_initialization(goto_programt &goto_program) const;

  // the guards made by this object, in order of creation
  std::list<irep_idt> guard_names;

protected:
  contextt &context;
};

void add_race_assertions(value_setst &value_sets, contextt &context, goto_programt &goto_program,
                         w_guardst &w_guards);

// with guards of their own, initialised at the start of the program
void add_race_assertions(value_setst &value_sets, contextt &context, goto_programt &goto_program);

// with one set of guards for all bodies, initialised at the start of main
void add_race_assertions(value_setst &value_sets, contextt &context,
                         goto_functionst &goto_functions);

#endif
