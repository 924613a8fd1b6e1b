/*******************************************************************\
 Which types hold tracked pointers.
\*******************************************************************/
#include "value_set_places.h"

// Decides by recursion on the type: a structure or union needs one member that qualifies, an array
// is judged by its elements, and a symbol type is resolved first.
bool value_set_tracks_type(const namespacet &ns, const typet &type, int tracking_mode)
{
  if(type.id() == "pointer")
  {
    if(tracking_mode == 0)
      return true;
    if(tracking_mode != 1)
      return false;
    // Peels off every pointer level: a pointer to a function pointer ends at code, int ** ends at
    // int. Structures behind pointers are not entered, so self-referential ones terminate.
    const typet *target = &type;
    while(target->id() == "pointer")
      target = &target->subtype();
    return target->id() == "code";
  }
  if(type.id() == "struct" || type.id() == "union")
  {
    for(const auto &c : to_struct_union_type(type).components())
      if(value_set_tracks_type(ns, c.type(), tracking_mode))
        return true;
    return false;
  }
  if(type.id() == "array")
    return value_set_tracks_type(ns, type.subtype(), tracking_mode);
  if(type.id() == "symbol")
    return value_set_tracks_type(ns, ns.follow(type), tracking_mode);
  return false;
}
