/*******************************************************************\
 The Promela printer.
\*******************************************************************/
#include "expr2promela.h"

std::string expr2promelat::convert(const typet &src)
{
  return expr2ct::convert(src);
}

std::string expr2promelat::convert(const exprt &src)
{
  return expr2ct::convert(src);
}

// Sets precedence for the caller, which needs it to decide on parentheses around the returned
// text.
std::string expr2promelat::convert(const exprt &src, unsigned &precedence)
{
  return expr2ct::convert(src, precedence);
}

std::string expr2promela(const exprt &expr, const namespacet &ns)
{
  expr2promelat printer(ns);
  // Must come before convert: which short names clash can be told only from the whole expression,
  // not from the operand being printed.
  printer.get_shorthands(expr);
  return printer.convert(expr);
}

std::string type2promela(const typet &type, const namespacet &ns)
{
  expr2promelat printer(ns);
  return printer.convert(type);
}
