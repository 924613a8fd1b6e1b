/*******************************************************************\
 A clause-based back end that keeps the processed clauses in memory
 instead of solving them.
\*******************************************************************/
#ifndef ZANDRIC_PROP_CNF_CLAUSE_LIST_H
#define ZANDRIC_PROP_CNF_CLAUSE_LIST_H

#include <list>

#include "cnf.h"

class cnf_clause_listt:public cnft
{
public:
  virtual void lcnf(const bvt &bv) override;
  virtual const std::string solver_text() override { return "CNF clause list"; }
  virtual resultt prop_solve() override { return P_ERROR; }
  virtual tvt l_get(literalt) const override { return tvt::unknown(); }
  virtual unsigned no_clauses() const override { return clauses.size(); }

  typedef std::list<bvt> clausest;
  const clausest &get_clauses() const { return clauses; }

protected:
  clausest clauses;
};

#endif
