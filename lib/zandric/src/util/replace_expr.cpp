/*******************************************************************\
 Replacement of sub-expressions, pre-order, with an explicit stack so
 that deep trees are safe.
\*******************************************************************/
#include "replace_expr.h"

#include "rewrite_preorder.h"

bool replace_expr(const exprt &what, const exprt &by, exprt &dest)
{
  return rewrite_preorder(dest,
                          [&what, &by](exprt &e)
                          {
                            if(e == what)
                            {
                              e = by;
                              return rewrite_stept::REWRITTEN;
                            }
                            return rewrite_stept::DESCEND;
                          });
}

bool replace_expr(const replace_mapt &what, exprt &dest)
{
  return rewrite_preorder(dest,
                          [&what](exprt &e)
                          {
                            replace_mapt::const_iterator it = what.find(e);
                            if(it != what.end())
                            {
                              e = it->second;
                              return rewrite_stept::REWRITTEN;
                            }
                            return rewrite_stept::DESCEND;
                          });
}
