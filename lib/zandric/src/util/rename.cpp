/*******************************************************************\
 Renaming of identifiers and fresh names for auxiliary symbols.
\*******************************************************************/
#include "rename.h"

#include <vector>

#include "i2string.h"
#include "namespace.h"

bool rename(exprt &expr, const irep_idt &old_name, const irep_idt &new_name)
{
  bool result=true;
  std::vector<exprt *> stack;
  stack.push_back(&expr);

  while(!stack.empty())
  {
    exprt &e=*stack.back();
    stack.pop_back();

    const irep_idt &id=e.id();

    if(id=="symbol")
    {
      if(e.get("identifier")==old_name)
      {
        e.set("identifier", new_name);
        result=false;
      }
      continue;
    }

    if(id=="address_of" || id=="implicit_address_of")
      continue;

    if(!e.has_operands())
      continue;

    exprt::operandst &ops=e.operands();
    for(std::size_t i=ops.size(); i>0; i--)
      stack.push_back(&ops[i-1]);
  }

  return result;
}

void get_new_name(irep_idt &new_name, const namespacet &ns)
{
  const symbolt *symbol;
  if(ns.lookup(new_name, symbol))
    return; // free

  std::string prefix=new_name.as_string()+"_";
  new_name=prefix+i2string(ns.get_max(prefix)+1);
}

void get_new_name(symbolt &symbol, const namespacet &ns)
{
  get_new_name(symbol.name, ns);
}
