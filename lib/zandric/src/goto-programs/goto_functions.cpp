/*******************************************************************\
 The text of a function table.
\*******************************************************************/
#include "goto_functions.h"

#include <ostream>

void goto_functionst::output(const namespacet &ns, std::ostream &out) const
{
  for(const auto &f : function_map)
  {
    if(!f.second.body_available)
      continue;
    out << "////\n//// Function: " << f.first << "\n////\n\n";
    f.second.body.output(ns, f.first, out);
  }
}
