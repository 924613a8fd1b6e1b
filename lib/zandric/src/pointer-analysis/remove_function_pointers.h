/*******************************************************************\
 Removal of calls through function pointers: every such call becomes
 a case split over the functions that the value sets of a whole-
 program analysis name for the pointer at the call, each case
 converted like a direct call (built-ins included). The dereference
 stays in the program at the place of the call, as an expression
 statement, so that its checks still apply.

 This lives beside the value sets rather than with the goto converter
 that it extends, since goto programs do not build on the pointer
 analysis.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_REMOVE_FUNCTION_POINTERS_H
#define ZANDRIC_POINTER_ANALYSIS_REMOVE_FUNCTION_POINTERS_H

#include <set>

#include <goto-programs/goto_convert_functions.h>

#include "value_sets.h"

class remove_function_pointerst: public goto_convert_functionst
{
public:
  using goto_convert_functionst::goto_convert_functionst;

  // some FUNCTION_CALL of the body calls through a pointer
  static bool have_function_pointers(const goto_programt &program);
  // ... of any function of the table
  bool have_function_pointers() const;

  // the whole-program pass: one value-set analysis of all functions, then
  // every call through a pointer replaced; true when one was
  bool remove_function_pointers();

  // every call through a pointer of one body; true when one was replaced
  bool remove_function_pointers(value_setst &value_sets, goto_programt &program);

  // replaces the call at target by the case split after it
  void remove_function_pointer(value_setst &value_sets, goto_programt &program,
                               goto_programt::targett target);
};

// the condition that the pointer points to one of the candidate functions
exprt build_or_expr(const exprt &pointer, const std::set<exprt> &candidates);

// the callee that calls the candidate the pointer points to: the last
// candidate is tested first, the first is called when no test matched;
// nil without candidates
exprt build_if_expr(const exprt &pointer, const std::set<exprt> &candidates);

// The driver's entry: removes every call through a pointer in place.
// Reports an error through the message handler and then throws the
// integer 0.
void remove_function_pointers(contextt &context, const optionst &options,
                              goto_functionst &functions, message_handlert &message_handler);

#endif
