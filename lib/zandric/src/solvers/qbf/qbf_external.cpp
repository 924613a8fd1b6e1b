/*******************************************************************\
 What the back ends on outside QBF solvers share.
\*******************************************************************/
#include "qbf_external.h"

#include <cstdlib>
#include <fstream>

#include <util/i2string.h>
#include <util/str_getline.h>

bool run_qbf_solver(qdimacs_cnft &formula, solver_directoryt &directory, const std::string &label,
                    const std::string &file, const std::string &output, const std::string &command)
{
  formula.print(6,
                label + i2string(formula.no_variables()) + " variables, " +
                  i2string(formula.no_clauses()) + " clauses");

  if(!directory.make())
  {
    formula.print(1, label + "cannot create a working directory");
    return false;
  }

  {
    // The enclosing block closes the stream, so the whole formula is written out before the
    // command reads it.
    std::ofstream out(directory.file(file), std::ios::trunc);
    formula.write_qdimacs_cnf(out);
  }

  // Otherwise a solver that fails to start could leave the previous run's verdict to be read as
  // the new one.
  directory.remove(output);
  directory.run(command);
  return true;
}

bool read_solver_line(std::istream &in, std::string &line)
{
  str_getline(in, line);
  // A blank line in the middle still counts as read, because the stream has not failed.
  return !in.fail() || !line.empty();
}

void read_assignment_line(const std::string &line, qbf_assignmentt &assignment)
{
  if(line.compare(0, 2, "v ") != 0 && line.compare(0, 1, "V") != 0)
    return;

  const char *p = line.c_str() + 1;
  while(true)
  {
    char *end;
    const long v = std::strtol(p, &end, 10);
    // strtol gives 0 both for the closing 0 and when it finds no number, so either ends the loop.
    // "v 3 -5 0" sets 3 to true and 5 to false.
    if(v == 0)
      break;
    assignment[static_cast<unsigned>(v < 0 ? -v : v)] = v > 0;
    p = end;
  }
}

tvt assignment_value(const qbf_assignmentt &assignment, literalt a)
{
  qbf_assignmentt::const_iterator it = assignment.find(a.var_no());
  if(it == assignment.end())
    return tvt::unknown();
  // With variable 5 false, the negated literal gives false != true, which is true.
  return tvt(it->second != a.sign());
}
