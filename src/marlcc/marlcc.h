/*******************************************************************\
 marlcc: the compiler of C programs into goto binaries. The files are
 preprocessed, parsed, type-checked and linked into one symbol table,
 the library of C models and the entry point "main" are added, every
 function is converted into a goto program, and the symbol table and
 the goto programs are written as one goto binary.
\*******************************************************************/
#ifndef VELMIRA_MARLCC_MARLCC_H
#define VELMIRA_MARLCC_MARLCC_H

#include <string>
#include <vector>

#include <goto-programs/goto_functions.h>
#include <util/context.h>
#include <util/message.h>

class cmdlinet;

// the target configuration of a command line: the word size (--16, --32,
// --64, otherwise 32 bits), the defines (-D) and include paths (-I), the
// machine's own operating system (Linux, so that its C headers work) and
// IEEE floating point
void marlcc_configure(const cmdlinet &cmdline);

// Compiles the C files (with the target configuration set before) into
// the symbol table and the goto functions. Errors are reported through
// the handler; true on error.
bool marlcc_compile(const std::vector<std::string> &files, contextt &context,
                    goto_functionst &functions, message_handlert &message_handler);

// every option of marlcc's command line (a long name in parentheses, a
// letter alone, a colon after one that takes a value)
inline constexpr const char *marlcc_options = "I:D:o:h(16)(32)(64)(help)";

// The command line of marlcc:
//   marlcc [-I dir] [-D name[=value]] [--16|--32|--64] file.c ... -o out.gb
// Returns the exit status: 0 when the goto binary was written, 1 on any
// error (reported through the handler).
int marlcc_main(int argc, const char **argv, message_handlert &message_handler);

// errors and warnings go to standard error, with their location in
// front; other messages are dropped
class marlcc_message_handlert: public message_handlert
{
public:
  using message_handlert::print;
  void print(unsigned level, const std::string &message) override;
};

#endif
