#include "namespace.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <set>

static std::string not_found(const irep_idt &identifier)
{
  return "identifier " + identifier.as_string() + " not found";
}

bool namespacet::lookup(const irep_idt &name, const symbolt *&symbol) const
{
  if(first_context != nullptr)
  {
    contextt::symbolst::const_iterator it = first_context->symbols.find(name);
    if(it != first_context->symbols.end())
    {
      symbol = &it->second;
      return false;
    }
  }

  if(second_context != nullptr)
  {
    contextt::symbolst::const_iterator it = second_context->symbols.find(name);
    if(it != second_context->symbols.end())
    {
      symbol = &it->second;
      return false;
    }
  }

  return true;
}

const symbolt &namespacet::lookup(const irep_idt &name) const
{
  const symbolt *symbol;
  if(lookup(name, symbol))
    throw not_found(name);
  return *symbol;
}

// A chain of naming layers must end; a cycle would loop for ever. Chains
// are short, so the names passed are only remembered once a chain gets
// long, and a name met twice stops the walk with an error.
class cycle_checkt
{
public:
  void operator()(const irep_idt &identifier)
  {
    if(++steps <= short_chain)
      return;
    if(!seen.insert(identifier).second)
      throw "cyclic definition of " + identifier.as_string();
  }

private:
  static const unsigned short_chain = 64;
  unsigned steps = 0;
  std::set<irep_idt> seen;
};

const typet &namespacet::follow(const typet &src) const
{
  if(src.id() != "symbol")
    return src;

  cycle_checkt check_cycle;
  const typet *type = &src;

  while(true)
  {
    const irep_idt &identifier = type->get("identifier");
    check_cycle(identifier);
    const symbolt &symbol = lookup(identifier);
    // a symbol type must name a type symbol; the tables come from input
    // files, so a wrong one is reported rather than asserted
    if(!symbol.is_type)
      throw "symbol type " + identifier.as_string() + " does not name a type";
    if(symbol.type.id() != "symbol")
      return symbol.type;
    type = &symbol.type;
  }
}

void namespacet::follow_symbol(irept &irep) const
{
  cycle_checkt check_cycle;

  while(irep.id() == "symbol")
  {
    const irep_idt identifier = irep.get("identifier");
    check_cycle(identifier);
    const symbolt &symbol = lookup(identifier);

    const irept &definition = symbol.is_type ? static_cast<const irept &>(symbol.type)
                                             : static_cast<const irept &>(symbol.value);
    if(definition.is_nil())
      return;

    irep = definition;
  }
}

void namespacet::follow_macros(exprt &expr) const
{
  // An explicit work list keeps deep expressions off the call stack; each
  // entry carries the macros expanded on its way down, to stop cycles.
  struct itemt
  {
    exprt *expr;
    std::set<irep_idt> expanded;
  };

  std::vector<itemt> work;
  work.push_back(itemt{&expr, {}});

  while(!work.empty())
  {
    itemt item = std::move(work.back());
    work.pop_back();
    exprt &e = *item.expr;

    if(e.id() == "symbol")
    {
      const irep_idt identifier = e.get("identifier");
      const symbolt &symbol = lookup(identifier);
      if(symbol.is_macro && symbol.value.is_not_nil())
      {
        if(!item.expanded.insert(identifier).second)
          throw "cyclic definition of " + identifier.as_string();
        e = symbol.value;
        work.push_back(std::move(item));
      }
      continue;
    }

    if(e.has_operands())
    {
      exprt::operandst &operands = e.operands();
      for(exprt::operandst::reverse_iterator it = operands.rbegin(); it != operands.rend(); it++)
        work.push_back(itemt{&*it, item.expanded});
    }
  }
}

unsigned get_max(const std::string &prefix, const contextt::symbolst &symbols)
{
  unsigned max_nr = 0;

  for(const auto &entry : symbols)
  {
    const std::string &name = entry.first.as_string();
    if(name.size() >= prefix.size() && std::memcmp(name.data(), prefix.data(), prefix.size()) == 0)
    {
      unsigned nr = static_cast<unsigned>(std::strtol(name.c_str() + prefix.size(), nullptr, 10));
      if(nr >= max_nr)
        max_nr = nr;
    }
  }

  return max_nr;
}

unsigned namespacet::get_max(const std::string &prefix) const
{
  unsigned m = 0;

  if(first_context != nullptr)
    m = ::get_max(prefix, first_context->symbols);

  if(second_context != nullptr)
  {
    unsigned m2 = ::get_max(prefix, second_context->symbols);
    if(m2 > m)
      m = m2;
  }

  return m;
}
