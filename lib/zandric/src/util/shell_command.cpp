/*******************************************************************\
 Outside programs: commands through the shell and programs started
 directly.
\*******************************************************************/
#include "shell_command.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "signal_catcher.h"

extern char **environ;

std::string shell_quote(const std::string &argument)
{
  std::string result = "'";
  for(char ch : argument)
  {
    if(ch == '\'')
      result += "'\\''";
    else
      result += ch;
  }
  result += "'";
  return result;
}

bool program_resultt::succeeded() const
{
  return start_error == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string program_resultt::failure() const
{
  if(start_error != 0)
    return std::string("could not be started (") + std::strerror(start_error) + ")";
  if(WIFSIGNALED(status))
    return "was ended by signal " + std::to_string(WTERMSIG(status));
  if(!WIFEXITED(status))
    return "stopped with status " + std::to_string(status);
  if(WEXITSTATUS(status) != 0)
    return "exited with status " + std::to_string(WEXITSTATUS(status));
  return "";
}

namespace
{

// The signals that end a run are held back while the child is started
// and registered, and while it is unregistered after it ended: the
// catcher then always knows the child that is running.
class held_signalst
{
public:
  held_signalst()
  {
    sigset_t ending;
    sigemptyset(&ending);
    for(int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
      sigaddset(&ending, sig);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
  }
  ~held_signalst() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
  held_signalst(const held_signalst &) = delete;
  held_signalst &operator=(const held_signalst &) = delete;

  // the mask that held before, which the child gets
  sigset_t before;
};

}

program_resultt run_program(const std::vector<std::string> &arguments, int input, int output)
{
  program_resultt result;
  if(arguments.empty())
  {
    result.start_error = EINVAL;
    return result;
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);

  std::vector<char *> argv;
  for(const std::string &a : arguments)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  if(input >= 0)
    posix_spawn_file_actions_adddup2(&actions, input, 0);
  if(output >= 0)
    posix_spawn_file_actions_adddup2(&actions, output, 1);

  pid_t pid = 0;
  {
    held_signalst held;
    // the child has the usual handling of every signal, with none blocked
    sigset_t defaults;
    sigemptyset(&defaults);
    for(int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE})
      sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &held.before);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    result.start_error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if(result.start_error == 0)
      set_waited_child(pid);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if(result.start_error != 0)
    return result;

  // Waited for without being reaped, so that its number stays its own
  // until the catcher no longer knows it.
  siginfo_t info;
  while(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
  {
  }
  held_signalst held;
  set_waited_child(0);
  pid_t reaped;
  while((reaped = waitpid(pid, &result.status, 0)) < 0 && errno == EINTR)
  {
  }
  if(reaped != pid)
    result.start_error = errno;
  return result;
}

int run_shell_command(const std::string &command)
{
  const program_resultt result = run_program({"/bin/sh", "-c", command});
  return result.start_error != 0 ? -1 : result.status;
}
