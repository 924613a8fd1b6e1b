/*
 * Streams a short header, then the counted symbols and the counted function bodies, with both
 * serializers working on one irep container.
 */
#include "write_goto_binary.h"

#include <ostream>

#include <util/symbol_serialization.h>

#include "goto_program_serialization.h"

bool write_goto_binary(std::ostream &out, const contextt &context, goto_functionst &goto_functions)
{
  out << "GBF";
  write_long(out, 1);

  irep_serializationt::ireps_containert ireps_container;
  symbol_serializationt symbol_serializer(ireps_container);
  goto_function_serializationt function_serializer(ireps_container);

  write_long(out, static_cast<unsigned>(context.symbols.size()));
  for(const auto &s : context.symbols)
    symbol_serializer.convert(s.second, out);

  // The count precedes the entries, so this loop must select functions by the same test as the
  // writing loop below, or the number would not match what follows.
  unsigned count = 0;
  for(const auto &f : goto_functions.function_map)
    if(f.second.body_available)
      count++;
  write_long(out, count);

  for(auto &f : goto_functions.function_map)
  {
    if(!f.second.body_available)
      continue;
    f.second.body.number_locations();
    write_string(out, f.first.as_string());
    function_serializer.convert(f.second, out);
  }

  return false;
}
