/*******************************************************************\
 The back end on the outside QBF solver Quantor: "quantor.qdimacs" in,
 verdict and assignment in "quantor.out", both in the back end's
 private working directory.
\*******************************************************************/
#ifndef ZANDRIC_QBF_QBF_QUANTOR_H
#define ZANDRIC_QBF_QBF_QUANTOR_H

#include <solvers/sat/solver_directory.h>

#include "qbf_external.h"
#include "qdimacs_cnf.h"

class qbf_quantort: public qdimacs_cnft
{
public:
  virtual const std::string solver_text() override { return "Quantor"; }
  virtual resultt prop_solve() override;
  // from the assignment of the solves so far; UNKNOWN for a variable
  // the solver never reported
  virtual tvt l_get(literalt a) const override;

  const std::string &working_directory() const { return directory.path(); }

protected:
  qbf_assignmentt assignment;
  solver_directoryt directory;
};

#endif
