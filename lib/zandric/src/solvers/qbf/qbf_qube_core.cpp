/*******************************************************************\
 The back end on the outside QBF solver QuBE with the values of the
 outermost variables.
\*******************************************************************/
#include "qbf_qube_core.h"

#include <cstdio>
#include <fstream>

#include <util/mp_arith.h>

#include "qbf_qube.h"

propt::resultt qbf_qube_coret::prop_solve()
{
  if(no_clauses() == 0)
    return P_SATISFIABLE;

  const std::string output = "qube.out", options;

  if(!run_qbf_solver(*this, directory, "QuBE: ", qbf_tmp_file, output,
                     "QuBE " + options + " " + qbf_tmp_file + " > " + output))
    return P_ERROR;

  bool verdict = false, result = false;

  {
    // The enclosing block closes the output file before it is removed further down.
    std::ifstream in(directory.file(output));
    std::string line;
    // Values are collected only up to the verdict, so "V" lines after it would not be seen.
    while(!verdict && read_solver_line(in, line))
    {
      // An empty line is fine here: line[0] is then the terminating null character, and the line
      // goes on to qube_verdict, which rejects it.
      if(line[0] == 'V')
      {
        // "V <number>": a line of the letter alone throws out_of_range
        const mp_integer v = string2integer(line.substr(2));
        // The sign carries the value and the key is the positive number: "V -7" sets variable 7 to
        // false.
        if(v < 0)
          assignment[static_cast<unsigned>(integer2long(-v))] = false;
        else
          assignment[static_cast<unsigned>(integer2long(v))] = true;
      }
      else
        verdict = qube_verdict(line, result);
    }
  }

  if(!verdict)
  {
    print(1, "QuBE failed: unknown result");
    return P_ERROR;
  }

  // Reached only with a verdict. After an unknown result both files stay in the working directory.
  std::remove(directory.file(output).c_str());
  std::remove(directory.file(qbf_tmp_file).c_str());

  print(6, result ? "QuBE: TRUE" : "QuBE: FALSE");
  return result ? P_SATISFIABLE : P_UNSATISFIABLE;
}

tvt qbf_qube_coret::l_get(literalt a) const
{
  qbf_assignmentt::const_iterator it = assignment.find(a.var_no());
  // Unlike assignment_value, a variable without a value is an error here, not UNKNOWN.
  if(it == assignment.end())
    throw "Missing toplevel assignment from QuBE";
  return tvt(it->second != a.sign());
}

bool qbf_qube_coret::is_in_core(literalt) const
{
  // A string literal is thrown as const char *, so a handler for std::exception does not catch it;
  // the same holds for the throws below.
  throw "Not suppported";
}

tvt qbf_qube_coret::m_get(literalt) const
{
  throw "not supported";
}

tvt qbf_qube_coret::f_get(literalt)
{
  throw "Qube does not support full certificates.";
}
