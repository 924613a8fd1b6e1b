#include "find_symbols.h"

#include <vector>

#include "namespace.h"

namespace
{

bool is_symbol(const exprt &expr, bool current, bool next)
{
  return (current && expr.id() == "symbol") || (next && expr.id() == "next_symbol");
}

// Visits the expressions below expr in pre-order, operands first to
// last; visit returns true to stop the whole walk and false to go on.
// A recognised symbol's operands are not entered. The work list keeps
// deep expressions off the call stack.
template<typename visitt> bool walk(const exprt &expr, bool current, bool next, visitt visit)
{
  std::vector<const exprt *> work;
  work.push_back(&expr);

  while(!work.empty())
  {
    const exprt &e = *work.back();
    work.pop_back();

    if(is_symbol(e, current, next))
    {
      if(visit(e))
        return true;
      continue;
    }

    if(e.has_operands())
    {
      const exprt::operandst &ops = e.operands();
      for(auto it = ops.rbegin(); it != ops.rend(); ++it)
        work.push_back(&*it);
    }
  }

  return false;
}

} // namespace

void find_symbols(const exprt &expr, find_symbols_sett &identifiers, bool current, bool next)
{
  walk(expr, current, next,
       [&identifiers](const exprt &e)
       {
         identifiers.insert(e.get("identifier"));
         return false;
       });
}

void find_symbols(const exprt &expr, find_symbols_sett &identifiers)
{
  find_symbols(expr, identifiers, true, true);
}

void find_symbols(const exprt &expr, std::set<exprt> &expressions)
{
  walk(expr, true, true,
       [&expressions](const exprt &e)
       {
         expressions.insert(e);
         return false;
       });
}

bool has_symbol(const exprt &expr, const find_symbols_sett &identifiers, bool current, bool next)
{
  return walk(expr, current, next,
              [&identifiers](const exprt &e)
              { return identifiers.count(e.get("identifier")) != 0; });
}

bool has_symbol(const exprt &expr, const find_symbols_sett &identifiers)
{
  return has_symbol(expr, identifiers, true, true);
}

void find_macros(const exprt &expr, const namespacet &ns, find_symbols_sett &identifiers)
{
  std::vector<const exprt *> stack;
  stack.push_back(&expr);

  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();

    if(e.id() == "symbol" || e.id() == "next_symbol")
    {
      const irep_idt &identifier = e.get("identifier");

      const symbolt *symbol;
      if(ns.lookup(identifier, symbol))
        throw "identifier " + identifier.as_string() + " not found";

      // a macro already in the set is not expanded again, which ends
      // cycles between macros
      if(symbol->is_macro && identifiers.insert(identifier).second)
        stack.push_back(&symbol->value);
    }
    else if(e.has_operands())
    {
      for(const exprt &op : e.operands())
        stack.push_back(&op);
    }
  }
}
