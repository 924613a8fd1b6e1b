/*
 * Turns an expression tree over predicate variables into infix text by recursive descent. The
 * three-argument convert picks a writer by the id of the node and reports the precedence of its
 * operator. The operator writers hand each operand back to it and decide on parentheses from the
 * number that returns. Text is appended, so pieces written before a throw can stay in the caller's
 * string.
 */
#include "expr2varex.h"

namespace
{

// Thrown as a const char pointer, so a handler for std::exception does not catch it.
const char *const no_varex_form = "error: could not construct varex expression";

// the operand printed on its own, in parentheses when it binds less
// tightly than the operator around it
std::string operand_text(expr2varext &converter, const exprt &operand, unsigned precedence)
{
  std::string text;
  unsigned p;
  converter.convert(operand, text, p);
  // An "or" (6) inside an "and" (8) is wrapped, since 6 < 8; an "=" (9) there stays bare.
  if(p < precedence)
    return "(" + text + ")";
  return text;
}

}

void expr2varext::convert_binary(const exprt &expr, std::string &text, const std::string &separator,
                                 unsigned precedence)
{
  if(expr.operands().size() < 2)
  {
    text += expr.to_string();
    return;
  }

  bool first = true;
  for(const exprt &operand : expr.operands())
  {
    if(!first)
      text += separator;
    first = false;
    text += operand_text(*this, operand, precedence);
  }
}

void expr2varext::convert_unary(const exprt &expr, std::string &text, const std::string &symbol,
                                unsigned precedence)
{
  if(expr.operands().size() != 1)
  {
    text += expr.to_string();
    return;
  }
  text += symbol + operand_text(*this, expr.op0(), precedence);
}

void expr2varext::convert_constant(const exprt &expr, std::string &text)
{
  // convert_norep throws, so only Boolean constants reach the next statement.
  if(expr.type().id() != "bool")
    convert_norep(expr, text);
  text += expr.is_true() ? "true" : "false";
}

void expr2varext::convert_symbol(const exprt &expr, std::string &text)
{
  text += expr.get_string("identifier");
}

void expr2varext::convert_norep(const exprt &, std::string &)
{
  throw no_varex_form;
}

void expr2varext::convert(const exprt &expr, std::string &text, unsigned &precedence)
{
  // Leaves keep 15, above the 14 of "not", and so are never wrapped. The operator cases assign a
  // new value inside the call, which both reports it to the caller and passes it to the writer.
  precedence = 15;
  const irep_idt &id = expr.id();

  if(id == "=")
    convert_binary(expr, text, " = ", precedence = 9);
  else if(id == "notequal")
    convert_binary(expr, text, " notequal ", precedence = 9);
  else if(id == "not")
    convert_unary(expr, text, "!", precedence = 14);
  else if(id == "and")
    convert_binary(expr, text, " & ", precedence = 8);
  else if(id == "or")
    convert_binary(expr, text, " |\n ", precedence = 6);
  else if(id == "symbol")
    text += expr.get_string("identifier");
  else if(id == "constant")
    convert_constant(expr, text);
  else
    convert_norep(expr, text);
}

void expr2varext::convert(const exprt &expr, std::string &text)
{
  unsigned precedence;
  convert(expr, text, precedence);
}

bool expr2varex(const exprt &expr, std::string &text)
{
  expr2varext converter;
  converter.convert(expr, text);
  return false;
}
