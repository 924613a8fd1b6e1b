/*******************************************************************\
 Writing goto binaries: the symbol table, then the bodies of the
 functions that have one. The bodies are renumbered on the way.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_WRITE_GOTO_BINARY_H
#define ZANDRIC_GOTO_PROGRAMS_WRITE_GOTO_BINARY_H

#include <iosfwd>

#include <util/context.h>

#include "goto_functions.h"

// returns false
bool write_goto_binary(std::ostream &out, const contextt &context, goto_functionst &goto_functions);

#endif
