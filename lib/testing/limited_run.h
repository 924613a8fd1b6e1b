// Running a built program in a child process whose files may not grow
// beyond a size (setrlimit(RLIMIT_FSIZE)), as `ulimit -f` sets it: SIGXFSZ
// has its default action there, which ends the process unless the program
// ignores the signal itself (so that the write fails, EFBIG, as on a full
// disk). The child runs in a given directory with standard input and
// output on /dev/null (standard output in `out_file` instead, when one is
// named) and standard error in the file ".stderr" there, which the result
// holds and which is removed afterwards.
#ifndef VELMIRA_TESTING_LIMITED_RUN_H
#define VELMIRA_TESTING_LIMITED_RUN_H

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct limited_runt
{
  int status = -1; // the exit status, -1 when the child did not exit
  std::string err; // what it wrote to standard error
};

inline limited_runt run_with_file_size_limit(const std::string &directory,
                                             const std::string &program,
                                             const std::vector<std::string> &arguments,
                                             rlim_t limit, const std::string &out_file = "")
{
  const std::string err_file = directory + "/.stderr";
  std::vector<char *> argv{const_cast<char *>(program.c_str())};
  for(const std::string &a : arguments)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);

  limited_runt result;
  const pid_t pid = fork();
  if(pid < 0)
    return result;
  if(pid == 0)
  {
    // only async-signal-safe calls until the program runs
    const int null = open("/dev/null", O_RDWR);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int out =
      out_file.empty() ? null : open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if(null < 0 || err < 0 || out < 0 || chdir(directory.c_str()) != 0)
      _exit(126);
    dup2(null, 0);
    dup2(out, 1);
    dup2(err, 2);
    signal(SIGXFSZ, SIG_DFL);
    const struct rlimit l = {limit, limit};
    if(setrlimit(RLIMIT_FSIZE, &l) != 0)
      _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  int wait_status;
  if(waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status))
    result.status = WEXITSTATUS(wait_status);
  std::ifstream in(err_file, std::ios::binary);
  result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(err_file.c_str());
  return result;
}

#endif
