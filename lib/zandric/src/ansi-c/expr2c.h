/*******************************************************************\
 C text of expressions, statements and types, as shown in messages,
 listings, traces and reports.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_EXPR2C_H
#define ZANDRIC_ANSI_C_EXPR2C_H

#include <string>

class exprt;
class typet;
class namespacet;

// Symbols print under their short names unless two different symbols
// of the expression share one; statements print with indentation 2.
std::string expr2c(const exprt &expr, const namespacet &ns);

// Symbols inside the type (array sizes) always print under their short
// names.
std::string type2c(const typet &type, const namespacet &ns);

#endif
