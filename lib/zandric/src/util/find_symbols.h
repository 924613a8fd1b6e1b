/*******************************************************************\
 Searching expressions for the symbols that they mention: "symbol"
 for a variable in the current state and "next_symbol" for it in the
 next state. Only operands are searched, never types.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_FIND_SYMBOLS_H
#define ZANDRIC_UTIL_FIND_SYMBOLS_H

#include <set>
#include <unordered_set>

#include "expr.h"

class namespacet;

typedef std::unordered_set<irep_idt, dstring_hash> find_symbols_sett;

// adds the identifiers of the "symbol" (with current) and "next_symbol"
// (with next) expressions in expr
void find_symbols(const exprt &expr, find_symbols_sett &identifiers, bool current, bool next);
void find_symbols(const exprt &expr, find_symbols_sett &identifiers);

// adds every "symbol" and "next_symbol" expression, as a whole tree
void find_symbols(const exprt &expr, std::set<exprt> &expressions);

// true when expr mentions one of identifiers
bool has_symbol(const exprt &expr, const find_symbols_sett &identifiers, bool current, bool next);
bool has_symbol(const exprt &expr, const find_symbols_sett &identifiers);

// adds the macro symbols that expr uses, and those that their values
// use, transitively; a macro already in identifiers is not expanded.
// Throws "identifier <identifier> not found" for an unknown symbol.
void find_macros(const exprt &expr, const namespacet &ns, find_symbols_sett &identifiers);

#endif
