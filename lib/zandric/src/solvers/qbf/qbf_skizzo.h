/*******************************************************************\
 The back end on the outside QBF solver sKizzo, with its certificate
 tool ozziKs for the values of a true formula's variables. Files:
 "sKizzo.qdimacs" in, the verdict in "sKizzo.out", the certificate in
 "sKizzo.qdimacs.qdc", all in the back end's private working directory.
\*******************************************************************/
#ifndef ZANDRIC_QBF_QBF_SKIZZO_H
#define ZANDRIC_QBF_QBF_SKIZZO_H

#include <solvers/sat/solver_directory.h>

#include "qbf_external.h"
#include "qdimacs_cnf.h"

class qbf_skizzot: public qdimacs_cnft
{
public:
  qbf_skizzot() { break_lines = false; }

  virtual const std::string solver_text() override { return "Skizzo"; }
  // a formula without clauses is true without running anything
  virtual resultt prop_solve() override;
  virtual tvt l_get(literalt a) const override;

  const std::string &working_directory() const { return directory.path(); }

protected:
  qbf_assignmentt assignment;
  solver_directoryt directory;
};

#endif
