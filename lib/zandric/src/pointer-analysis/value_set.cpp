/*******************************************************************\
 Value sets: object maps, entries, merging and the text form.
\*******************************************************************/
#include "value_set.h"

#include <ostream>

#include <ansi-c/c_types.h>
#include <langapi/language_util.h>
#include <util/arith_tools.h>
#include <util/std_expr.h>

const value_sett::object_map_dt value_sett::object_map_dt::empty;

// Object maps hold only these numbers, so maps of different value sets can be merged number by
// number without comparing expressions.
hash_numbering<exprt, irep_hash> value_sett::object_numbering;

static bool has_prefix(const std::string &s, const char *prefix)
{
  // compare clamps the length to the end of s, so a string shorter than the prefix simply compares
  // unequal.
  return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// An object's entry changes at most twice, from absent to a known offset to an unset one, so
// repeated merging settles. Inserting offsets 4, 4, 8, 8 in turn returns true, false, true, false.
bool value_sett::insert_object(std::map<unsigned, objectt> &map, unsigned n, const objectt &object)
{
  auto it = map.find(n);
  if(it == map.end())
  {
    map.insert(std::make_pair(n, object));
    return true;
  }

  objectt &stored = it->second;

  // an offset that is not set absorbs everything
  if(!stored.offset_is_set)
    return false;

  // An incoming object without a set offset fails this test too and so clears the stored offset
  // below.
  if(object.offset_is_set && stored.offset == object.offset)
    return false;

  // The old number stays in offset, so readers must check offset_is_set first.
  stored.offset_is_set = false;
  return true;
}

bool value_sett::insert(object_mapt &dest, unsigned n, const objectt &object) const
{
  return insert_object(dest.write(), n, object);
}

bool value_sett::make_union(object_mapt &dest, const object_mapt &src) const
{
  bool result = false;
  for(const auto &o : src.read())
    if(insert(dest, o.first, o.second))
      result = true;
  return result;
}

bool value_sett::make_union(const valuest &new_values)
{
  if(new_values.empty())
    return false;

  bool result = false;

  for(const auto &v : new_values)
  {
    valuest::iterator it = values.find(v.first);

    if(it == values.end())
    {
      // only dynamic objects and the return value are taken over; the
      // variables of a state are those it was seeded with
      const std::string &identifier = v.second.identifier.as_string();
      // The identifier is tested without its suffix, so entries for members and elements of these
      // pseudo variables pass as well.
      if(has_prefix(identifier, "value_set::dynamic_object") ||
         identifier == "value_set::return_value")
      {
        // The new entry counts as a change even when its object map is empty.
        values.insert(v);
        result = true;
      }
      continue;
    }

    // the two entries share one map: nothing can be added
    if(&it->second.object_map.read() == &v.second.object_map.read())
      continue;

    if(make_union(it->second.object_map, v.second.object_map))
      result = true;
  }

  return result;
}

// The reference points into the values map: adding further entries leaves it valid, but clear()
// ends it.
value_sett::entryt &value_sett::get_entry(const irep_idt &identifier, const std::string &suffix)
{
  return value_set_entry(values, identifier, suffix);
}

// Merging drops program variables that have no entry here, so they must be added before make_union
// is to collect their objects.
void value_sett::add_vars(const entriest &vars)
{
  for(const entryt &e : vars)
    get_entry(e.identifier, e.suffix);
}

exprt value_sett::to_expr(const exprt &object, const objectt &info)
{
  if(object.id() == "invalid" || object.id() == "unknown")
    return object;

  object_descriptor_exprt od;
  od.object().id("unknown");
  od.offset().id("unknown");

  od.object() = object;
  if(info.offset_is_set)
    od.offset() = from_integer(info.offset, index_type());

  // The descriptor has the type of the object pointed to, not the pointer's: for a pointer to an
  // int it is int.
  od.type() = object.type();
  return od;
}

void value_sett::output(const namespacet &ns, std::ostream &out) const
{
  for(const auto &v : values)
  {
    const entryt &e = v.second;
    const std::string &identifier = e.identifier.as_string();

    irep_idt context;
    std::string display_name;

    if(has_prefix(identifier, "value_set::dynamic_object"))
      display_name = identifier + e.suffix;
    else if(identifier == "value_set::return_value")
      display_name = "RETURN_VALUE" + e.suffix;
    else
    {
      display_name = identifier + e.suffix;
      context = e.identifier;
    }

    out << display_name << " = { ";

    const object_map_dt &map = e.object_map.read();
    // Sums the object texts of one entry, without separators, and is not reset after a line break.
    // With texts of 21, 12 and 12 characters it reaches 45 at the third, and each later object
    // starts its own line.
    std::size_t width = 0;

    for(object_map_dt::const_iterator o_it = map.begin(); o_it != map.end(); o_it++)
    {
      const exprt &o = object_numbering[o_it->first];

      std::string result;
      if(o.id() == "invalid" || o.id() == "unknown")
        result = from_expr(ns, context, o);
      else
      {
        result = "<" + from_expr(ns, context, o) + ", ";
        if(o_it->second.offset_is_set)
          result += integer2string(o_it->second.offset);
        else
          result += "*";
        result += ", " + from_type(ns, context, o.type()) + ">";
      }

      out << result;
      width += result.size();

      if(std::next(o_it) != map.end())
      {
        out << ", ";
        if(width >= 40)
          out << "\n      ";
      }
    }

    out << " } \n";
  }
}
