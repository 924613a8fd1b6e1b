/*******************************************************************\
 Listing of the loops of goto programs: the backward jumps with their
 loop numbers, as plain text or XML on standard output.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_LOOP_NUMBERS_H
#define ZANDRIC_GOTO_PROGRAMS_LOOP_NUMBERS_H

#include <util/ui_message.h>

#include "goto_functions.h"

// ui is plain text or XML; the program must have been numbered
void show_loop_numbers(ui_message_handlert::uit ui, const goto_programt &goto_program);
void show_loop_numbers(ui_message_handlert::uit ui, const goto_functionst &goto_functions);

#endif
