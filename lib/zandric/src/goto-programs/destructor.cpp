/*******************************************************************\
 Destructors of structure types: a component whose code type returns
 "destructor" and takes one pointer to the structure.
\*******************************************************************/
#include "destructor.h"

#include <util/std_expr.h>

codet get_destructor(const namespacet &ns, const typet &type)
{
  // A named type is resolved first, so that the comparison below has the structure itself on both
  // sides.
  if(type.id() == "symbol")
    return get_destructor(ns, ns.follow(type));

  if(type.id() == "struct")
  {
    for(const struct_typet::componentt &component : to_struct_type(type).components())
    {
      const typet &component_type = component.type();

      if(component_type.id() != "code")
        continue;

      const code_typet &code_type = to_code_type(component_type);
      if(code_type.return_type().id() != "destructor" || code_type.arguments().size() != 1)
        continue;

      const typet &argument_type = code_type.arguments().front().type();
      // A pointer to another structure does not count, and the first match in component order is
      // taken.
      if(argument_type.id() == "pointer" && ns.follow(argument_type.subtype()) == type)
      {
        code_function_callt call;
        call.function() = symbol_exprt(component.get_name(), component_type);
        return call;
      }
    }
  }

  // Reached by a type that is no structure as well as by a structure without a match, so a caller
  // has to test for nil before adding the address.
  codet nil;
  nil.make_nil();
  return nil;
}
