// Running part of a test on a thread with a small stack (some KiB, where
// the main thread has 8 MiB), so that a walk over a deep expression that
// recursed once per node would overflow it and end the test with a signal,
// while one that keeps a stack of its own on the heap passes:
//
//   EXPECT_TRUE(run_on_small_stack(64 * 1024, [&] { ... }));
//
// False when no such thread could be started. Assertions inside the body
// report as usual.
#ifndef VELMIRA_TESTING_SMALL_STACK_H
#define VELMIRA_TESTING_SMALL_STACK_H

#include <util/aborting_error.h>

#include <cstddef>
#include <exception>
#include <functional>

inline bool run_on_small_stack(std::size_t bytes, const std::function<void()> &body)
{
  std::exception_ptr error;
  const bool started = run_on_thread_with_stack(bytes,
                                                [&]
                                                {
                                                  try
                                                  {
                                                    body();
                                                  }
                                                  catch(...)
                                                  {
                                                    error = std::current_exception();
                                                  }
                                                });
  if(error)
    std::rethrow_exception(error);
  return started;
}

#endif
