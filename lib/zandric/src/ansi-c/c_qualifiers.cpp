/*******************************************************************\
 The C type qualifiers.
\*******************************************************************/
#include "c_qualifiers.h"

// Qualifier flags pass between a c_qualifierst and the comments on a type: read only adds flags,
// so reading several types in turn gathers their union, while write also removes what is not set.
void c_qualifierst::read(const typet &type)
{
  if(type.get_bool("#constant"))
    is_constant = true;
  if(type.get_bool("#volatile"))
    is_volatile = true;
  if(type.get_bool("#restricted"))
    is_restricted = true;
}

static void write_flag(typet &type, const char *name, bool flag)
{
  // A cleared flag removes the comment instead of storing false.
  if(flag)
    type.set(name, true);
  else
    type.remove(name);
}

void c_qualifierst::write(typet &type) const
{
  write_flag(type, "#constant", is_constant);
  write_flag(type, "#volatile", is_volatile);
  write_flag(type, "#restricted", is_restricted);
}

void c_qualifierst::clear(typet &type)
{
  type.remove("#constant");
  type.remove("#volatile");
  type.remove("#restricted");
}

std::string c_qualifierst::as_string() const
{
  // Each word ends in a blank, so a type name can follow directly.
  std::string result;
  if(is_constant)
    result += "const ";
  if(is_volatile)
    result += "volatile ";
  if(is_restricted)
    result += "restricted ";
  return result;
}
