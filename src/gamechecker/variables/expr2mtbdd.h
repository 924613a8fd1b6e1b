// Boolean expressions over predicate symbols as 0/1 MTBDDs over the
// predicates' decision-diagram variables.
//
// Accepted: "predicate_symbol" (the variable of predicate number
// "identifier"), Boolean "constant"s, "not" of one operand, and "and", "or",
// "=" (equivalence) and "notequal" of two or more operands, folded from the
// left.  Anything else throws the C string
// "error: could not construct mtbdd"; a connective with a wrong number of
// operands throws a std::string that names it.
#ifndef VELMIRA_GAMECHECKER_VARIABLES_EXPR2MTBDD_H
#define VELMIRA_GAMECHECKER_VARIABLES_EXPR2MTBDD_H

#include <cudd.h>
#include <util/expr.h>

#include <string>

class expr2mtbddt
{
public:
  // vars[i] is the variable of predicate i, for i < num_vars.
  expr2mtbddt(DdManager *ddman, DdNode **vars, int num_vars):
      ddman(ddman), vars(vars), num_vars(num_vars)
  {
  }

  // The referenced MTBDD of `expr`.  `text` becomes "b<n>" for a predicate
  // symbol and is otherwise left alone.
  DdNode *convert(const exprt &expr, std::string &text);

  // The operands of an "and", "or", "=" or "notequal" combined by the
  // operation `symbol` names ("&", "|", "=", "notequal").  With fewer than two
  // operands, or an unknown symbol, there is no result (null); `text` then
  // holds the tree's text.
  DdNode *convert_binary(const exprt &expr, std::string &text, const std::string &symbol);
  // An "and" or "or" of two or more operands combined by `op`: the
  // operands of nested nodes of the same connective (of two or more
  // operands) join the outer ones.
  DdNode *convert_associative(const exprt &expr, DdNode *(*op)(DdManager *, DdNode *, DdNode *));
  // The negation ("!") of the one operand of a "not"; null otherwise.
  DdNode *convert_unary(const exprt &expr, std::string &text, const std::string &symbol);
  DdNode *convert_symbol(const exprt &expr, std::string &text);
  DdNode *convert_constant(const exprt &expr, std::string &text);
  // Sets `text` to the tree's text; no MTBDD (null).
  DdNode *convert_norep(const exprt &expr, std::string &text);

protected:
  DdManager *ddman;
  DdNode **vars;
  int num_vars;
};

// The referenced MTBDD of `expr` over the predicate variables `vars`; `text`
// receives the expression printed in the default language, or "b<n>" when
// `expr` is the predicate symbol n.
DdNode *expr2mtbdd(DdManager *ddman, DdNode **vars, int num_vars, const exprt &expr,
                   std::string &text);

#endif
