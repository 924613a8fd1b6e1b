/*******************************************************************\
 Text of expressions and types in the language of the symbol they
 belong to; the default language for the empty identifier, for a
 symbol that is not found and for a symbol without a mode.
\*******************************************************************/
#ifndef ZANDRIC_LANGAPI_LANGUAGE_UTIL_H
#define ZANDRIC_LANGAPI_LANGUAGE_UTIL_H

#include <string>

#include <util/expr.h>
#include <util/namespace.h>

// throw "symbol `<name>' has unknown mode '<mode>'" for a mode that
// no registered language has
std::string from_expr(const namespacet &ns, const irep_idt &identifier, const exprt &expr);
std::string from_type(const namespacet &ns, const irep_idt &identifier, const typet &type);

// with the default language and no symbols
std::string from_expr(const exprt &expr);
std::string from_type(const typet &type);

#endif
