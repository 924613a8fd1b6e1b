/*******************************************************************\
 Preprocessing of C files through "gcc -E", with the predefined
 macros of the configured target instead of those of this machine.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_PREPROCESS_H
#define ZANDRIC_ANSI_C_C_PREPROCESS_H

#include <iosfwd>
#include <string>

#include <util/message.h>

// Preprocesses the file path (or, when path is empty, the text of in)
// and writes the preprocessor's standard output to out. Diagnostics are
// reported line by line, as warnings on success and as errors before
// "Preprocessing failed" otherwise. True on failure.
bool c_preprocess(std::istream &in, const std::string &path, std::ostream &out,
                  message_handlert &message_handler);

// The command that preprocesses file_name, its standard error going to
// stderr_file. Every configured define, include path and both file
// names are quoted so that each reaches the preprocessor as exactly one
// argument, whatever characters it holds.
std::string c_preprocess_command(const std::string &file_name, const std::string &stderr_file);

#endif
