/*******************************************************************\
 Replacement of sub-expressions, by one pair or by a map. Only the
 operands are searched, never types or other named children. The
 result is true when nothing was replaced.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_REPLACE_EXPR_H
#define ZANDRIC_UTIL_REPLACE_EXPR_H

#include <unordered_map>
#include <vector>

#include "expr.h"

// keys compare and hash without comments, so a key matches an
// expression that differs from it only in its location
typedef std::unordered_map<exprt, exprt, irep_hash> replace_mapt;

// Replaces every outermost occurrence of what in dest by by. A
// replacement is not searched again, so by may contain what.
bool replace_expr(const exprt &what, const exprt &by, exprt &dest);
bool replace_expr(const replace_mapt &what, exprt &dest);
// As the map's, but nothing under an expression whose id is one of kept
// is searched (as "address_of", where an address names its variable).
bool replace_expr(const replace_mapt &what, exprt &dest, const std::vector<irep_idt> &kept);

#endif
