/*******************************************************************\
 The places of variables that the value-set analyses track: the
 variable itself, its members and its elements, wherever a pointer of
 the tracked kind is held.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_PLACES_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_PLACES_H

#include <string>

#include <util/namespace.h>
#include <util/std_types.h>

// A place of this type holds a pointer that the tracking mode covers:
// mode 0 every pointer, mode 1 pointers to functions (through any number
// of pointer levels), any other mode none.
bool value_set_tracks_type(const namespacet &ns, const typet &type, int tracking_mode);

// The places of a variable of the type, below the suffix, that hold a
// tracked pointer (check(type) true): members ".m" of structures and
// unions, "[]" the elements of arrays; add(suffix) for each, in order.
template<typename checkT, typename addT>
void value_set_places(const namespacet &ns, const std::string &suffix, const typet &src,
                      checkT check, addT add)
{
  const typet &type = ns.follow(src);

  if(type.id() == "struct" || type.id() == "union")
  {
    for(const auto &c : to_struct_union_type(type).components())
      value_set_places(ns, suffix + "." + c.get_name().as_string(), c.type(), check, add);
  }
  else if(type.id() == "array")
    value_set_places(ns, suffix + "[]", type.subtype(), check, add);
  else if(check(type))
    add(suffix);
}

#endif
