/*******************************************************************\
 The bound a run sets on its own memory.
\*******************************************************************/
#include "memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define ZANDRIC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANDRIC_ADDRESS_SANITIZER 1
#endif
#endif

namespace
{

// The bytes of address space the process holds now (the first field of
// /proc/self/statm, in pages); 0 when it cannot be read.
std::uint64_t address_space_in_use()
{
  std::FILE *statm = std::fopen("/proc/self/statm", "r");
  if(statm == nullptr)
    return 0;
  unsigned long long pages = 0;
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  const long page_size = sysconf(_SC_PAGESIZE);
  return read && page_size > 0 ? pages * static_cast<std::uint64_t>(page_size) : 0;
}

} // namespace

bool memory_limit_applies()
{
#ifdef ZANDRIC_ADDRESS_SANITIZER
  return false;
#else
  return true;
#endif
}

void limit_memory(std::uint64_t megabytes)
{
  if(!memory_limit_applies() || megabytes == 0)
    return;

  // what the process held when it first set its limit: a driver built
  // again in the same process gets the same limit
  static const std::uint64_t at_start = address_space_in_use();

  struct rlimit limit;
  if(getrlimit(RLIMIT_AS, &limit) != 0)
    return;

  const std::uint64_t mb = std::uint64_t(1) << 20;
  const std::uint64_t most = (~std::uint64_t(0) - at_start) / mb;
  const std::uint64_t wanted = at_start + (megabytes < most ? megabytes : most) * mb;

  rlim_t soft = static_cast<rlim_t>(wanted);
  if(limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < soft)
    soft = limit.rlim_cur;
  if(limit.rlim_max != RLIM_INFINITY && limit.rlim_max < soft)
    soft = limit.rlim_max;
  if(soft == limit.rlim_cur)
    return;
  limit.rlim_cur = soft;
  // lowering the soft limit cannot fail; nothing is to be done if it did
  (void)setrlimit(RLIMIT_AS, &limit);
}
