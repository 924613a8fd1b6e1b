/*******************************************************************\
 The back end on the outside QBF solver sKizzo.
\*******************************************************************/
#include "qbf_skizzo.h"

#include <fstream>

propt::resultt qbf_skizzot::prop_solve()
{
  if(no_clauses() == 0)
    return P_SATISFIABLE;

  const std::string file = "sKizzo.qdimacs", output = "sKizzo.out";

  if(!run_qbf_solver(*this, directory, "Skizzo: ", file, output,
                     std::string("sKizzo ") + "-dimacsout -log text" + " " + file + " > " + output))
    return P_ERROR;

  bool verdict = false, result = false;

  std::ifstream in(directory.file(output));
  std::string line;
  while(read_solver_line(in, line))
  {
    // Log text shares this output, so lines that do not start with "s" are skipped.
    if(line.compare(0, 1, "s") != 0)
      continue;

    // "cnf -1" withdraws a verdict from an earlier line and ends the search, which leads to the
    // error below.
    if(line.find("cnf -1") != std::string::npos)
    {
      verdict = false;
      break;
    }

    verdict = true;
    // An "s" line without "cnf 1", such as "s cnf 0", counts as false.
    result = line.find("cnf 1") != std::string::npos;
  }

  if(!verdict)
  {
    print(1, "Skizzo failed: unknown result");
    return P_ERROR;
  }

  // A false formula returns before the certificate step, so the assignment gains nothing.
  if(!result)
  {
    print(6, "Skizzo: FALSE");
    return P_UNSATISFIABLE;
  }

  // the values of the variables come from the certificate
  directory.remove(file + ".qdc");
  // This must follow the solver run, whose log it reads. If no certificate results, the loop below
  // adds no values and the formula is still reported as true.
  directory.run("ozziKs -dump qdc " + file + ".sKizzo.log > " + file + ".ozziKs.out");

  std::ifstream certificate(directory.file(file + ".qdc"));
  while(read_solver_line(certificate, line))
    read_assignment_line(line, assignment);

  print(6, "Skizzo: TRUE");
  return P_SATISFIABLE;
}

tvt qbf_skizzot::l_get(literalt a) const
{
  return assignment_value(assignment, a);
}
