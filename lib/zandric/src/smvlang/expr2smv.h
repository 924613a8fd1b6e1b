/*******************************************************************\
 SMV text of expressions and types, as written into the models of the
 SMV model checkers and shown by the SMV front end.
\*******************************************************************/
#ifndef ZANDRIC_SMVLANG_EXPR2SMV_H
#define ZANDRIC_SMVLANG_EXPR2SMV_H

#include <string>

#include <util/expr.h>

// Both append to dest and return true on failure; type2smv leaves dest
// unchanged when the type has no SMV form.
bool expr2smv(const exprt &expr, std::string &dest);
bool type2smv(const typet &type, std::string &dest);

// The printer. Every form reports a precedence (higher binds tighter,
// 21 for everything that is not an operator); an operand is put in
// parentheses when it binds more loosely than the operator around it,
// and also where SMV could group it otherwise: a right operand of the
// same precedence unless the operator is associative, and a left
// operand of "->", which SMV groups to the right.
class expr2smvt
{
public:
  bool convert(const exprt &expr, std::string &dest, unsigned &precedence);
  bool convert(const exprt &expr, std::string &dest);
  bool convert(const typet &type, std::string &dest);

protected:
  bool convert_symbol(const exprt &expr, std::string &dest);
  bool convert_next_symbol(const exprt &expr, std::string &dest);
  bool convert_constant(const exprt &expr, std::string &dest);
  bool convert_norep(const exprt &expr, std::string &dest);
  bool convert_nondet_choice(const exprt &expr, std::string &dest);
  bool convert_cond(const exprt &expr, std::string &dest);

  bool convert_unary(const exprt &expr, std::string &dest, const std::string &symbol,
                     unsigned precedence);
  bool convert_binary(const exprt &expr, std::string &dest, const std::string &symbol,
                      unsigned precedence);
  bool convert_index(const exprt &expr, std::string &dest, unsigned precedence);

  // appends the operand, in parentheses when it binds more loosely than
  // precedence, or as loosely and parenthesise_equal is set
  bool convert_operand(const exprt &op, std::string &dest, unsigned precedence,
                       bool parenthesise_equal);
};

#endif
