/*******************************************************************\
 The defaults of the language interface.
\*******************************************************************/
#include "language.h"

// Gives the optional parts of a language front end their defaults: the hooks for preprocessing,
// modules and linking do nothing and report success where they return a result, while expressions
// and types print as their tree dump.
bool languaget::preprocess(std::istream &, const std::string &, std::ostream &, message_handlert &)
{
  return false;
}

void languaget::dependencies(const std::string &, std::set<std::string> &)
{
}

void languaget::modules_provided(std::set<std::string> &)
{
}

bool languaget::final(contextt &, message_handlert &)
{
  return false;
}

bool languaget::interfaces(contextt &, message_handlert &)
{
  return false;
}

bool languaget::merge_context(contextt &, contextt &, message_handlert &, const std::string &) const
{
  // Throws a string literal, so a caller has to catch const char *; returning false would pass for
  // a merge that was done.
  throw "Language front-end does not support context merging";
}

bool languaget::from_expr(const exprt &expr, std::string &code, const namespacet &)
{
  code = expr.pretty(0);
  return false;
}

bool languaget::from_type(const typet &type, std::string &code, const namespacet &)
{
  code = type.pretty(0);
  return false;
}
