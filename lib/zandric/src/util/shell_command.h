/*******************************************************************\
 Arguments of commands that run through the shell.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SHELL_COMMAND_H
#define ZANDRIC_UTIL_SHELL_COMMAND_H

#include <string>

// one argument for the shell: in single quotes, in which the shell gives
// no character a meaning; a single quote itself is closed, escaped and
// opened again
std::string shell_quote(const std::string &argument);

#endif
