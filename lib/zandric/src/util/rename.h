/*******************************************************************\
 Renaming of identifiers and fresh names for auxiliary symbols.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_RENAME_H
#define ZANDRIC_UTIL_RENAME_H

#include "expr.h"

class namespacet;
class symbolt;

// Sets the identifier of every symbol old_name in expr to new_name; the
// operands of "address_of" and "implicit_address_of" are not entered.
// True when nothing was renamed.
bool rename(exprt &expr, const irep_idt &old_name, const irep_idt &new_name);

// A name taken in ns becomes name_N with N one above the largest
// number that follows name_ in any symbol of ns; a free name stays.
void get_new_name(irep_idt &new_name, const namespacet &ns);
// the same for the symbol's name only
void get_new_name(symbolt &symbol, const namespacet &ns);

#endif
