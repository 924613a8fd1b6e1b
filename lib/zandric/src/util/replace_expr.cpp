/*******************************************************************\
 Replacement of sub-expressions, pre-order, with an explicit stack so
 that deep trees are safe.
\*******************************************************************/
#include "replace_expr.h"

#include <algorithm>
#include <vector>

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
  return replace_expr(what, dest, {});
}

bool replace_expr(const replace_mapt &what, exprt &dest, const std::vector<irep_idt> &kept)
{
  // A key's hash walks the whole expression looked up: only the nodes of
  // a kind some key has are looked up, so that the walk stays linear in
  // dest where the keys are leaves (as variables are) and dest is deep.
  std::vector<irep_idt> kinds;
  for(const auto &entry : what)
    if(std::find(kinds.begin(), kinds.end(), entry.first.id()) == kinds.end())
      kinds.push_back(entry.first.id());
  return rewrite_preorder(dest,
                          [&what, &kinds, &kept](exprt &e)
                          {
                            if(std::find(kept.begin(), kept.end(), e.id()) != kept.end())
                              return rewrite_stept::SKIP;
                            if(std::find(kinds.begin(), kinds.end(), e.id()) == kinds.end())
                              return rewrite_stept::DESCEND;
                            replace_mapt::const_iterator it = what.find(e);
                            if(it != what.end())
                            {
                              e = it->second;
                              return rewrite_stept::REWRITTEN;
                            }
                            return rewrite_stept::DESCEND;
                          });
}
