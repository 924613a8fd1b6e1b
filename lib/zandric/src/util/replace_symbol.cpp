/*******************************************************************\
 Replacement of symbol expressions and symbol types by identifier.
\*******************************************************************/
#include "replace_symbol.h"

bool replace_symbolt::replace(exprt &dest)
{
  if(dest.id() == "symbol")
  {
    expr_mapt::const_iterator it = expr_map.find(dest.get("identifier"));
    if(it != expr_map.end())
    {
      dest = it->second;
      return false;
    }
  }

  bool result = true;

  if(dest.has_operands())
  {
    for(exprt &op : dest.operands())
      if(!replace(op))
        result = false;
  }

  // an absent type is not added
  if(static_cast<const exprt &>(dest).type().is_not_nil() && !replace(dest.type()))
    result = false;

  return result;
}

bool replace_symbolt::replace(typet &dest)
{
  // the results of the inner visits are not reported: only a type that
  // is itself a replaced symbol counts as a change
  {
    const typet &c = dest;
    if(c.subtype().is_not_nil())
      replace(dest.subtype());
    if(c.find(typet::ID_subtypes()).is_not_nil())
    {
      for(typet &t : dest.subtypes())
        replace(t);
    }
  }

  const irep_idt id = dest.id();

  // the components of a struct or union, the arguments of a code type
  const irep_namet list_name = id == "struct" || id == "union" ? "components"
    : id == "code"                                             ? "arguments"
                                                               : "";

  if(!list_name.empty() && dest.find(list_name).is_not_nil())
  {
    for(irept &entry : dest.add(list_name).get_sub())
      replace(static_cast<exprt &>(entry));
  }

  if(id == "symbol")
  {
    type_mapt::const_iterator it = type_map.find(dest.get("identifier"));
    if(it != type_map.end())
    {
      dest = it->second;
      return false;
    }
  }

  return true;
}

void get_actual_map(const exprt &actuals, replace_symbolt &replace_symbol)
{
  if(!actuals.has_operands())
    return;

  for(const exprt &actual : actuals.operands())
  {
    if(actual.id() != "actual" || actual.operands().size() != 1)
      throw "expected actual";

    const irep_idt &key = actual.get("identifier");
    const exprt &value = actual.op0();

    if(value.id() == "type")
      replace_symbol.type_map.insert(std::make_pair(key, value.type()));
    else
      replace_symbol.expr_map.insert(std::make_pair(key, value));
  }
}
