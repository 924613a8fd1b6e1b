// Running a part of a test in a child process whose address space may
// grow by a number of megabytes at most beyond what it holds at the fork
// (setrlimit(RLIMIT_AS), as `ulimit -v` sets it), so that an exhausted
// heap can be provoked without taking the machine's memory. Under
// AddressSanitizer, which reserves terabytes of address space, no such
// limit can be set (address_space_can_be_limited() is false), and the
// tests that need one skip themselves.
#ifndef VELMIRA_TESTING_MEMORY_LIMITED_H
#define VELMIRA_TESTING_MEMORY_LIMITED_H

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define VELMIRA_TESTING_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMIRA_TESTING_ADDRESS_SANITIZER 1
#endif
#endif

inline bool address_space_can_be_limited()
{
#ifdef VELMIRA_TESTING_ADDRESS_SANITIZER
  return false;
#else
  return true;
#endif
}

// The exit status of the child that ran `body` (what body returned), or
// 128 plus the number of the signal that ended it; -1 when no child ran.
inline int status_with_memory_limit(std::uint64_t megabytes, const std::function<int()> &body)
{
  std::fflush(nullptr);
  const pid_t pid = fork();
  if(pid < 0)
    return -1;
  if(pid == 0)
  {
    unsigned long long pages = 0;
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if(statm == nullptr || std::fscanf(statm, "%llu", &pages) != 1)
      _exit(126);
    std::fclose(statm);
    const rlim_t limit =
      rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(megabytes) * (rlim_t(1) << 20);
    const struct rlimit l = {limit, limit};
    if(setrlimit(RLIMIT_AS, &l) != 0)
      _exit(126);
    const int status = body();
    std::fflush(nullptr);
    _exit(status);
  }
  int wait_status;
  if(waitpid(pid, &wait_status, 0) != pid)
    return -1;
  if(WIFSIGNALED(wait_status))
    return 128 + WTERMSIG(wait_status);
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

#endif
