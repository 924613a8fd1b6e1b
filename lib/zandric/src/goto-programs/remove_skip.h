/*******************************************************************\
 Removal of instructions without effect.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_REMOVE_SKIP_H
#define ZANDRIC_GOTO_PROGRAMS_REMOVE_SKIP_H

#include "goto_functions.h"

#include <functional>
#include <vector>

bool is_skip(goto_programt::const_targett it);

// Erases the instructions that `removable` holds, never the last one: each
// run of them is replaced by the instruction that ends it, which takes
// over their labels and the jumps to them. Returns the instructions that
// stay and jump to or fall through into the end of such a run (a jump of
// theirs may now lead to the next instruction). The incoming edges are
// left to the caller.
std::vector<goto_programt::targett>
erase_instructions(goto_programt &goto_program,
                   const std::function<bool(goto_programt::const_targett)> &removable);
void remove_skip(goto_programt &goto_program);
void remove_skip(goto_functionst &goto_functions);

#endif
