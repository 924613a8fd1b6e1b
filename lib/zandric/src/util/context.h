/*******************************************************************\
 The symbol table, with indexes by base name and by module.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_CONTEXT_H
#define ZANDRIC_UTIL_CONTEXT_H

#include <iosfwd>
#include <map>
#include <unordered_map>

#include "symbol.h"

class contextt
{
public:
  typedef std::unordered_map<irep_idt, symbolt, dstring_hash> symbolst;
  typedef std::multimap<irep_idt, irep_idt> symbol_base_mapt;
  typedef std::multimap<irep_idt, irep_idt> symbol_module_mapt;

  symbolst symbols;
  symbol_base_mapt base_name_index;
  symbol_module_mapt module_index;

  // true, and no change, when the name is taken
  bool add(const symbolt &symbol);
  // the same without copying; new_symbol is set to the entry either way
  bool move(symbolt &symbol, symbolt *&new_symbol);
  bool move(symbolt &symbol)
  {
    symbolt *new_symbol;
    return move(symbol, new_symbol);
  }

  const irept &value(const irep_idt &name) const;

  void show(std::ostream &out) const;

  void clear()
  {
    symbols.clear();
    base_name_index.clear();
    module_index.clear();
  }

  void swap(contextt &other)
  {
    symbols.swap(other.symbols);
    base_name_index.swap(other.base_name_index);
    module_index.swap(other.module_index);
  }
};

std::ostream &operator<<(std::ostream &out, const contextt &context);

#endif
