/*******************************************************************\
 The name of an array for messages, such as the texts of array-bounds
 claims.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_ARRAY_NAME_H
#define ZANDRIC_UTIL_ARRAY_NAME_H

#include <string>

#include "expr.h"

class namespacet;

// "array `<base name>'" for a symbol, "string" for a string literal,
// with "[]" appended per index, and "array" for anything else. Throws
// "index takes two operands" and "identifier <identifier> not found".
std::string array_name(const namespacet &ns, const exprt &expr);

#endif
