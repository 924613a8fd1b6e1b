/*******************************************************************\
 The pseudo-Boolean back end on the outside solver PBS.

 The clauses go to the solver as DIMACS CNF, and a weighted sum of
 literals as a small objective file: either the sum must equal a goal,
 or it is minimised or maximised. The solver runs through the shell in
 the back end's private working directory, on the files "temp.cnf" and
 "temp.cnf.pb", with its report sent to "temp.out"; the satisfying
 assignment and the objective value are read back from the report.
\*******************************************************************/
#ifndef ZANDRIC_SAT_PBS_DIMACS_CNF_H
#define ZANDRIC_SAT_PBS_DIMACS_CNF_H

#include <iosfwd>
#include <map>
#include <set>
#include <string>

#include "dimacs_cnf.h"
#include "solver_directory.h"

class pbs_dimacs_cnft: public dimacs_cnft
{
public:
  virtual const std::string solver_text() override
  {
    return "PBS - Pseudo Boolean/CNF Solver and Optimizer";
  }

  // writes both files, runs the solver and reads its report: satisfiable
  // when the report holds an assignment, unsatisfiable when it holds
  // none; an error when the solver gave no answer (an exit status other
  // than 0, an end by a signal, no report, or an empty or unreadable one)
  virtual resultt prop_solve() override;

  // TRUE or FALSE from the solver's assignment: a variable it did not
  // report true is false
  virtual tvt l_get(literalt a) const override;

  // the objective file
  virtual void write_dimacs_pb(std::ostream &out);

  // runs the solver and reads its report; true when the report holds an
  // assignment (answered tells a failed run from an answer without one)
  bool pbs_solve();

  // the command that runs the solver in the working directory
  std::string pbs_command() const;

  // false: the weighted sum must equal goal; true: it is optimised
  bool optimize = false;
  // with optimize: maximise rather than minimise
  bool maximize = false;
  // with optimize: the solver's binary search (-H)
  bool binary_search = false;
  // the directory of the solver program; empty: found through PATH
  std::string solver_directory;
  int goal = 0;

  // the objective value of the last report; -1 when it gave none
  int solution_value = -1;

  // the weighted sum is the sum of the coefficients of the true literals
  typedef std::map<literalt, unsigned> coefficientst;
  coefficientst coefficients;

  // the variables of the last assignment that are true
  std::set<int> true_variables;

  // the private working directory; empty before the first solve
  const std::string &working_directory() const { return directory.path(); }

protected:
  solver_directoryt directory;
  bool make_directory();
  // whether the last pbs_solve got an answer: the solver ended with
  // status 0 and its report was read to the end
  bool answered = false;
};

#endif
