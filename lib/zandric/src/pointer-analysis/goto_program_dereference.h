/*******************************************************************\
 Dereferencing of goto programs: every dereference of a pointer in
 an instruction becomes the case split over its objects, and every
 failure condition becomes an assertion in front of the instruction.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_GOTO_PROGRAM_DEREFERENCE_H
#define ZANDRIC_POINTER_ANALYSIS_GOTO_PROGRAM_DEREFERENCE_H

#include <map>
#include <set>

#include <goto-programs/goto_functions.h>

#include "dereference.h"
#include "value_sets.h"

class goto_program_dereferencet: protected dereference_callbackt
{
public:
  // new symbols (invalid objects) go into new_context
  goto_program_dereferencet(const namespacet &_ns, contextt &_new_context, const optionst &_options,
                            value_setst &_value_sets):
      check_options(_options),
      namespace_view(_ns), value_set_source(_value_sets),
      dereferencer(_ns, _new_context, _options, *this), live_locals(nullptr),
      check_location(static_cast<const locationt &>(get_nil_irep()))
  {
  }

  void dereference_program(goto_programt &goto_program, bool checks_only = false);
  void dereference_program(goto_functionst &goto_functions, bool checks_only = false);

  // the assertions only; every expression stays as it is
  void pointer_checks(goto_programt &goto_program);
  void pointer_checks(goto_functionst &goto_functions);

  // dereferences one expression as seen at the instruction, for reading
  void dereference_expression(goto_programt::const_targett target, exprt &expr);

protected:
  const optionst &check_options;
  const namespacet &namespace_view;
  value_setst &value_set_source;
  dereferencet dereferencer;

  // the local variables valid at the current instruction
  const goto_programt::local_variablest *live_locals;
  // the location given to new assertions
  locationt check_location;
  goto_programt::const_targett current_instruction;
  // one assertion per failure guard and instruction
  std::set<exprt> asserted_guards;
  goto_programt check_code;

  // the objects whose address the program takes, which a pointer that
  // the value sets cannot follow may point to
  std::map<irep_idt, exprt> address_taken;

  void collect_address_taken(const exprt &expr);
  void collect_address_taken(const goto_programt &goto_program);
  void dereference_instructions(goto_programt &goto_program, bool checks_only);

  void dereference_instruction(goto_programt::targett target, bool checks_only);
  void dereference_expr(exprt &expr, bool checks_only, dereferencet::modet mode);
  void dereference_rec(exprt &expr, guardt &guard, dereferencet::modet mode);

  bool is_valid_object(const irep_idt &identifier) override;
  void dereference_failure(const std::string &property, const std::string &msg,
                           const guardt &guard) override;
  void get_value_set(const exprt &expr, std::list<exprt> &dest) override;
  bool has_failed_symbol(const exprt &expr, const symbolt *&symbol) override;

private:
  void set_current(goto_programt::const_targett target)
  {
    current_instruction = target;
    live_locals = &target->local_variables;
  }
};

// dereferences the program; invalid objects go into the table
void remove_pointers(goto_programt &goto_program, contextt &context, const optionst &options,
                     value_setst &value_sets);
void remove_pointers(goto_functionst &goto_functions, contextt &context, const optionst &options,
                     value_setst &value_sets);

// inserts the checks only; invalid objects made on the way are dropped
void pointer_checks(goto_programt &goto_program, const namespacet &ns, const optionst &options,
                    value_setst &value_sets);
void pointer_checks(goto_functionst &goto_functions, const namespacet &ns, const optionst &options,
                    value_setst &value_sets);

// dereferences one expression as seen at the instruction, without checks
void dereference(goto_programt::const_targett target, exprt &expr, const namespacet &ns,
                 value_setst &value_sets);

#endif
