/*******************************************************************\
 Short display names for a set of identifiers.
\*******************************************************************/
#include "pretty_names.h"

#include <vector>

#include "identifier.h"

// Picks display names by starting from base names and lengthening those that clash, pass by pass,
// until none do. pretty_name then only reads the map filled here.
void pretty_namest::get_pretty_names(const symbolst &identifiers, const namespacet &ns)
{
  // A multiset, because the count of a name tells whether identifiers share it.
  std::multiset<irep_idt> taken_names;
  std::map<irep_idt, unsigned> depth;

  for(const irep_idt &identifier : identifiers)
  {
    const symbolt *symbol;
    // True means not found: the full identifier is shown and takes no part in the counting.
    if(ns.lookup(identifier, symbol))
      display_names[identifier] = identifier;
    else
    {
      taken_names.insert(symbol->base_name);
      display_names[identifier] = symbol->base_name;
    }
  }

  while(true)
  {
    std::vector<irep_idt> clashing;
    for(const irep_idt &identifier : identifiers)
      if(taken_names.count(display_names[identifier]) > 1)
        clashing.push_back(identifier);

    if(clashing.empty())
      break;

    // Only names given out in the coming pass are counted in the next check.
    taken_names.clear();

    // each pass shows one more component of every clashing identifier;
    // one that shows its whole text drops out, so the passes end
    for(const irep_idt &identifier : clashing)
    {
      unsigned d = ++depth[identifier];
      identifiert components(identifier.as_string());

      // With base name x, a::f::x and a::g::x both still show x at depth 1, then f::x and g::x at
      // depth 2. The full text is not counted as taken.
      if(d < components.components.size())
      {
        identifiert tail;
        tail.components.assign(components.components.end() - d, components.components.end());
        irep_idt name(tail.as_string());
        display_names[identifier] = name;
        taken_names.insert(name);
      }
      else
        display_names[identifier] = identifier;
    }
  }
}

irep_idt pretty_namest::pretty_name(const irep_idt &identifier) const
{
  display_namest::const_iterator it = display_names.find(identifier);
  if(it == display_names.end())
    return identifier;
  return it->second;
}
