/*******************************************************************\
 The entry point of a C program: a function "main" that initialises
 every object of static lifetime, sets up the command-line arguments
 of the program's entry function and calls it.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_MAIN_H
#define ZANDRIC_ANSI_C_C_MAIN_H

#include <string>

#include <util/context.h>
#include <util/message.h>
#include <util/std_code.h>

// a block that assigns every object of static lifetime its value and
// calls the functions marked "initialization"
void static_lifetime_init(const contextt &context, codet &dest);

// Adds the entry symbol "main" for the configured entry function, or
// for entry_name (the standard "c::main") when none is configured;
// nothing when that function has no body. True on error.
bool c_main(contextt &context, const std::string &prefix, const std::string &entry_name,
            message_handlert &message_handler);

#endif
