/*******************************************************************\
 Pointer arithmetic split into a base pointer and an offset: the
 address of element i of an array becomes the address of element 0
 and the term i; a pointer plus or minus integer terms becomes the
 pointer and the sum of the terms (a subtracted term as its "uminus").
 The base is a pointer variable, an address of element 0 or whatever
 expression is not arithmetic; typecasts are not looked through.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_POINTER_ARITHMETIC_H
#define ZANDRIC_GOTO_PROGRAMS_POINTER_ARITHMETIC_H

#include <util/expr.h>

class pointer_arithmetict
{
public:
  // the base pointer; nil when the expression has none
  exprt pointer;
  // nil without terms, the term itself with one, a "+" over all terms
  // (in the order read meets them) with more
  exprt offset;

  explicit pointer_arithmetict(const exprt &src);

  // adds the parts of src
  void read(const exprt &src);
  // src becomes the base, or an offset term when there is one already
  void make_pointer(const exprt &src);
  void add_to_offset(const exprt &src);
};

#endif
