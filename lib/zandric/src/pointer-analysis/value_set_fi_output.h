/*******************************************************************\
 Flow-insensitive value sets: the text form, one entry after another
 in key order. Definitions for the units that instantiate the kinds.

 fi prints an entry on one line, broken once the object texts pass 39
 characters; the kinds with validity ranges print one object a line.
 fi and fivr print the flattened objects, fivrns the objects that hold
 at the from position.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_OUTPUT_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_FI_OUTPUT_H

#include <ostream>

#include <langapi/language_util.h>
#include <util/arith_tools.h>

#include "value_set_fi_evaluate.h"

// "<object, offset, type>"; the kinds with validity ranges print "#" and
// "*" for an invalid and an unknown object and type
template<fi_variantt variant>
std::string fi_object_text(const exprt &object, const value_sett::objectt &info,
                           const namespacet &ns, const irep_idt &context)
{
  const irep_idt &id = object.id();
  const irep_idt &type_id = object.type().id();
  const bool special = id == "invalid" || id == "unknown";

  std::string text = "<";
  if(special && variant != fi_variantt::plain)
    text += id == "invalid" ? "#" : "*";
  else
    text += from_expr(ns, context, object);

  text += ", ";
  if(special)
    text += "*";
  else if(info.offset_is_set)
    text += integer2string(info.offset, 10);
  else
    text += "*";
  text += ", ";

  if(type_id == "unknown")
    text += "*";
  else if(variant != fi_variantt::plain && special && type_id == "invalid")
    text += "#";
  else if(variant == fi_variantt::validity && !special && type_id == "#REF#")
    text += "#REF#";
  else
    text += from_type(ns, context, object.type());

  return text + ">";
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::output_entry(const entryt &e, const namespacet &ns,
                                               std::ostream &out) const
  requires(variant == fi_variantt::validity_no_sharing)
{
  out << e.identifier << e.suffix << " = { ";

  const object_map_dt &map = e.object_map.read();
  if(map.size() != 0)
    out << std::endl << "      ";

  for(auto it = map.begin(); it != map.end(); it++)
  {
    if(!map.is_valid_at(it->first, from_function, from_location))
      continue;
    out << fi_object_text<variant>(object_numbering[it->first], it->second, ns, irep_idt())
        << std::endl;
    if(std::next(it) != map.end())
      out << "\n      ";
  }

  out << " } " << std::endl;
}

template<fi_variantt variant>
void value_set_fi_baset<variant>::output(const namespacet &ns, std::ostream &out) const
{
  for(const auto &v : values)
  {
    const entryt &e = v.second;

    if constexpr(!has_references)
      output_entry(e, ns, out);
    else
    {
      irep_idt context = e.identifier;
      if(variant == fi_variantt::plain &&
         fi_has_prefix(e.identifier.as_string(), "value_set::dynamic_object"))
        context = irep_idt();

      object_mapt flattened;
      flatten(e, flattened);
      const object_map_dt &map = flattened.read();

      out << e.identifier << e.suffix << " = { ";
      if(variant == fi_variantt::validity && map.size() != 0)
        out << std::endl << "      ";

      std::size_t width = 0;
      for(auto it = map.begin(); it != map.end(); it++)
      {
        const std::string text =
          fi_object_text<variant>(object_numbering[it->first], it->second, ns, context);
        out << text;
        width += text.size();

        const bool more = std::next(it) != map.end();
        if constexpr(variant == fi_variantt::plain)
        {
          if(more)
          {
            out << ", ";
            if(width > 39)
              out << "\n      ";
          }
        }
        else
        {
          out << std::endl;
          if(more)
            out << "\n      ";
        }
      }

      out << " } " << std::endl;
    }
  }
}

#endif
