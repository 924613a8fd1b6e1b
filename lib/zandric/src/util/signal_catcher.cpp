/*******************************************************************\
 The catcher of the termination signal.
\*******************************************************************/
#include "signal_catcher.h"

#include <csignal>

#include <unistd.h>

void install_signal_catcher()
{
  struct sigaction act = {};
  act.sa_handler = signal_catcher;
  act.sa_flags = 0;
  sigfillset(&(act.sa_mask));

  // a failure leaves the default action in place
  sigaction(SIGTERM, &act, nullptr);
}

void signal_catcher(int sig)
{
  // only async-signal-safe calls here. The group is signalled only
  // when this process leads it, so that a run started inside someone
  // else's group (a shell pipeline, a test harness) does not take the
  // others down.
  if(getpgrp() == getpid())
    killpg(0, sig);

  _exit(sig);
}
