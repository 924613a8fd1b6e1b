/*******************************************************************\
 The parse tree of a Promela model: the list of its parsed items.
\*******************************************************************/
#ifndef ZANDRIC_PROMELA_PROMELA_PARSE_TREE_H
#define ZANDRIC_PROMELA_PROMELA_PARSE_TREE_H

#include <list>

#include <util/irep.h>

class promela_parse_treet
{
public:
  typedef std::list<irept> itemst;
  itemst items;

  void clear() { items.clear(); }

  // exchanges the items in constant time
  void swap(promela_parse_treet &other) { items.swap(other.items); }
};

#endif
