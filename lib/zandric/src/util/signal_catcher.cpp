/*******************************************************************\
 The catcher of the signals that end a run.
\*******************************************************************/
#include "signal_catcher.h"

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "safe_output.h"

namespace
{

volatile std::sig_atomic_t waited_child = 0;

}

void set_waited_child(pid_t pid)
{
  waited_child = static_cast<std::sig_atomic_t>(pid);
}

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
  // Only async-signal-safe calls here. The outside program the run waits
  // for goes first, and is waited for, so that it writes no file after
  // the temporary files of the outputs being written are removed (their
  // targets keep what they held). The group is signalled only when this
  // process leads it, so that a run started inside someone else's group
  // (a shell pipeline, a test harness) does not take the others down.
  const pid_t child = static_cast<pid_t>(waited_child);
  if(child > 0)
  {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  remove_pending_outputs();
  if(getpgrp() == getpid())
    killpg(0, sig);

  _exit(sig);
}
