/*******************************************************************\
 Outside programs: commands that run through the shell, with their
 arguments quoted, and programs started directly with an argument
 vector. Either way this process waits for the program, and a signal
 that ends this process (signal_catcher.h) ends the program first:
 the program runs in this process's group with the usual handling of
 SIGINT and SIGQUIT on both sides (unlike system(), which ignores them
 in the caller while the command runs).
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SHELL_COMMAND_H
#define ZANDRIC_UTIL_SHELL_COMMAND_H

#include <string>
#include <vector>

// one argument for the shell: in single quotes, in which the shell gives
// no character a meaning; a single quote itself is closed, escaped and
// opened again
std::string shell_quote(const std::string &argument);

// runs the command through the system shell and waits for it, after what
// this process has buffered for the standard streams is written; the exit
// status as waitpid gives it (-1 when no shell could be started)
int run_shell_command(const std::string &command);

// A program and how it ended.
struct program_resultt
{
  // the status as waitpid gives it, when it ran
  int status = 0;
  // the errno of a program that could not be started, 0 when it ran
  int start_error = 0;

  bool succeeded() const;
  // what went wrong, for a message: "exited with status 1", "was ended by
  // signal 9", "could not be started (No such file or directory)"; empty
  // when it succeeded
  std::string failure() const;
};

// Runs the program arguments[0] (looked up on PATH) with the arguments,
// no shell between, with standard input and output from the descriptors
// given (-1: those of this process), and waits for it.
program_resultt run_program(const std::vector<std::string> &arguments, int input = -1,
                            int output = -1);

#endif
