// Predicate discovery: the atoms of a Boolean expression, canonicalised,
// with conditional expressions of non-Boolean type lifted out of them, and
// only those that speak about program variables.
//
// Conjunctions, disjunctions, negations, implications, equalities of
// Booleans and Boolean conditionals are taken apart; every other Boolean
// node is an atom. An atom is dropped when it mentions no variable or
// mentions a choice symbol ("nondet_symbol", "prob_symbol") or a dynamic
// object.
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_DISCOVER_PREDICATES_H
#define VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_DISCOVER_PREDICATES_H

#include <set>

#include <util/expr.h>
#include <util/namespace.h>

// Adds the predicates of the Boolean expr to dest.
void discover_predicates(const exprt &expr, std::set<exprt> &dest, const namespacet &ns);

// The recursive step; canonical says that expr was canonicalised already.
void discover_predicates_rec(const exprt &expr, std::set<exprt> &dest, bool canonical,
                             const namespacet &ns);

// Tests over the whole tree, the expression itself first.
// some "symbol", "predicate_symbol", "predicate_next_symbol" or "next_symbol"
bool has_nonconst_symbol(const exprt &expr);
bool has_nondet_symbol(const exprt &expr);
bool has_prob_symbol(const exprt &expr);
// some "symbol" whose type has "#dynamic" set or whose identifier begins
// with "symex_dynamic::"
bool has_dynamic_symbol(const exprt &expr);
// some "if" whose type is not "bool"
bool has_non_boolean_if(const exprt &expr);
// the same; on true, cond is the condition of the first such "if" in
// pre-order (an expression before its operands, operands left to right)
bool has_non_boolean_if(const exprt &expr, exprt &cond);

// Replaces the first "if" in pre-order of expr whose condition equals cond
// by its true branch (branch true) or its false branch; the chosen branch
// is not searched further. True when one was replaced.
bool replace_if(const exprt &cond, bool branch, exprt &expr);

// Lifts the first non-Boolean conditional out of the Boolean expr:
// x = (c ? 1 : y) becomes c ? (x = 1) : (x = y). One call lifts one
// condition, at every conditional that has it; nothing changes when there
// is none. Where the condition makes an integer expression equal to a
// constant, the conditionals that compare it with another constant are
// decided too: x = (i == 0 ? u : i == 1 ? v : w) becomes
// i == 0 ? (x = u) : (x = (i == 1 ? v : w)).
void lift_if(exprt &expr);

// An older form that lifts the first conditional of any type. Nothing in
// the verifier calls it.
bool has_if(const exprt &expr);
// Replaces the first "if" of any type in pre-order by its true branch
// (branch true) or its false branch; cond receives its condition. True
// when there was one.
bool replace_if(exprt &expr, exprt &cond, bool branch);
// true_copy and false_copy become expr with its first "if" replaced by
// its true and by its false branch; cond receives its condition. True
// when there was one.
bool lift_if(const exprt &expr, exprt &cond, exprt &true_copy, exprt &false_copy);

#endif
