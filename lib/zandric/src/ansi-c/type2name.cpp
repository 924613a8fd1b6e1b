/*******************************************************************\
 Structural names of types.
\*******************************************************************/
#include "type2name.h"

#include <util/expr.h>

static std::string width_text(const typet &type)
{
  return type.get_string("width");
}

// The text is a prefix chosen by the id, then the subtype in braces, then the subtypes between
// dollar signs; a pointer to a 32-bit signed integer gives *{S32}. Named types are written as
// their identifier and not looked up, which ends the recursion for a struct that refers to itself
// through its symbol.
std::string type2name(const typet &type)
{
  std::string result;
  const irep_idt &id = type.id();

  if(id.empty())
    throw "Empty type encountered.";
  else if(id == "empty")
    result += "V";
  else if(id == "signedbv")
    result += "S" + width_text(type);
  else if(id == "unsignedbv")
    result += "U" + width_text(type);
  else if(id == "bool")
    result += "B";
  else if(id == "integer")
    result += "I";
  else if(id == "real")
    result += "R";
  else if(id == "complex")
    result += "C";
  else if(id == "float")
    result += "F";
  else if(id == "floatbv")
    result += "F" + width_text(type);
  else if(id == "fixed")
    result += "X";
  else if(id == "fixedbv")
    result += "X" + width_text(type);
  else if(id == "natural")
    result += "N";
  else if(id == "pointer")
    result += "*";
  else if(id == "reference")
    result += "&";
  else if(id == "code")
  {
    result += "P(";
    for(const auto &arg : type.find("arguments").get_sub())
    {
      result += type2name(static_cast<const typet &>(arg.find("type")));
      // Parameter names are part of the text, so the same parameter types under other names give
      // another result.
      result += "'" + arg.get_string("#identifier") + "'|";
    }
    result += ")";
  }
  else if(id == "array")
    result += "ARR" + type.find("size").get_string("value");
  else if(id == "incomplete_array")
    result += "ARR?";
  else if(id == "symbol")
    result += "SYM#" + type.get_string("identifier") + "#";
  else if(id == "struct" || id == "union")
  {
    result += id == "struct" ? "ST[" : "UN[";
    // Members are taken in declaration order with their names, so reordering or renaming one
    // changes the text.
    for(const auto &component : type.find("components").get_sub())
    {
      result += type2name(static_cast<const typet &>(component.find("type")));
      result += "'" + component.get_string("name") + "'|";
    }
    result += "]";
  }
  else if(id == "incomplete_struct")
    result += "ST?";
  else if(id == "incomplete_union")
    result += "UN?";
  else if(id == "c_enum")
    result += "EN" + width_text(type);
  else if(id == "incomplete_c_enum")
    result += "EN?";
  else if(id == "c_bitfield")
    result += "BF" + type.find("size").id_string();
  else
    throw "Unknown type '" + id.as_string() + "' encountered.";

  // Applies to every id above, which is why the pointer and array branches add only their prefix.
  if(type.find("subtype").is_not_nil())
    result += "{" + type2name(type.subtype()) + "}";

  if(type.find("subtypes").is_not_nil())
  {
    result += "$";
    // The closing bar keeps neighbouring subtypes apart.
    for(const auto &sub : type.subtypes())
      result += type2name(sub) + "|";
    result += "$";
  }

  return result;
}
