/*******************************************************************\
 The basic C arithmetic types at the widths of the configured target.
 Every caller compares these trees structurally, so two types are the
 same C type exactly when the trees built here are equal.
\*******************************************************************/
#ifndef ZANDRIC_ANSI_C_C_TYPES_H
#define ZANDRIC_ANSI_C_C_TYPES_H

#include <util/type.h>

typet int_type();
typet uint_type();
typet long_int_type();
typet long_uint_type();
typet long_long_int_type();
typet long_long_uint_type();
typet char_type();
// unsigned, of the pointer width
typet size_type();
// the type of array indices, array sizes and pointer offsets
typet index_type();
// the type of enumeration constants
typet enum_type();
typet float_type();
typet double_type();
typet long_double_type();

// "fixedbv" with width/2 integer bits when floating types are
// represented as fixed point, otherwise the IEEE single or double
// format (only widths 32 and 64 are supported)
typet build_float_type(unsigned width);

#endif
