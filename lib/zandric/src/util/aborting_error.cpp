/*******************************************************************\
 Aborting errors and the end of the run they cause.
\*******************************************************************/
#include "aborting_error.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iostream>
#include <new>
#include <stdexcept>

#include "line_tracker.h"

std::optional<std::string> aborting_error_text(std::exception_ptr error)
{
  try
  {
    std::rethrow_exception(error);
  }
  catch(int)
  {
    return std::nullopt;
  }
  catch(const char *e)
  {
    return std::string(e == nullptr ? "" : e);
  }
  catch(const std::string &e)
  {
    return e;
  }
  catch(const std::bad_alloc &)
  {
    return std::string("out of memory");
  }
  catch(const std::exception &e)
  {
    return std::string(e.what());
  }
  catch(...)
  {
    return std::string("unexpected exception");
  }
}

int run_reporting_errors(const std::function<int()> &body)
{
  return run_reporting_errors(body, std::cerr);
}

namespace
{
int run_here_reporting_errors(const std::function<int()> &body, std::ostream &err)
{
  try
  {
    return body();
  }
  catch(const std::bad_alloc &)
  {
    // the heap is exhausted: the text is written without building a string
    begin_line(std::cout);
    std::cout.flush();
    err << "error: out of memory" << std::endl;
    return 1;
  }
  catch(...)
  {
    std::optional<std::string> text = aborting_error_text(std::current_exception());
    // the error begins a line where both streams go to one file
    begin_line(std::cout);
    std::cout.flush();
    if(text)
      err << "error: " << *text << std::endl;
    return 1;
  }
}

// The stack of the thread a run goes on. Inputs can nest expressions
// hundreds of thousands deep (a sum of as many terms); the walks of the
// main paths keep stacks of their own, and this leaves the rest room.
// It is address space only: its pages come as they are touched. A stack
// limit set below the usual 8 MiB (ulimit -s) is kept: whoever set it
// wants the run to have no more.
std::size_t run_stack_bytes()
{
  const std::size_t large = std::size_t(1) << 30;
  const std::size_t usual = std::size_t(8) << 20;
  struct rlimit limit;
  if(getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
     limit.rlim_cur < usual)
    return std::max<std::size_t>(limit.rlim_cur, PTHREAD_STACK_MIN);
  return large;
}

} // namespace

bool run_on_thread_with_stack(std::size_t bytes, const std::function<void()> &body)
{
  pthread_attr_t attributes;
  if(pthread_attr_init(&attributes) != 0)
    return false;
  // The signals that end a run (SIGTERM, SIGINT, SIGHUP, SIGQUIT) are
  // taken by the thread that runs the body, not by this one, which only
  // waits: their catcher then interrupts the run itself (an outside
  // program it waits for, the files it writes). The new thread begins
  // with them blocked and restores the mask of this one.
  struct startt
  {
    const std::function<void()> *body;
    sigset_t mask;
  } start{&body, {}};
  sigset_t ending;
  sigemptyset(&ending);
  for(int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
    sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, &start.mask);
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, bytes) == 0 &&
    pthread_create(
      &thread, &attributes,
      [](void *argument) -> void *
      {
        const startt &s = *static_cast<const startt *>(argument);
        pthread_sigmask(SIG_SETMASK, &s.mask, nullptr);
        (*s.body)();
        return nullptr;
      },
      &start) == 0;
  pthread_attr_destroy(&attributes);
  if(started)
    pthread_join(thread, nullptr);
  pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
  return started;
}

int run_reporting_errors(const std::function<int()> &body, std::ostream &err)
{
  int status = 1;
  if(run_on_thread_with_stack(run_stack_bytes(),
                              [&] { status = run_here_reporting_errors(body, err); }))
    return status;
  // no such thread to be had (a limit on the address space): run here
  return run_here_reporting_errors(body, err);
}
