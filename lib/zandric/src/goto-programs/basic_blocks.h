/*******************************************************************\
 Merging of straight-line statements into blocks.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_BASIC_BLOCKS_H
#define ZANDRIC_GOTO_PROGRAMS_BASIC_BLOCKS_H

#include "goto_program.h"

// merges runs of at most limit OTHER/ASSIGN instructions (0: no limit)
void basic_blocks(goto_programt &goto_program, unsigned limit = 0);

#endif
