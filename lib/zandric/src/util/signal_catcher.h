/*******************************************************************\
 The catcher of the signals that end a run (SIGTERM, SIGINT, SIGHUP,
 SIGQUIT): it ends the outside program that the run waits for (and
 waits until it is gone), removes the temporary files of the outputs
 being written (safe_output.h), takes down the process group that this
 process leads (with the outside tools it started) and ends the process
 with the signal's number as exit status.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SIGNAL_CATCHER_H
#define ZANDRIC_UTIL_SIGNAL_CATCHER_H

#include <sys/types.h>

void install_signal_catcher();
void signal_catcher(int sig);

// the outside program the process waits for (0: none), which the catcher
// ends first; set with the signals above blocked (shell_command.h)
void set_waited_child(pid_t pid);

#endif
