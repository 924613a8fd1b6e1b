/*******************************************************************\
 DIMACS CNF output.
\*******************************************************************/
#include "dimacs_cnf.h"

#include <ostream>

void write_dimacs_clause(const bvt &clause, std::ostream &out, bool break_lines)
{
  for(std::size_t i = 0; i < clause.size(); i++)
  {
    out << clause[i].dimacs() << " ";
    // The test for 0 is needed because 0 % 16 is 0 too. The first line thus takes 17 literals and
    // later ones 16; a clause of exactly 17 leaves its closing 0 on a line of its own.
    if(break_lines && i != 0 && i % 16 == 0)
      out << "\n";
  }
  out << "0\n";
}

void dimacs_cnft::write_dimacs_cnf(std::ostream &out)
{
  // DIMACS readers expect the counts before the first clause.
  write_problem_line(out);
  write_clauses(out);
}

void dimacs_cnft::write_problem_line(std::ostream &out)
{
  out << "p cnf " << no_variables() << " " << no_clauses() << "\n";
}

void dimacs_cnft::write_clauses(std::ostream &out)
{
  for(const bvt &clause : clauses)
    write_dimacs_clause(clause, out, break_lines);
}

void dimacs_cnf_dumpt::lcnf(const bvt &bv)
{
  write_dimacs_clause(bv, out, true);
}
