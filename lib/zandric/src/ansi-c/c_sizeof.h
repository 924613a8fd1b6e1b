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

  // the offset in bytes of the named member of a struct (or union, where
  // it is 0), or nil when a member before it has no constant size; a
  // bit-field's offset is that of the byte holding its first bit
  exprt member_offset(const struct_union_typet &type, const irep_idt &member);

  // the alignment in bytes of an object of the type in gcc's layout with
  // packed structs: a scalar's size, at most a pointer's under the ABI
  // (long long and double are aligned to 4 bytes on the 32-bit target,
  // preferred to 8), an array's element's, 1 for structs and unions
  mp_integer alignment(const typet &type, bool preferred);

protected:
  const namespacet &ns;

  // the bits that a member of the type takes in a struct; false when it
  // has no constant size
  bool member_bits(const typet &type, mp_integer &bits);
};

#endif
