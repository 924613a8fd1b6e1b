/*******************************************************************\
 Commands that run through the shell, and their arguments.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SHELL_COMMAND_H
#define ZANDRIC_UTIL_SHELL_COMMAND_H

#include <string>

// one argument for the shell: in single quotes, in which the shell gives
// no character a meaning; a single quote itself is closed, escaped and
// opened again
std::string shell_quote(const std::string &argument);

// runs the command through the system shell and waits for it, after what
// this process has buffered for the standard streams is written; the exit
// status as system() gives it (-1 when no shell could be started)
int run_shell_command(const std::string &command);

#endif
