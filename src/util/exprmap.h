// Maps from predicate numbers to expressions: the guard cubes (each value
// the constant true or false), the update maps (each value the successor's
// new value of that predicate) and the value maps of the abstraction.
// Walked in ascending predicate number.
#ifndef VELMIRA_UTIL_EXPRMAP_H
#define VELMIRA_UTIL_EXPRMAP_H

#include <map>

#include <util/expr.h>

typedef std::map<unsigned, exprt> exprmapt;

#endif
