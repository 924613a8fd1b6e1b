/*******************************************************************\
 Whole-program conversion: every function of a symbol table becomes a
 goto function, each body completed with a return value where it can
 fall off its end, its END_FUNCTION, its parameters as local
 variables and its numbering; the functions marked for inlining are
 expanded at the end.

 The entries report an error through the message handler and then
 throw the integer 0; the caller has nothing more to print.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_CONVERT_FUNCTIONS_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_CONVERT_FUNCTIONS_H

#include "goto_convert_class.h"
#include "goto_functions.h"

class goto_convert_functionst: public goto_convertt
{
public:
  goto_convert_functionst(contextt &_context, const optionst &_options, goto_functionst &_functions,
                          message_handlert &_message_handler);

  ~goto_convert_functionst() override { }

  // converts every function of the symbol table into the table of goto
  // functions, numbers the locations across all of them and expands the
  // functions marked for inlining
  void goto_convert();

  void convert_function(const irep_idt &identifier);

  // appends a RETURN of a non-deterministic value unless the body ends
  // in a return or an unconditional jump
  static void add_return(goto_functionst::goto_functiont &f, const locationt &location);

  // true when an instruction carries the label __ZANDRIC_HIDE
  static bool hide(const goto_programt &program);

protected:
  goto_functionst &functions;
};

// converts every function of the symbol table into functions
void goto_convert(contextt &context, const optionst &options, goto_functionst &functions,
                  message_handlert &message_handler);

#endif
