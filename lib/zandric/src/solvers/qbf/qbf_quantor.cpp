/*******************************************************************\
 The back end on the outside QBF solver Quantor.
\*******************************************************************/
#include "qbf_quantor.h"

#include <fstream>

propt::resultt qbf_quantort::prop_solve()
{
  const std::string file = "quantor.qdimacs", output = "quantor.out";

  if(!run_qbf_solver(*this, directory, "Quantor: ", file, output,
                     "quantor " + file + " --resolve-exported=0" + " -o " + output))
    return P_ERROR;

  bool verdict = false, result = false;

  std::ifstream in(directory.file(output));
  std::string line;
  // Reads to the end instead of stopping at the verdict, since assignment lines may come after it.
  // If several lines start with "s", the last one decides.
  while(read_solver_line(in, line))
  {
    if(line.compare(0, 1, "s") == 0)
    {
      verdict = true;
      // The negative words are searched for because "UNSATISFIABLE" also contains "SATISFIABLE".
      result = line.find("UNSAT") == std::string::npos && line.find("FALSE") == std::string::npos;
    }
    else
      read_assignment_line(line, assignment);
  }

  // A missing output file ends up here too: the stream fails at once and the loop body never runs.
  if(!verdict)
  {
    print(1, "Quantor failed: unknown result");
    return P_ERROR;
  }

  print(6, result ? "Quantor: TRUE" : "Quantor: FALSE");
  return result ? P_SATISFIABLE : P_UNSATISFIABLE;
}

tvt qbf_quantort::l_get(literalt a) const
{
  return assignment_value(assignment, a);
}
