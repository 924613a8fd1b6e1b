/*******************************************************************\
 Rewriting Boolean formulas towards negation normal form with joined
 associative operators, in place: negations are pushed down to the
 atoms, "nor", "nand" and "=>" are expressed by "and", "or" and "not",
 and nested "and", "or", "xor" and their bitwise forms become one
 n-ary node.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_CNF_SIMPLIFY_H
#define ZANDRIC_UTIL_CNF_SIMPLIFY_H

#include "expr.h"

// cnf_propagate_not, then cnf_join_binary
void cnf_simplify(exprt &expr);

// removes "not", "nor", "nand" and "=>" by pushing negations inward, at
// every level
void cnf_propagate_not(exprt &expr);

// replaces expr by its negation, pushed inward as far as the ids allow
void propagate_not(exprt &expr);

// joins nested nodes of the same associative id and type into one
void cnf_join_binary(exprt &expr);

// moves to dest the leaves of the subtree of operands below expr that
// have the id and the type of expr, from left to right
void cnf_join_binary_collect(exprt &expr, exprt::operandst &dest);

#endif
