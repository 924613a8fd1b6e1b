/*******************************************************************\
 The back end on the outside QBF solver QuBE, which gives a verdict
 only: "qube.qdimacs" in, "qube.out" out, in the back end's private
 working directory.
\*******************************************************************/
#ifndef ZANDRIC_QBF_QBF_QUBE_H
#define ZANDRIC_QBF_QBF_QUBE_H

#include <solvers/sat/solver_directory.h>

#include "qdimacs_cnf.h"

class qbf_qubet: public qdimacs_cnft
{
public:
  qbf_qubet() { break_lines = false; }

  virtual const std::string solver_text() override { return "QuBE"; }
  // a formula without clauses is true without running anything
  virtual resultt prop_solve() override;
  // there is no assignment: must not be called
  virtual tvt l_get(literalt a) const override;

  const std::string &working_directory() const { return directory.path(); }

protected:
  solver_directoryt directory;
};

// the verdict of a QuBE output line: true for exactly "s cnf 1" or
// "s cnf 0", which sets result
bool qube_verdict(const std::string &line, bool &result);

#endif
