/*******************************************************************\
 The back end on the outside QBF solver QuBE that also reads the
 values of the outermost variables ("V" lines before the verdict).
 It gives no certificates and no cores.
\*******************************************************************/
#ifndef ZANDRIC_QBF_QBF_QUBE_CORE_H
#define ZANDRIC_QBF_QBF_QUBE_CORE_H

#include <solvers/sat/solver_directory.h>

#include "qbf_external.h"
#include "qdimacs_core.h"

class qbf_qube_coret: public qdimacs_coret
{
public:
  qbf_qube_coret(): qbf_tmp_file("qube.qdimacs") { break_lines = false; }

  virtual const std::string solver_text() override { return "QuBE w/ toplevel assignments"; }
  // a formula without clauses is true without running anything
  virtual resultt prop_solve() override;

  // throws "Missing toplevel assignment from QuBE" for a variable QuBE
  // gave no value
  virtual tvt l_get(literalt a) const override;

  // these throw: QuBE gives no cores and no certificates
  virtual bool is_in_core(literalt l) const override;
  virtual tvt m_get(literalt a) const override;
  virtual tvt f_get(literalt a) override;

  const std::string &working_directory() const { return directory.path(); }

protected:
  // the name of the formula's file in the working directory
  const std::string qbf_tmp_file;
  qbf_assignmentt assignment;
  solver_directoryt directory;
};

#endif
