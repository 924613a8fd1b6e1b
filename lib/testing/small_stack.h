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

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>

inline bool run_on_small_stack(std::size_t bytes, const std::function<void()> &body)
{
  struct runt
  {
    const std::function<void()> *body;
    std::exception_ptr error;
  } run{&body, nullptr};

  pthread_attr_t attributes;
  if(pthread_attr_init(&attributes) != 0)
    return false;
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, bytes) == 0 &&
    pthread_create(
      &thread, &attributes,
      [](void *argument) -> void *
      {
        runt &r = *static_cast<runt *>(argument);
        try
        {
          (*r.body)();
        }
        catch(...)
        {
          r.error = std::current_exception();
        }
        return nullptr;
      },
      &run) == 0;
  pthread_attr_destroy(&attributes);
  if(!started)
    return false;
  pthread_join(thread, nullptr);
  if(run.error)
    std::rethrow_exception(run.error);
  return true;
}

#endif
