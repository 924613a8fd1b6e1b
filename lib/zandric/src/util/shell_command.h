/*******************************************************************\
 Running outside programs through the shell: quoting of arguments,
 and the query and answer files of an outside solver.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SHELL_COMMAND_H
#define ZANDRIC_UTIL_SHELL_COMMAND_H

#include <fstream>
#include <string>

// one argument for the shell: in single quotes, in which the shell gives
// no character a meaning; a single quote itself is closed, escaped and
// opened again
std::string shell_quote(const std::string &argument);

// runs the command through the system shell and waits for it; the exit
// status as system() gives it (-1 when no shell could be started)
int run_shell_command(const std::string &command);

// The two files through which a decision procedure talks to an outside
// solver: the query, which the procedure writes, and the answer, which
// the solver writes. Both are made by get_temporary_file (prefix, process
// id, ".tmp", in the working directory): created exclusively and readable
// by their owner only, so that two procedures of one process, or of two
// processes, never share a file and no existing file is overwritten.
// Both files are removed when the object goes, on every path.
class solver_filest
{
public:
  // makes the query file and opens query_stream on it; when no file can
  // be made, query_file_name stays empty and the stream is failed
  solver_filest(const std::string &query_prefix, const std::string &answer_prefix);

  solver_filest(const solver_filest &) = delete;
  solver_filest &operator=(const solver_filest &) = delete;

  // closes the query stream and removes both files
  ~solver_filest();

  // closes the query stream and makes the answer file, once: a second
  // call keeps the first answer file. An answer file that cannot be made
  // leaves answer_file_name empty.
  void make_answer_file();

  // the answer file opened for reading (failed when there is none)
  void open_answer(std::ifstream &in) const;

  std::ofstream query_stream;
  std::string query_file_name;
  std::string answer_file_name;

private:
  std::string answer_prefix;
};

#endif
