/*******************************************************************\
 The names of a program's symbols in the order of their first
 occurrence: instruction by instruction in program order, the code before
 the guard, each tree in pre-order through its operands. A program gives
 the same list, up to a consistent renaming, whatever its file is called
 and whatever it declares without using; set_name_ranks (util/
 name_order.h) makes the order of trees follow it.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_PROGRAM_NAMES_H
#define ZANDRIC_GOTO_PROGRAMS_PROGRAM_NAMES_H

#include <vector>

#include <util/dstring.h>

#include "goto_program.h"

std::vector<irep_idt> names_in_program_order(const goto_programt &program);

#endif
