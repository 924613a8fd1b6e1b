/*******************************************************************\
 Flow-insensitive value sets: the definitions of the object-map and
 entry operations, for the units that instantiate the kinds.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_DATA_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_DATA_H

#include <cassert>

#include "value_set_fi_base.h"

// Moves points-to facts between copy-on-write object maps and, in the kinds with ranges, from the
// from position to the to position. Evaluation inserts through add, which marks objects valid at
// from, while the unions mark them valid at to. handover ends the step: it extends the facts of
// unwritten entries and merges pending_values into the written ones. The from and to members must
// be set before these calls, since they are read implicitly.
template<fi_variantt variant>
const typename value_set_fi_baset<variant>::object_map_dt
  value_set_fi_baset<variant>::object_map_dt::empty;

// A static of the template, so each kind numbers its own objects; a number from one kind means
// nothing in another.
template<fi_variantt variant>
hash_numbering<exprt, irep_hash> value_set_fi_baset<variant>::object_numbering;

template<fi_variantt variant>
hash_numbering<irep_idt, dstring_hash> value_set_fi_baset<variant>::function_numbering;

template<fi_variantt variant> const char *value_set_fi_baset<variant>::class_name()
{
  if constexpr(variant == fi_variantt::plain)
    return "value_set_fit";
  else if constexpr(variant == fi_variantt::validity)
    return "value_set_fivrt";
  else
    return "value_set_fivrnst";
}

template<fi_variantt variant>
bool value_set_fi_baset<variant>::insert_valid(object_mapt &dest, unsigned n, const objectt &object,
                                               unsigned f, unsigned l) const requires(has_ranges)
{
  object_map_dt &map = dest.write();
  // Both results are kept in variables because a short-circuiting || over the calls would skip the
  // offset update whenever the range was new.
  const bool made_valid = map.set_valid_at(n, f, l);
  const bool offset_changed = value_sett::insert_object(map, n, object);
  return made_valid || offset_changed;
}

template<fi_variantt variant>
bool value_set_fi_baset<variant>::add(object_mapt &dest, unsigned n, const objectt &object) const
{
  if constexpr(has_ranges)
    return insert_from(dest, n, object);
  else
    return insert(dest, n, object);
}

template<fi_variantt variant>
bool value_set_fi_baset<variant>::is_read(const object_map_dt &map, unsigned n,
                                          const read_positiont &at) const
{
  if constexpr(has_ranges)
    return map.is_valid_at(n, at.function, at.location);
  else
    return true;
}

template<fi_variantt variant>
bool value_set_fi_baset<variant>::make_union(object_mapt &dest, const object_mapt &src) const
{
  bool result = false;
  for(const auto &o : src.read())
  {
    bool changed_here;
    if constexpr(has_ranges)
      changed_here = insert_to(dest, o.first, o.second);
    else
      changed_here = insert(dest, o.first, o.second);
    if(changed_here)
      result = true;
  }
  return result;
}

template<fi_variantt variant>
bool value_set_fi_baset<variant>::make_union(const valuest &) requires(!has_ranges)
{
  // one table per program: there is never another one to merge
  assert(0);
  return false;
}

template<fi_variantt variant>
bool value_set_fi_baset<variant>::make_valid_union(object_mapt &dest, const object_mapt &src) const
  requires(has_ranges)
{
  bool result = false;
  const object_map_dt &map = src.read();
  for(const auto &o : map)
    if(map.is_valid_at(o.first, from_function, from_location) && insert_to(dest, o.first, o.second))
      result = true;
  return result;
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::copy_objects(object_mapt &dest, const object_mapt &src) const
  requires(has_ranges)
{
  const object_map_dt &map = src.read();
  for(const auto &o : map)
  {
    if(!map.is_valid_at(o.first, from_function, from_location))
      continue;
    // write() comes after the filter, so a src with nothing valid at from leaves dest untouched
    // and still shared.
    object_map_dt &d = dest.write();
    // Plain assignment replaces the offset already in dest, where insert_valid would combine the
    // two.
    d[o.first] = o.second;
    d.set_valid_at(o.first, from_function, from_location);
  }
}

// Returns false once a repeated step adds neither a location nor an offset change.
template<fi_variantt variant> bool value_set_fi_baset<variant>::handover() requires(has_ranges)
{
  bool result = false;

  for(auto &v : values)
  {
    entryt &e = v.second;
    typename valuest::const_iterator p = pending_values.find(v.first);

    if(p == pending_values.end())
    {
      // not written in this step: the facts flow on. An object holds only
      // where its list says, so the lists are walked beside the objects;
      // the map is written (and so copied when shared) only when
      // something is new.
      const object_map_dt &map = e.object_map.read();
      object_map_dt *written = nullptr;
      auto o = map.begin();
      // Both maps ascend by object number, so o never has to go back. With objects 2 and 5 and
      // lists for 2, 4 and 5, list 4 moves o to 5 and is skipped, then list 5 matches.
      for(const auto &r : map.validity_ranges)
      {
        while(o != map.end() && o->first < r.first)
          o++;
        if(o == map.end())
          break;
        if(o->first != r.first ||
           !fi_validity_rangest::carries(r.second, from_function, from_location, to_function,
                                         to_location))
          continue;

        // a shared map is copied here; the walk goes on over the old one
        if(written == nullptr)
          written = &e.object_map.write();
        // carries has already shown that the to position is new, so the result needs no check.
        // Stepping from location 4 to 5 in one function turns 2..4 into 2..5.
        written->set_valid_at(r.first, to_function, to_location);
        result = true;
      }
    }
    else
    {
      // Objects absent from the pending map keep their earlier ranges but gain no to position, so
      // an empty pending map ends the old facts at from.
      for(const auto &o : p->second.object_map.read())
        if(insert_to(e.object_map, o.first, o.second))
          result = true;
    }
  }

  // pending entries without an entry in values have no effect
  pending_values.clear();
  return result;
}

template<fi_variantt variant>
typename value_set_fi_baset<variant>::entryt &
value_set_fi_baset<variant>::get_entry(const irep_idt &identifier, const std::string &suffix)
{
  return value_set_entry(values, identifier, suffix);
}

template<fi_variantt variant> void value_set_fi_baset<variant>::add_vars(const entriest &vars)
{
  for(const entryt &e : vars)
    get_entry(e.identifier, e.suffix);
}

#endif
