/*******************************************************************\
 Conversion of type-checked C statements into goto programs.

 The entries report an error through the message handler and then
 throw the integer 0; the caller has nothing more to print.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_CONVERT_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_CONVERT_H

#include <util/context.h>
#include <util/message.h>
#include <util/options.h>
#include <util/std_code.h>

#include "goto_program.h"

// converts one statement into dest, with its jumps resolved, its skips
// removed and its instructions numbered; temporaries are created in
// the symbol table
void goto_convert(const codet &code, contextt &context, const optionst &options,
                  goto_programt &dest, message_handlert &message_handler);

// converts the body of the symbol "main" into dest; throws the C string
// "failed to find main symbol" when there is none
void goto_convert(contextt &context, const optionst &options, goto_programt &dest,
                  message_handlert &message_handler);

#endif
