/*
 * Follows a descriptor's object through nested member and index nodes to the base they select
 * from.
 */
#include "std_expr.h"

const exprt &object_descriptor_exprt::root_object() const
{
  const exprt *p = &object();

  while(p->id() == "member" || p->id() == "index")
  {
    assert(p->operands().size() != 0);
    p = &p->op0();
  }

  return *p;
}
