/*******************************************************************\
 Sizes of C types in bytes, without alignment: a constant when the
 size is known while checking, a product for arrays whose length is
 only known at run time, and nil for a type without size.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_SIZEOF_H
#define ZANDRIC_ANSI_C_C_SIZEOF_H

#include <util/expr.h>
#include <util/namespace.h>

class c_sizeoft
{
public:
  explicit c_sizeoft(const namespacet &_ns): ns(_ns) { }
  virtual ~c_sizeoft() { }

  // the size as an unsigned int expression, or nil
  virtual exprt sizeof_rec(const typet &type);

protected:
  const namespacet &ns;
};

#endif
