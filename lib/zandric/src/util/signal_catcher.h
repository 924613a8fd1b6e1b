/*******************************************************************\
 The catcher of the signals that end a run (SIGTERM, SIGINT, SIGHUP,
 SIGQUIT): it removes the temporary files of the outputs being written
 (safe_output.h), takes down the process group that this process leads
 (with the outside tools it started) and ends the process with the
 signal's number as exit status.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SIGNAL_CATCHER_H
#define ZANDRIC_UTIL_SIGNAL_CATCHER_H

void install_signal_catcher();
void signal_catcher(int sig);

#endif
