/*******************************************************************\
 Resolution proofs: the core of the last clause.
\*******************************************************************/
#include "resolution_proof.h"

#include <cassert>
#include <stack>

// Walks back from the last clause with an explicit stack, so a deep proof does not deepen the call
// stack.
template<class T> void resolution_prooft<T>::build_core(std::vector<bool> &in_core)
{
  assert(!clauses.empty());

  std::stack<std::size_t> todo;
  std::vector<bool> seen(clauses.size(), false);
  todo.push(clauses.size() - 1);

  while(!todo.empty())
  {
    const std::size_t c_id = todo.top();
    todo.pop();

    // A clause used by several others may be pushed more than once; it is expanded only the first
    // time.
    if(seen[c_id])
      continue;
    seen[c_id] = true;

    const T &c = clauses[c_id];

    if(c.is_input)
    {
      for(const literalt &l : c.bv)
      {
        const literalt::var_not v = l.var_no();
        // The caller must size in_core beyond the highest variable of the input clauses reached.
        assert(v < in_core.size());
        in_core[v] = true;
      }
      continue;
    }

    // derived clauses refer only to earlier clauses, so the walk ends
    assert(c.first_clause_id < c_id);
    todo.push(c.first_clause_id);

    for(std::size_t i = 0; i < c.steps.size(); i++)
    {
      assert(c.steps[i].clause_id < c_id);
      todo.push(c.steps[i].clause_id);
    }
  }
}

// The template's body is visible only here, so each further clause type needs its own
// instantiation.
template class resolution_prooft<clauset>;
