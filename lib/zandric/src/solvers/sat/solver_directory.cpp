/*******************************************************************\
 A private working directory for an outside solver.
\*******************************************************************/
#include "solver_directory.h"

#include <cassert>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <util/tempfile.h>

// Keeps a scratch directory for an outside solver and runs shell commands in it. The path string
// is the only state, and empty means not made. So make must succeed before file, remove or run,
// which assert on an empty path.
extern char **environ;

solver_directoryt::~solver_directoryt()
{
  if(directory.empty())
    return;
  // remove_all removes links, never what they point to
  std::error_code ignored;
  // The error_code overload reports file system errors instead of throwing them out of the
  // destructor.
  std::filesystem::remove_all(directory, ignored);
}

bool solver_directoryt::make()
{
  if(!directory.empty())
    return true;

  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if(error)
    base = "/tmp";

  try
  {
    directory = get_temporary_directory((base / "zandric-solver-XXXXXX").string());
  }
  catch(const char *)
  {
    // Stays empty after a failure, so a later make tries again and the destructor removes nothing.
    directory.clear();
    return false;
  }
  return true;
}

std::string solver_directoryt::file(const std::string &name) const
{
  assert(!directory.empty());
  return directory + "/" + name;
}

void solver_directoryt::remove(const std::string &name) const
{
  std::error_code ignored;
  std::filesystem::remove(file(name), ignored);
}

int solver_directoryt::run(const std::string &command) const
{
  assert(!directory.empty());

  posix_spawn_file_actions_t actions;
  if(posix_spawn_file_actions_init(&actions) != 0)
    return -1;

  int result = -1;
  // The directory change happens in the child alone; the caller's working directory stays as it
  // was.
  if(posix_spawn_file_actions_addchdir_np(&actions, directory.c_str()) == 0)
  {
    const char *argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid;
    if(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char *const *>(argv), environ) ==
       0)
    {
      int status = 0;
      pid_t waited;
      // A signal handled here can interrupt the wait while the child still runs, so EINTR waits
      // again.
      do
        waited = waitpid(pid, &status, 0);
      while(waited < 0 && errno == EINTR);
      // This is the shell's status: a program it cannot find gives 127, not -1.
      if(waited == pid && WIFEXITED(status))
        result = WEXITSTATUS(status);
    }
  }

  posix_spawn_file_actions_destroy(&actions);
  return result;
}
