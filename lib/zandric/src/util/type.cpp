/*
 * Answers questions about a type from its id and named attributes alone, without changing it.
 */
#include "type.h"

#include <cstdlib>

unsigned bv_width(const typet &type)
{
  // strtol yields 0 for text without leading digits, so a missing width needs no separate test.
  return static_cast<unsigned>(std::strtol(type.get("width").c_str(), nullptr, 10));
}

int bv_sem(const typet &type)
{
  const irep_idt &id = type.id();
  if(id == "bv")
    return 1;
  if(id == "signedbv")
    return 2;
  if(id == "unsignedbv")
    return 3;
  return 0;
}

bool is_number(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "rational" || id == "real" || id == "integer" || id == "natural" ||
    id == "complex" || id == "unsignedbv" || id == "signedbv" || id == "floatbv" || id == "fixedbv";
}

bool is_reference(const typet &type)
{
  return type.id() == "pointer" && type.get_bool("#reference");
}
