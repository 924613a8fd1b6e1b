/*******************************************************************\
 Finding the symbol of a module.
\*******************************************************************/
#include "get_module.h"

#include <vector>

#include "message_stream.h"

const symbolt *get_module(const contextt &context, const std::string &module,
                          message_handlert &message_handler)
{
  message_streamt message_stream(message_handler);
  // All matches are collected before deciding, so that an ambiguous name can be reported with
  // every candidate.
  std::vector<const symbolt *> symbols;

  irep_idt name(module);
  auto range = context.base_name_index.equal_range(name);

  for(auto it = range.first; it != range.second; ++it)
  {
    contextt::symbolst::const_iterator s_it = context.symbols.find(it->second);
    // An index entry whose symbol is not in the table is skipped.
    if(s_it == context.symbols.end())
      continue;

    const symbolt &symbol = s_it->second;
    // The base name alone is not enough, since types, free variables and symbols that are not
    // modules may share it.
    if(symbol.is_type || symbol.free_var || symbol.type.id() != "module")
      continue;

    symbols.push_back(&symbol);
  }

  // The result points into the context's symbol table, so it must not be used after that symbol is
  // removed.
  if(symbols.size() == 1)
    return symbols.front();

  if(symbols.empty())
    message_stream.str << "module `" << module << "' not found";
  else
  {
    message_stream.str << "module `" << module << "' does not uniquely resolve:" << std::endl;
    for(const symbolt *symbol : symbols)
      message_stream.str << "  " << symbol->name << std::endl;
  }

  message_stream.error();
  throw 0;
}
