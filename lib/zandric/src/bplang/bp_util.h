/*******************************************************************\
 Helpers of the boolean-program front end.
\*******************************************************************/
#ifndef ZANDRIC_BPLANG_BP_UTIL_H
#define ZANDRIC_BPLANG_BP_UTIL_H

#include <util/type.h>

// how many Boolean values a type holds: 0 for "empty", 1 for "bool",
// the width of a "bool-vector"; any other type is a program error
unsigned vector_width(const typet &type);

#endif
