/*******************************************************************\
 The back end on the outside QBF solver QuBE.
\*******************************************************************/
#include "qbf_qube.h"

#include <cassert>
#include <fstream>

#include "qbf_external.h"

bool qube_verdict(const std::string &line, bool &result)
{
  // The whole line must match, so a trailing blank or another number is no verdict, and result is
  // then left as it was.
  if(line != "s cnf 1" && line != "s cnf 0")
    return false;
  result = line == "s cnf 1";
  return true;
}

propt::resultt qbf_qubet::prop_solve()
{
  // Returns before the working directory is made, so no file is written either.
  if(no_clauses() == 0)
    return P_SATISFIABLE;

  const std::string file = "qube.qdimacs", output = "qube.out", options;

  if(!run_qbf_solver(*this, directory, "QuBE: ", file, output,
                     "QuBE " + file + options + " > " + output))
    return P_ERROR;

  bool verdict = false, result = false;

  std::ifstream in(directory.file(output));
  std::string line;
  // Stops at the first verdict; later output is not read.
  while(!verdict && read_solver_line(in, line))
    verdict = qube_verdict(line, result);

  if(!verdict)
  {
    print(1, "QuBE failed: unknown result");
    return P_ERROR;
  }

  print(6, result ? "QuBE: TRUE" : "QuBE: FALSE");
  return result ? P_SATISFIABLE : P_UNSATISFIABLE;
}

tvt qbf_qubet::l_get(literalt) const
{
  // Stops the program in builds with assertions; where NDEBUG removes the check, the caller gets
  // UNKNOWN.
  assert(false);
  return tvt::unknown();
}
