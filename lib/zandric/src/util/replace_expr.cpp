/*******************************************************************\
 Replacement of sub-expressions, pre-order, with an explicit stack so
 that deep trees are safe.
\*******************************************************************/
#include "replace_expr.h"

#include <vector>

namespace
{

// Walks dest pre-order; replace(e) rewrites e and returns false when e
// was replaced, and then e is not entered.
template<typename replacet>
bool replace_walk(exprt &dest, replacet replace)
{
  bool result=true;
  std::vector<exprt *> stack;
  stack.push_back(&dest);

  while(!stack.empty())
  {
    exprt &e=*stack.back();
    stack.pop_back();

    if(!replace(e))
    {
      result=false;
      continue;
    }

    if(!e.has_operands())
      continue;

    // first operand on top, so operands are handled in order
    exprt::operandst &ops=e.operands();
    for(std::size_t i=ops.size(); i>0; i--)
      stack.push_back(&ops[i-1]);
  }

  return result;
}

}

bool replace_expr(const exprt &what, const exprt &by, exprt &dest)
{
  return replace_walk(dest, [&what, &by](exprt &e)
  {
    if(e==what)
    {
      e=by;
      return false;
    }
    return true;
  });
}

bool replace_expr(const replace_mapt &what, exprt &dest)
{
  return replace_walk(dest, [&what](exprt &e)
  {
    replace_mapt::const_iterator it=what.find(e);
    if(it!=what.end())
    {
      e=it->second;
      return false;
    }
    return true;
  });
}
