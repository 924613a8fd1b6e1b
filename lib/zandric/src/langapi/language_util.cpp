/*******************************************************************\
 Text of expressions and types in the language of their symbol.
\*******************************************************************/
#include "language_util.h"

#include <memory>

#include "mode.h"

// Prints expressions and types by creating a language object for the given symbol, asking it for
// the text and deleting it again. language_of makes the choice and hands over a new object, which
// the callers hold in a unique_ptr. The overloads without a namespace pass an empty one and an
// empty identifier, and so end at the default language.
static languaget *language_of(const namespacet &ns, const irep_idt &identifier)
{
  const symbolt *symbol;

  // The order matters: lookup returns true when it finds nothing, and symbol may be read only
  // after it returned false.
  if(identifier.empty() || ns.lookup(identifier, symbol) || symbol->mode.empty())
    return get_default_language();

  languaget *language = get_language_from_mode(symbol->mode);
  if(language == nullptr)
    throw "symbol `" + symbol->name.as_string() + "' has unknown mode '" +
      symbol->mode.as_string() + "'";

  return language;
}

std::string from_expr(const namespacet &ns, const irep_idt &identifier, const exprt &expr)
{
  std::unique_ptr<languaget> language(language_of(ns, identifier));
  std::string result;
  language->from_expr(expr, result, ns);
  return result;
}

std::string from_type(const namespacet &ns, const irep_idt &identifier, const typet &type)
{
  std::unique_ptr<languaget> language(language_of(ns, identifier));
  std::string result;
  language->from_type(type, result, ns);
  return result;
}

std::string from_expr(const exprt &expr)
{
  contextt context;
  namespacet ns(context);
  return from_expr(ns, irep_idt(), expr);
}

std::string from_type(const typet &type)
{
  contextt context;
  namespacet ns(context);
  return from_type(ns, irep_idt(), type);
}
