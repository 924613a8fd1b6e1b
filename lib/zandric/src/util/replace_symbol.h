/*******************************************************************\
 Replacement of symbol expressions and symbol types by identifier,
 throughout expressions and types. Derived classes may override either
 replace; the walk always goes through the virtual operations.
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
};

// Reads the "actual" operands of actuals into the maps: a value with
// the id "type" goes into the type map, any other into the symbol map;
// present keys keep their value. Throws "expected actual" on an
// operand of another shape.
void get_actual_map(const exprt &actuals, replace_symbolt &replace_symbol);

#endif
