/*******************************************************************\
 A clause-based back end that keeps the processed clauses in memory
 instead of solving them, and the same together with an assignment
 copied from another back end.
\*******************************************************************/
#ifndef ZANDRIC_PROP_CNF_CLAUSE_LIST_H
#define ZANDRIC_PROP_CNF_CLAUSE_LIST_H

#include <iosfwd>
#include <list>
#include <vector>

#include "cnf.h"

class cnf_clause_listt: public cnft
{
public:
  virtual void lcnf(const bvt &bv) override;
  virtual const std::string solver_text() override { return "CNF clause list"; }
  // a clause list cannot solve: the answer is always an error
  virtual resultt prop_solve() override { return P_ERROR; }
  virtual tvt l_get(literalt) const override { return tvt::unknown(); }
  virtual unsigned no_clauses() const override { return clauses.size(); }

  typedef std::list<bvt> clausest;
  const clausest &get_clauses() const { return clauses; }

protected:
  clausest clauses;
};

class cnf_clause_list_assignmentt: public cnf_clause_listt
{
public:
  virtual tvt l_get(literalt a) const override;

  // takes the value of every variable of this back end from other
  virtual void copy_assignment_from(const propt &other) override;

  // one line "v<number>=<value>" per variable
  void print_assignment(std::ostream &out) const;

  typedef std::vector<tvt> assignmentt;
  const assignmentt &get_assignment() const { return assignment; }

protected:
  // indexed by variable number; entry 0 is not used
  assignmentt assignment;
};

#endif
