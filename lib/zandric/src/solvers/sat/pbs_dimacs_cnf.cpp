/*******************************************************************\
 The pseudo-Boolean back end on the outside solver PBS.
\*******************************************************************/
#include "pbs_dimacs_cnf.h"

#include <fstream>
#include <sstream>

#include <util/i2string.h>
#include <util/str_getline.h>

namespace
{

// the field-th blank-separated field of the line (from 1) as an integer;
// false when there is none or it is no number
bool read_field(const std::string &line, unsigned field, int &value)
{
  std::istringstream in(line);
  std::string skipped;
  for(unsigned i = 1; i < field; i++)
    if(!(in >> skipped))
      return false;
  int v;
  if(!(in >> v))
    return false;
  value = v;
  return true;
}

} // namespace

void pbs_dimacs_cnft::write_dimacs_pb(std::ostream &out)
{
  if(!optimize)
    out << "# PBType: E\n# PBGoal: " << goal << "\n";
  else if(!maximize)
  {
    double sum = 0;
    for(const auto &entry : coefficients)
      sum += entry.second;
    out << "# PBType: SE\n# PBGoal: " << sum << "\n# PBObj : MIN\n";
  }
  else
    out << "# PBType: GE\n# PBGoal: 0\n# PBObj : MAX\n";

  out << "# NumCoef: " << coefficients.size() << "\n";

  for(const auto &entry : coefficients)
    out << "v" << entry.first.dimacs() << " c" << entry.second << "\n";
}

std::string pbs_dimacs_cnft::pbs_command() const
{
  std::string command;

  if(!solver_directory.empty())
  {
    // the directory is the caller's; quoted, it can only name a path
    std::string dir = solver_directory;
    if(dir.back() != '/')
      dir += '/';
    command += shell_quote(dir);
  }

  command += "pbs -f temp.cnf";

  if(!optimize)
    command += " -S 1000 -D 1 -a";
  else if(binary_search)
    command += " -S 1000 -D 1 -H -I -a";
  else
    command += " -S 1000 -D 1 -I -a";

  command += " -a > temp.out";
  return command;
}

bool pbs_dimacs_cnft::pbs_solve()
{
  answered = false;

  if(!make_directory())
    return false;

  // A report of an earlier run must not stand in for this one. PBS ends
  // with status 0 after each of its answers; any other status (among them
  // 126 and 127, when the shell cannot run it), an end by a signal, or an
  // empty or unreadable report is no answer, and an empty report would
  // otherwise read as "no assignment", that is as unsatisfiable.
  directory.remove("temp.out");
  const int status = directory.run(pbs_command());
  if(status != 0)
  {
    // the shell gives 128 + n for a solver stopped by signal n
    print(
      1,
      "PBS gave no answer (" +
        (status < 0 ? std::string("it did not end normally") : "exit status " + i2string(status)) +
        ")");
    return false;
  }

  std::ifstream file(directory.file("temp.out"));
  if(!file || file.peek() == std::ifstream::traits_type::eof())
  {
    print(1, "Unable to read SAT results!\n");
    return false;
  }

  solution_value = -1;
  bool result = false;

  std::string line;
  while(file.good())
  {
    str_getline(file, line);

    if(line.find("Variable Assignments Satisfying CNF Formula:") != std::string::npos)
    {
      true_variables.clear();
      unsigned read = 0;
      int v;
      while(read < no_variables() && (file >> v))
      {
        read++;
        if(v > 0)
          true_variables.insert(v);
      }
      result = true;
    }
    else if(line.find("SAT... SUM") != std::string::npos)
      read_field(line, 4, solution_value);
    else if(line.find("SAT - All implied") != std::string::npos)
      read_field(line, 12, solution_value);
    else if(line.find("SAT... Solution") != std::string::npos)
      read_field(line, 4, solution_value);
    else if(line.find("Optimal Soln") != std::string::npos)
    {
      if(line.find("time out") != std::string::npos)
      {
        print(6, "WARNING:  TIMED OUT.  SOLUTION MAY BE INCORRECT.\n");
        break;
      }
      read_field(line, 4, solution_value);
    }
  }

  // a report that could not be read to its end is no answer either
  if(file.bad())
  {
    print(1, "Unable to read SAT results!\n");
    return false;
  }
  answered = true;
  return result;
}

bool pbs_dimacs_cnft::make_directory()
{
  if(directory.make())
    return true;
  print(1, "Unable to create a working directory for PBS");
  return false;
}

propt::resultt pbs_dimacs_cnft::prop_solve()
{
  if(!make_directory())
    return P_ERROR;

  {
    std::ofstream cnf(directory.file("temp.cnf"), std::ios::trunc);
    write_dimacs_cnf(cnf);
    std::ofstream pb(directory.file("temp.cnf.pb"), std::ios::trunc);
    write_dimacs_pb(pb);
  }

  print(6, i2string(no_variables()) + " variables, " + i2string(no_clauses()) + " clauses");

  if(!pbs_solve())
  {
    // a failed run is no answer, unlike a report without an assignment
    if(!answered)
      return P_ERROR;
    print(6, "PBS checker: system is UNSATISFIABLE");
    return P_UNSATISFIABLE;
  }

  std::string message = "PBS checker: system is SATISFIABLE";
  if(optimize)
    message += " (distance " + i2string(solution_value) + ")";
  print(6, message);
  return P_SATISFIABLE;
}

tvt pbs_dimacs_cnft::l_get(literalt a) const
{
  // the constants: TRUE is the negation of FALSE, variable number
  // 0x7FFFFFFF is never reported true
  const bool is_true = true_variables.count(static_cast<int>(a.var_no())) != 0;
  return tvt(is_true != a.sign());
}
