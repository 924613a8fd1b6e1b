/*******************************************************************\
 Sizes of C types in bytes, without alignment: a constant when the
 size is known while checking, a product for arrays whose length is
 only known at run time, and nil for a type without size.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_SIZEOF_H
#define ZANDRIC_ANSI_C_C_SIZEOF_H

#include <util/expr.h>
#include <util/namespace.h>
#include <util/std_types.h>

class c_sizeoft
{
public:
  explicit c_sizeoft(const namespacet &_ns): ns(_ns) { }
  virtual ~c_sizeoft() { }

  // the size as an expression of the target's size type (unsigned, of the
  // pointer width, so that no size an array may have wraps), or nil
  virtual exprt sizeof_rec(const typet &type);

  // the size of an array type whose element has the size element_size
  // (an expression or nil)
  exprt array_size(const array_typet &type, const exprt &element_size);

protected:
  const namespacet &ns;
};

#endif
