/*******************************************************************\
 The text of a function table.
\*******************************************************************/
#include "goto_functions.h"

#include <ostream>

void goto_functionst::output(const namespacet &ns, std::ostream &out) const
{
  for(const auto &f : function_map)
  {
    // Full inlining clears this flag for every function but main, so afterwards at most main is
    // printed.
    if(!f.second.body_available)
      continue;
    out << "////\n//// Function: " << f.first << "\n////\n\n";
    f.second.body.output(ns, f.first, out);
  }
}

void goto_functionst::update_across_bodies()
{
  for(auto &f : function_map)
    f.second.body.compute_incoming_edges();
  for(auto &f : function_map)
    f.second.body.number_targets();

  // Declared outside the loops so numbers stay unique across the table: bodies of 3 and 2
  // instructions get 0-2 and 3-4. Inserting an instruction shifts all later bodies.
  unsigned nr = 0;
  for(auto &f : function_map)
    for(auto &i : f.second.body.instructions)
      i.location_number = nr++;
}
