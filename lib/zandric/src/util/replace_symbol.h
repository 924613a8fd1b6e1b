/*******************************************************************\
 Replacement of symbol expressions and symbol types by identifier,
 throughout expressions and types. The walk keeps its own stack and
 rebuilds only the nodes on the way to a change, sharing the rest;
 a derived class adds changes of its own at every type through
 replace_type_node.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_REPLACE_SYMBOL_H
#define ZANDRIC_UTIL_REPLACE_SYMBOL_H

#include <unordered_map>

#include "expr.h"

class replace_symbolt
{
public:
  typedef std::unordered_map<irep_idt, exprt, dstring_hash> expr_mapt;
  typedef std::unordered_map<irep_idt, typet, dstring_hash> type_mapt;

  expr_mapt expr_map;
  type_mapt type_map;

  // true when nothing was changed
  virtual bool replace(exprt &dest);
  // false only when dest itself was a mapped symbol type
  virtual bool replace(typet &dest);

  virtual ~replace_symbolt() { }

protected:
  // Called for every type the walk visits, after its parts and its own
  // replacement, with dest the type as rebuilt so far (sharing its node
  // with the tree when nothing changed yet): writes through the non-const
  // accessors only where it changes something, and then returns true.
  // Its changes do not count for the result of replace.
  virtual bool replace_type_node(typet &dest);

private:
  bool walk(irept &dest, bool dest_is_type);
};

// Reads the "actual" operands of actuals into the maps: a value with
// the id "type" goes into the type map, any other into the symbol map;
// present keys keep their value. Throws "expected actual" on an
// operand of another shape.
void get_actual_map(const exprt &actuals, replace_symbolt &replace_symbol);

#endif
