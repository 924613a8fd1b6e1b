/*******************************************************************\
 The catcher of the signals that end a run.
\*******************************************************************/
#include "signal_catcher.h"

#include <csignal>

#include <unistd.h>

#include "safe_output.h"

void install_signal_catcher()
{
  struct sigaction act = {};
  act.sa_handler = signal_catcher;
  act.sa_flags = 0;
  sigfillset(&(act.sa_mask));

  // a failure leaves the default action in place
  for(int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
    sigaction(sig, &act, nullptr);
}

void signal_catcher(int sig)
{
  // Only async-signal-safe calls here. The temporary files of the outputs
  // being written go first: their targets keep what they held. The group
  // is signalled only when this process leads it, so that a run started
  // inside someone else's group (a shell pipeline, a test harness) does
  // not take the others down.
  remove_pending_outputs();
  if(getpgrp() == getpid())
    killpg(0, sig);

  _exit(sig);
}
