/*******************************************************************\
 A private working directory for an outside solver.

 Back ends that hand files to an outside program keep the files under
 their fixed names in a directory of their own, made with mkdtemp
 (readable and writable only by the user) at the first use, and run
 the program's command through the shell with that directory as the
 working directory. So no file of the user's is overwritten, two runs
 never share a file, and the directory's path never becomes part of a
 command. The directory and everything in it are removed when the
 object is destroyed.
\*******************************************************************/
#ifndef ZANDRIC_SAT_SOLVER_DIRECTORY_H
#define ZANDRIC_SAT_SOLVER_DIRECTORY_H

#include <string>

#include <util/shell_command.h> // shell_quote

class solver_directoryt
{
public:
  solver_directoryt() { }
  ~solver_directoryt();

  solver_directoryt(const solver_directoryt &) = delete;
  solver_directoryt &operator=(const solver_directoryt &) = delete;

  // makes the directory unless it exists; false when it cannot be made
  bool make();

  // the directory; empty before make
  const std::string &path() const { return directory; }

  // the path of a file of the directory; the directory must exist
  std::string file(const std::string &name) const;

  // removes a file of the directory, so that an answer left by an earlier
  // run cannot be taken for the next one
  void remove(const std::string &name) const;

  // runs command through /bin/sh in the directory and waits for it;
  // its exit status, or -1 when it could not be started or was killed
  int run(const std::string &command) const;

private:
  std::string directory;
};

#endif
