// A test program that includes this header (one source of it, once)
// replaces the global operator new with one that fails on demand: while
// allocations_left is not negative, it counts the allocations down and
// throws std::bad_alloc once it reaches zero, wherever the allocation is
// (in the program, its libraries and the libraries they link statically).
// So an exhausted heap can be provoked at each allocation of an operation
// in turn, without a memory limit (which AddressSanitizer would not allow).
#ifndef VELMIRA_TESTING_FAILING_ALLOCATION_H
#define VELMIRA_TESTING_FAILING_ALLOCATION_H

#include <cstddef>
#include <cstdlib>
#include <new>

// allocations left before operator new fails; -1 for no limit
inline long allocations_left = -1;

void *operator new(std::size_t bytes)
{
  if(allocations_left == 0)
    throw std::bad_alloc();
  if(allocations_left > 0)
    allocations_left--;
  void *p = std::malloc(bytes == 0 ? 1 : bytes);
  if(p == nullptr)
    throw std::bad_alloc();
  return p;
}

void *operator new[](std::size_t bytes)
{
  return operator new(bytes);
}

void operator delete(void *p) noexcept
{
  std::free(p);
}

void operator delete[](void *p) noexcept
{
  std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
  std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
  std::free(p);
}

#endif
