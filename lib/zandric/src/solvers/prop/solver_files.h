/*******************************************************************\
 The two files through which a decision procedure talks to an outside
 solver: a query file that the procedure writes and an answer file that
 the solver's output goes to.

 Both are made by get_temporary_file in the working directory: created
 exclusively, readable and writable only by the owner, and named from a
 fixed prefix, the process id (with "_1", "_2", ... when the name is
 taken) and a suffix, so several procedures in one process, or several
 processes in one directory, never share a file. The names hold only
 letters, digits, "_", "-" and ".", so a command built from fixed words
 and these names means exactly what it says. Both files are removed when
 the object goes, whatever happened in between.
\*******************************************************************/
#ifndef ZANDRIC_PROP_SOLVER_FILES_H
#define ZANDRIC_PROP_SOLVER_FILES_H

#include <fstream>
#include <string>

class solver_filest
{
public:
  // makes the query file and opens query_stream on it. When no file
  // can be made the names stay empty, query_stream stays closed (so
  // what is written to it is lost) and error tells why.
  solver_filest(const std::string &query_prefix, const std::string &answer_prefix,
                const std::string &suffix = ".tmp");
  ~solver_filest();

  solver_filest(const solver_filest &) = delete;
  solver_filest &operator=(const solver_filest &) = delete;

  // closes the query file; a failed close only marks the stream failed
  void close_query();

  // makes the answer file once, on the first call, and keeps its name
  // for later calls; false when there is no query file or no answer
  // file could be made (error then tells why)
  bool make_answer_file();

  // runs the command through the system shell and waits for it; the
  // result is the status that system() gives
  static int run_command(const std::string &command);

  std::ofstream query_stream;
  std::string query_file_name;
  std::string answer_file_name; // empty until make_answer_file
  std::string error;            // why a file is missing; empty when none is

private:
  std::string answer_prefix, suffix;
};

#endif
