/*******************************************************************\
 Reading goto binaries: the symbol table and the function bodies that
 the compiler marlcc has written.

 A goto binary is outside input. A file that is not a goto binary, has
 another version or is damaged is reported through the message handler
 and the reader returns true; it never reads past the end of the
 stream or trusts a count it has read. A file whose trees or bodies
 would expand, copied out in full, beyond a generous bound, or whose
 bit-vector types are malformed (a width out of range, more fraction
 or integer bits than the width holds), is refused too, and so is one
 whose instructions hold what the rest of the system takes on trust in
 another form: an operator with another number of operands, an id that
 no operator has, a constant whose value is not of its type's form, a
 bias that is not a probability, a body that does not end with its
 only END_FUNCTION, bytes after the end of the binary.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_READ_GOTO_BINARY_H
#define ZANDRIC_GOTO_PROGRAMS_READ_GOTO_BINARY_H

#include <iosfwd>
#include <string>

#include <util/context.h>
#include <util/message.h>

#include "goto_functions.h"

// true on failure; what was read before a failure stays in the tables
bool read_goto_binary(std::istream &in, contextt &context, goto_functionst &goto_functions,
                      message_handlert &message_handler);

// filename is used in messages only; a file without a body for the
// entry function, when one is named, is refused as damaged
bool read_bin_goto_object(std::istream &in, const std::string &filename, contextt &context,
                          goto_functionst &goto_functions, message_handlert &message_handler,
                          const irep_idt &entry_function = irep_idt());

#endif
