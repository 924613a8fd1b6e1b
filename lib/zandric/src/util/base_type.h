/*******************************************************************\
 Type equality modulo symbol types: symbol types name a type symbol
 whose definition they stand for, so two types may be equal although
 one spells out what the other names.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_BASE_TYPE_H
#define ZANDRIC_UTIL_BASE_TYPE_H

#include <vector>

#include "expr.h"
#include "union_find.h"

class namespacet;

// replaces symbol types by their definitions, in place; pointers are not
// entered. Unknown symbols and symbols that are not types stay. A type
// that contains itself other than through a pointer throws
// "cyclic definition of <identifier>".
void base_type(typet &type, const namespacet &ns);

// base_type of the expression's type and, recursively, its operands'
void base_type(exprt &expr, const namespacet &ns);

// Compares types and expressions with symbol types followed. While a
// pair of symbol types is compared, it is assumed equal, so recursive
// types compare in finite time. A symbol type whose identifier is not
// known throws "identifier <identifier> not found"; one whose symbol is
// not a type throws "symbol <name> is not a type"; a chain of symbol
// types that leads back to itself throws
// "cyclic definition of <identifier>".
class base_type_eqt
{
public:
  explicit base_type_eqt(const namespacet &_ns): ns(_ns) { }
  virtual ~base_type_eqt() { }

  virtual bool base_type_eq_rec(const typet &type1, const typet &type2);
  virtual bool base_type_eq_rec(const exprt &expr1, const exprt &expr2);

protected:
  const namespacet &ns;

  // identifiers in one class are assumed to name equal types
  union_find<irep_idt> assumed_equal;

  // the symbols whose definitions replaced the first and the second
  // type since the comparison last entered a structure; a symbol met
  // twice here names itself through symbol types alone
  std::vector<irep_idt> unfolding1, unfolding2;

  // compares two sub-types of a structure
  bool compare_inside(const typet &type1, const typet &type2);
};

bool base_type_eq(const typet &type1, const typet &type2, const namespacet &ns);
bool base_type_eq(const exprt &expr1, const exprt &expr2, const namespacet &ns);

// follows symbol types at the top only
bool type_eq(const typet &type1, const typet &type2, const namespacet &ns);

#endif
