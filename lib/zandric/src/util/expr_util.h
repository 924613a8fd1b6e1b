/*******************************************************************\
 Builders of common expressions and types.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_EXPR_UTIL_H
#define ZANDRIC_UTIL_EXPR_UTIL_H

#include <vector>

#include "expr.h"

class symbolt;

exprt gen_unary(const irep_idt &id, const typet &type, const exprt &op);
exprt gen_not(const exprt &op);
exprt gen_binary(const irep_idt &id, const typet &type, const exprt &op0, const exprt &op1);
exprt gen_and(const exprt &op0, const exprt &op1);
exprt gen_or(const exprt &op0, const exprt &op1);
exprt gen_implies(const exprt &op0, const exprt &op1);
exprt gen_and(const exprt &op0, const exprt &op1, const exprt &op2);
exprt gen_or(const exprt &op0, const exprt &op1, const exprt &op2);

typet gen_pointer_type(const typet &subtype);
exprt gen_address_of(const exprt &op);
exprt symbol_expr(const symbolt &symbol);

// the constants 0 and 1 of the type, or nil for a type without them
exprt gen_zero(const typet &type);
exprt gen_one(const typet &type);

// the left-nested binary form of an operator with more than two operands
exprt make_binary(const exprt &expr);

// The operands of expr; when associative (the id's operator may be
// regrouped freely), every nested operand of the same id that has two or
// more operands itself is replaced by its own operands, in order: a chain
// of an associative operator, however deep, as one list. Found without
// recursion, so that a chain of many thousand levels is safe.
std::vector<const exprt *> chain_operands(const exprt &expr, bool associative);

// In place: no operands give the Boolean constant default_value, one
// operand replaces the expression, more make it an id node of type bool.
void gen_binary(exprt &expr, const irep_idt &id, bool default_value);
void gen_and(exprt &expr);
void gen_or(exprt &expr);

// turns every symbol into a next-state symbol
void make_next_state(exprt &expr);

// expr without its outer typecasts
const exprt &skip_typecasts(const exprt &expr);

// expr reads through a pointer
bool has_dereference(const exprt &expr);

#endif
