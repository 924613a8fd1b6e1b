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

// Whether the printer has a C form for the kind of the expression (its
// id, and for a side effect its statement): the kinds the system builds
// and reads. Other trees print in their tree form.
bool expr2c_has_form(const exprt &expr);

// Symbols inside the type (array sizes) always print under their short
// names.
std::string type2c(const typet &type, const namespacet &ns);

#endif
