/*******************************************************************\
 Failed symbols of pointer variables.
\*******************************************************************/
#include "add_failed_symbols.h"

#include <vector>

void add_failed_symbol(symbolt &symbol, contextt &context)
{
  if(!symbol.lvalue)
    return;
  if(!symbol.type.get("#failed_symbol").empty())
    return;
  if(symbol.type.id() != "pointer")
    return;

  symbolt new_symbol;
  new_symbol.type = symbol.type.subtype();
  new_symbol.value.make_nil();
  new_symbol.location.make_nil();
  new_symbol.name = symbol.name.as_string() + "$object";
  new_symbol.base_name = symbol.base_name.as_string() + "$object";
  new_symbol.module = symbol.module;
  new_symbol.mode = symbol.mode;
  new_symbol.lvalue = true;

  symbol.type.set("#failed_symbol", new_symbol.name);

  // the object of a pointer to pointer is a pointer itself
  if(new_symbol.type.id() == "pointer")
    add_failed_symbol(new_symbol, context);

  context.move(new_symbol);
}

void add_failed_symbols(contextt &context)
{
  // the symbols present now; those added by the pass are not visited
  std::vector<irep_idt> names;
  names.reserve(context.symbols.size());
  for(const auto &s : context.symbols)
    names.push_back(s.first);

  for(const irep_idt &name : names)
    add_failed_symbol(context.symbols.find(name)->second, context);
}
