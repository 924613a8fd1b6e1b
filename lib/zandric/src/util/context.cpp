/*
 * Keeps three containers in step: the symbols by name, and two multimaps that lead from a base
 * name or a module to those names. The name decides whether an insertion succeeds, and the indexes
 * are written only after it has.
 */
#include "context.h"

#include <ostream>

bool contextt::add(const symbolt &symbol)
{
  if(!symbols.try_emplace(symbol.name, symbol).second)
    return true;

  base_name_index.emplace(symbol.base_name, symbol.name);
  module_index.emplace(symbol.module, symbol.name);
  return false;
}

bool contextt::move(symbolt &symbol, symbolt *&new_symbol)
{
  std::pair<symbolst::iterator, bool> result = symbols.try_emplace(symbol.name);

  if(!result.second)
  {
    new_symbol = &result.first->second;
    return true;
  }

  // The indexes are filled before the swap below, which takes the base name and module out of
  // symbol.
  base_name_index.emplace(symbol.base_name, symbol.name);
  module_index.emplace(symbol.module, symbol.name);

  result.first->second.swap(symbol);
  new_symbol = &result.first->second;
  return false;
}

const irept &contextt::value(const irep_idt &name) const
{
  symbolst::const_iterator it = symbols.find(name);
  if(it == symbols.end())
    return get_nil_irep();
  return it->second.value;
}

void contextt::show(std::ostream &out) const
{
  out << '\n' << "Symbols:" << '\n';
  for(const auto &entry : symbols)
    entry.second.show(out);
}

std::ostream &operator<<(std::ostream &out, const contextt &context)
{
  context.show(out);
  return out;
}
