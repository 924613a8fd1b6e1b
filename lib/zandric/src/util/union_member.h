/*******************************************************************\
 Reading a member of a union after another member was written.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_UNION_MEMBER_H
#define ZANDRIC_UTIL_UNION_MEMBER_H

#include "expr.h"

// The value of a union member of type read_type after the last write to
// the union gave another member, of type written_type, the value written
// (both types followed). Every member begins at the union's first bit, so
// it is the written value where both types are equal, or are integers or
// pointers of one width, or a pointer and an integer as wide as a pointer
// (the same bits: a type cast keeps them); the
// written value's first bits, by a little-endian byte extraction at 0,
// where the read member is a narrower integer; nil otherwise (the read
// depends on bits the write did not set, or reinterprets them).
exprt union_member_after_write(const exprt &written, const typet &written_type,
                               const typet &read_type);

#endif
