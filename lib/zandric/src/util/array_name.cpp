#include "array_name.h"

#include "namespace.h"

std::string array_name(const namespacet &ns, const exprt &expr)
{
  // the indexes are counted on the way down, so that arrays of many
  // dimensions need no recursion
  const exprt *e = &expr;
  std::string brackets;

  while(e->id() == "index")
  {
    if(e->operands().size() != 2)
      throw "index takes two operands";
    brackets += "[]";
    e = &e->op0();
  }

  std::string name;

  if(e->id() == "symbol")
    name = "array `" + ns.lookup(e->get("identifier")).base_name.as_string() + "'";
  else if(e->id() == "string-constant")
    name = "string";
  else
    name = "array";

  return name + brackets;
}
