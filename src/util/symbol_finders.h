/*******************************************************************\
 Collectors of the symbols in an expression, for the abstraction and
 the refinement: program symbols ("symbol"), their next-state form
 ("next_symbol") and the predicate variables of abstract expressions
 ("predicate_symbol", "predicate_next_symbol"), and array accesses.
 A collected node is not searched further; nothing is removed from
 the containers.
\*******************************************************************/
#ifndef VELMIRA_UTIL_SYMBOL_FINDERS_H
#define VELMIRA_UTIL_SYMBOL_FINDERS_H

#include <set>

#include <util/expr.h>
#include <util/find_symbols.h>

// every node of the four symbol kinds, as a whole expression
void find_any_symbols(const exprt &expr, std::set<exprt> &dest);
void find_any_nonconst_symbols(const exprt &expr, std::set<exprt> &dest);

// the identifiers of "symbol" and "predicate_symbol" (with current) and
// of "next_symbol" and "predicate_next_symbol" (with next)
void find_any_nonconst_symbols(const exprt &expr, find_symbols_sett &dest, bool current, bool next);
void find_any_nonconst_symbols(const exprt &expr, find_symbols_sett &dest);
void find_any_symbols(const exprt &expr, find_symbols_sett &dest, bool current, bool next);
void find_any_symbols(const exprt &expr, find_symbols_sett &dest);

// every outermost array access ("index")
void find_array_symbols(const exprt &expr, std::set<exprt> &dest);

// the identifiers of the "symbol" (with current) and "next_symbol" (with
// next) nodes of array type
void find_array_symbols(const exprt &expr, find_symbols_sett &dest, bool current, bool next);
void find_array_symbols(const exprt &expr, find_symbols_sett &dest);

// each identifier and ", " on standard output, then a line break
void print_symbols(const find_symbols_sett &symbols);

#endif
