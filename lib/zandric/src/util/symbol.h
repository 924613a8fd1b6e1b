/*******************************************************************\
 Symbols: one entry of the symbol table for every named entity.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SYMBOL_H
#define ZANDRIC_UTIL_SYMBOL_H

#include <iosfwd>
#include <list>

#include "expr.h"
#include "location.h"

// Carries what the program knows of one named entity: its type, its value, several names and a set
// of flags. The constructor leaves all initialising to clear, so a number or flag added here stays
// indeterminate until clear sets it too.
class symbolt
{
public:
  typet type;
  exprt value;
  locationt location;
  irep_idt name;
  irep_idt module;
  irep_idt base_name;
  irep_idt mode;
  irep_idt pretty_name;

  typedef std::list<irep_idt> hierarchyt;
  hierarchyt hierarchy;

  unsigned ordering;

  bool theorem, is_type, is_macro, is_exported, is_input, is_output, is_statevar, is_actual,
    free_var, binding, static_lifetime,
    // "thread_local" is a keyword of the language
    is_thread_local, lvalue, file_local, is_extern, is_volatile;

  symbolt() { clear(); }

  void clear();
  void swap(symbolt &b);

  void show(std::ostream &out) const;
  void to_irep(irept &dest) const;
  void from_irep(const irept &src);

  // The result refers to a member of this symbol, so it must not outlive the symbol.
  const irep_idt &display_name() const { return pretty_name.empty() ? name : pretty_name; }
};

std::ostream &operator<<(std::ostream &out, const symbolt &symbol);

#endif
