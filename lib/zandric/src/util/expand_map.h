/*******************************************************************\
 Maps as lambda expressions: "lambda" binds a parameter (one
 expression or a "tuple" of them) in a body, "map" applies a lambda to
 an argument, and a "mapping" type has the domain and the range as its
 two subtypes.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_EXPAND_MAP_H
#define ZANDRIC_UTIL_EXPAND_MAP_H

#include "expr.h"

// replaces a "map" by the body of its lambda with the parameters
// replaced by the argument; expr is untouched when this throws
void expand_map(exprt &expr);

// dest becomes component i of expr: operand i of a "tuple", otherwise a
// "member" selection with "component" i. Throws "tuple has not enough
// components" for a tuple that is too short, leaving dest empty.
void tuple_component(const exprt &expr, unsigned i, exprt &dest);

// dest becomes the lambda of an unknown function of the mapping type:
// its parameters are "quant_symbol"s of the domain type (one per
// component of a "tuple" domain) and its body carries only the range
// type
void mapping_to_lambda(const typet &type, exprt &dest);

#endif
