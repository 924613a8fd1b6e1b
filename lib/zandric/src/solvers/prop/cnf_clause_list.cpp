/*******************************************************************\
 Clause lists.
\*******************************************************************/
#include "cnf_clause_list.h"

#include <ostream>

void cnf_clause_listt::lcnf(const bvt &bv)
{
  bvt new_bv;
  if(process_clause(bv, new_bv))
    return;
  // a clause that processing empties stays, as the empty clause
  clauses.push_back(new_bv);
}

tvt cnf_clause_list_assignmentt::l_get(literalt a) const
{
  // the constants, too, have a variable number beyond the assignment
  const literalt::var_not v = a.var_no();
  if(v == 0 || v >= assignment.size())
    return tvt::unknown();

  const tvt value = assignment[v];
  return a.sign() ? !value : value;
}

void cnf_clause_list_assignmentt::copy_assignment_from(const propt &other)
{
  assignment.resize(no_variables());
  for(unsigned v = 1; v < assignment.size(); v++)
    assignment[v] = other.l_get(literalt(v, false));
}

void cnf_clause_list_assignmentt::print_assignment(std::ostream &out) const
{
  for(unsigned v = 1; v < assignment.size(); v++)
    out << "v" << v << "=" << assignment[v].to_string() << "\n";
}
