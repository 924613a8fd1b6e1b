/*******************************************************************\
 DIMACS CNF output: a clause list written as a DIMACS file, the base
 of the back ends that hand a file to an outside solver, and a dumper
 that writes every clause the moment it is added.
\*******************************************************************/
#ifndef ZANDRIC_SAT_DIMACS_CNF_H
#define ZANDRIC_SAT_DIMACS_CNF_H

#include <iosfwd>

#include <solvers/prop/cnf_clause_list.h>

// One clause: each literal in signed decimal followed by a blank, then
// "0" and an end of line. With break_lines, an end of line follows the
// literals at index 16, 32, 48, ... so that no line grows without bound.
void write_dimacs_clause(const bvt &clause, std::ostream &out, bool break_lines);

class dimacs_cnft: public cnf_clause_listt
{
public:
  dimacs_cnft(): break_lines(true) { }

  virtual const std::string solver_text() override { return "DIMACS CNF"; }

  // the problem line, then the clauses
  virtual void write_dimacs_cnf(std::ostream &out);

  // "p cnf <no_variables()> <no_clauses()>"
  void write_problem_line(std::ostream &out);
  void write_clauses(std::ostream &out);

  bool break_lines;
};

// writes each clause as it comes, unprocessed and not kept; writes no
// problem line and cannot solve
class dimacs_cnf_dumpt: public cnft
{
public:
  // the stream is not owned and must outlive the dumper
  explicit dimacs_cnf_dumpt(std::ostream &_out): out(_out) { }

  virtual void lcnf(const bvt &bv) override;
  virtual const std::string solver_text() override { return "DIMACS CNF Dumper"; }
  virtual resultt prop_solve() override { return P_ERROR; }
  virtual tvt l_get(literalt) const override { return tvt::unknown(); }
  virtual unsigned no_clauses() const override { return 0; }

protected:
  std::ostream &out;
};

#endif
