/*******************************************************************\
 Object sizes and offsets in bytes, in a packed layout: no gaps, no
 alignment, every scalar its width rounded up to whole bytes, except
 that the bit-fields of a struct share bytes as gcc packs them.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_POINTER_OFFSET_SIZE_H
#define ZANDRIC_UTIL_POINTER_OFFSET_SIZE_H

#include "mp_arith.h"
#include "std_types.h"

class namespacet;

// the size of an object of the type; 0 for kinds of types it does not
// know (symbol types are not followed); an array of non-constant size
// counts as one element
mp_integer pointer_offset_size(const typet &type);

// the same with the symbol types in the type (not behind its pointers)
// followed to their definitions in the namespace
mp_integer pointer_offset_size(const typet &type, const namespacet &ns);

// the bits that a member of the type takes in a struct: the width of a
// bit-vector (a bit-field's own width), one for a _Bool bit-field (a
// "bool" marked "#bit_field"), none for the 7 bits after a _Bool member
// (marked "#bool_padding", which fill its byte in the struct's value),
// eight for each byte of anything else
mp_integer member_bits(const typet &type);

// the same with the symbol types in the type followed in the namespace
mp_integer member_bits(const typet &type, const namespacet &ns);

// The component of the struct that alone holds the byte at `offset` from
// the struct's start, with the offset of its first byte (symbol types
// followed in the namespace, when one is given); false when none does:
// the byte lies past the end or holds bits of bit-fields
bool component_at_byte(const struct_typet &type, const mp_integer &offset, const namespacet *ns,
                       std::size_t &number, mp_integer &start);

// whether member_bits counts the type in bits of its own rather than in
// the bytes of its size: a bit-vector or a _Bool bit-field
bool is_bit_field_member(const typet &type);

// the offset of the named member; the size of the struct when it has
// no such member
mp_integer member_offset(const struct_typet &type, const irep_idt &member);

// the offset of an lvalue (symbol, index, member, string constant)
// from the start of its outermost object
mp_integer compute_pointer_offset(const namespacet &ns, const exprt &expr);

#endif
