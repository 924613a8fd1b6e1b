/*******************************************************************\
 The library of C models: C definitions of standard library
 functions, added to a program that declares them without defining
 them. The label __ZANDRIC_HIDE at the start of a body tells goto
 conversion to hide the model's steps.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_ZANDRIC_LIBRARY_H
#define ZANDRIC_ANSI_C_ZANDRIC_LIBRARY_H

#include <string>

#include <util/context.h>
#include <util/message.h>

struct zandric_library_entryt
{
  const char *symbol_name; // "c::" and the function's name
  const char *text;        // the C source of the model
};

// the models in a fixed order, ended by an entry of two null pointers
extern const zandric_library_entryt zandric_library[];

// the text put ahead of the selected models: their source name, the
// declarations of the atomic sections and the lock-field macros of the
// configured operating system
std::string zandric_library_header();

// Adds the models of the functions that context declares without a
// body, when the configured library setting is on. Failures to parse,
// check or link the models are reported and leave the table as the
// linker left it.
void add_zandric_library(contextt &context, message_handlert &message_handler);

#endif
