/*******************************************************************\
 Completion of the symbol table after all C modules are linked: the
 library of C models, and the complete types of arrays whose size
 linking settled after they were used.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_FINAL_H
#define ZANDRIC_ANSI_C_C_FINAL_H

#include <string>

#include <util/context.h>
#include <util/expr.h>
#include <util/message.h>

// true when an error was reported
bool c_final(contextt &context, message_handlert &message_handler);

// Gives every symbol expression of incomplete array type in expr the
// type of its symbol; reports an error and throws 0 when that symbol is
// missing or its type is still incomplete.
void c_finalize_expression(const contextt &context, exprt &expr, message_handlert &message_handler);

// the module name of a file: path without its directory and extension
std::string translation_unit(const std::string &path);

#endif
