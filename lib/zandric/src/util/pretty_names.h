/*******************************************************************\
 Short display names for a set of identifiers: the base name when it
 is unique, otherwise as many trailing "::" components as are needed
 to tell the identifiers apart.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_PRETTY_NAMES_H
#define ZANDRIC_UTIL_PRETTY_NAMES_H

#include <map>
#include <set>

#include "namespace.h"

class pretty_namest
{
public:
  typedef std::set<irep_idt> symbolst;

  // adds or overwrites the display names of these identifiers
  void get_pretty_names(const symbolst &identifiers, const namespacet &ns);

  // the display name, or the identifier itself when it has none
  irep_idt pretty_name(const irep_idt &identifier) const;

  typedef std::map<irep_idt, irep_idt> display_namest;
  display_namest display_names;
};

#endif
