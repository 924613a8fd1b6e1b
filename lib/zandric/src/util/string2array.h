/*******************************************************************\
 Expanding a string literal into an explicit array constant of its
 characters followed by a zero.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_STRING2ARRAY_H
#define ZANDRIC_UTIL_STRING2ARRAY_H

#include "expr.h"

// src is a "string-constant" whose type is an array of characters;
// dest becomes the "constant" of an array type with that subtype and a
// size of int width, whose operands are the characters and a zero.
// Printable characters carry "#cformat", the character in quotes.
void string2array(const exprt &src, exprt &dest);

#endif
