/*******************************************************************\
 The expression of a C string literal.
\*******************************************************************/
#include "string_constant.h"

#include <util/arith_tools.h>

#include "c_types.h"

// Builds a string literal in two steps: the constructor makes an array of char without a size, and
// set_value then supplies size and characters together.
string_constantt::string_constantt(): exprt("string-constant")
{
  set("value", irep_idt());
  typet &t = type();
  t.id("array");
  t.subtype() = char_type();
}

void string_constantt::set_value(const irep_idt &value)
{
  // For "ab" the size is 3.
  exprt size = from_integer(mp_integer(static_cast<long>(value.size() + 1)), int_type());
  type().add("size").swap(size);
  set("value", value);
}
