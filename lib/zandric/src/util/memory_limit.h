/*******************************************************************\
 The bound a run sets on its own memory.

 The process's address space (RLIMIT_AS) is limited to what it holds
 when the limit is first set (its libraries, and the reserve of the
 stack its run goes on) plus the limit. An allocation beyond it fails:
 operator new throws std::bad_alloc, which ends the run in "error: out
 of memory", and malloc gives a null pointer, which the C code of the
 framework checks. Programs the run starts inherit the limit.

 AddressSanitizer reserves terabytes of address space for its shadow
 memory, so under it no limit is set and the run is bounded by the
 environment alone.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_MEMORY_LIMIT_H
#define ZANDRIC_UTIL_MEMORY_LIMIT_H

#include <cstdint>

// The default limit, in megabytes.
inline constexpr std::uint64_t default_memory_limit_mb = 8192;

// Whether limit_memory has any effect in this build (false under
// AddressSanitizer).
bool memory_limit_applies();

// Limits the address space to what the process held at the first call
// plus `megabytes`; 0 sets no limit of its own. A lower limit that the
// environment set (ulimit -v) is kept, and so is the hard limit.
void limit_memory(std::uint64_t megabytes);

#endif
