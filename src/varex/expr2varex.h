/*******************************************************************\
 Expressions over predicate variables in the expression syntax of the
 varex modelling language: "=", "notequal", "not", "and", "or",
 symbols (their identifier) and the Boolean constants. Operators are
 n-ary; an operand that binds less tightly than its operator is put in
 parentheses. Any other kind, or a constant that is not Boolean,
 throws the C string "error: could not construct varex expression".
\*******************************************************************/
#ifndef VELMIRA_VAREX_EXPR2VAREX_H
#define VELMIRA_VAREX_EXPR2VAREX_H

#include <string>

#include <util/expr.h>

class expr2varext
{
public:
  // The text of expr is appended to text; precedence receives the
  // precedence of its top operator (15 for leaves).
  void convert(const exprt &expr, std::string &text, unsigned &precedence);
  void convert(const exprt &expr, std::string &text);

  void convert_binary(const exprt &expr, std::string &text, const std::string &separator,
                      unsigned precedence);
  void convert_unary(const exprt &expr, std::string &text, const std::string &symbol,
                     unsigned precedence);
  void convert_constant(const exprt &expr, std::string &text);
  void convert_symbol(const exprt &expr, std::string &text);
  [[noreturn]] void convert_norep(const exprt &expr, std::string &text);
};

// Prints expr into text (which the caller passes empty). The result is
// always false; an expression without a varex form throws (above).
bool expr2varex(const exprt &expr, std::string &text);

#endif
