/*******************************************************************\
 Boolean-program text of expressions, statements and types, as
 written into the boolean programs of the model checkers and shown
 by the boolean-program front end.
\*******************************************************************/
#ifndef ZANDRIC_BPLANG_EXPR2BP_H
#define ZANDRIC_BPLANG_EXPR2BP_H

#include <string>

#include <util/expr.h>
#include <util/std_code.h>

// What has no boolean-program form prints as the tree's text.
std::string expr2bp(const exprt &expr);
// "bool", "void", "bool<n>", or "unknown-type"
std::string type2bp(const typet &type);

// The printer. Every form reports a precedence (higher binds tighter,
// 22 for everything that is not an operator); an operand is put in
// parentheses when it binds more loosely than the operator around it,
// and a right operand of the same precedence also, unless the operator
// is associative.
class expr2bpt
{
public:
  std::string convert(const exprt &expr, unsigned &precedence);
  std::string convert(const exprt &expr);

protected:
  std::string convert_symbol(const exprt &expr);
  std::string convert_next_symbol(const exprt &expr);
  std::string convert_predicate_symbol(const exprt &expr);
  std::string convert_constant(const exprt &expr);
  std::string convert_bool_vector(const exprt &expr);
  std::string convert_norep(const exprt &expr);
  std::string convert_sideeffect(const exprt &expr);
  std::string convert_nondet_bool(const exprt &expr);

  std::string convert_unary(const exprt &expr, const std::string &symbol, unsigned precedence);
  std::string convert_binary(const exprt &expr, const std::string &symbol, unsigned precedence);
  std::string convert_index(const exprt &expr, unsigned precedence);
  std::string convert_implies(const exprt &expr, unsigned precedence);

  std::string convert_code(const codet &code);
  std::string convert_code_assign(const codet &code);
  std::string convert_code_bp_constrain(const codet &code);
  std::string convert_code_function_call(const codet &code);
  std::string convert_code_decl(const codet &code);
  std::string convert_code_return(const codet &code);
  std::string convert_code_goto(const codet &code);
  std::string convert_code_ifthenelse(const codet &code);

  // the operand, in parentheses when it binds more loosely than
  // precedence, or as loosely and parenthesise_equal is set
  std::string convert_operand(const exprt &op, unsigned precedence, bool parenthesise_equal);
};

#endif
