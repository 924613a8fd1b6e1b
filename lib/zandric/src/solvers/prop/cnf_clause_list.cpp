/*******************************************************************\
 Clause lists.
\*******************************************************************/
#include "cnf_clause_list.h"

void cnf_clause_listt::lcnf(const bvt &bv)
{
  bvt new_bv;
  if(process_clause(bv, new_bv))
    return;
  // a clause that processing empties stays, as the empty clause
  clauses.push_back(new_bv);
}
