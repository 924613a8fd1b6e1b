/*******************************************************************\
 Helpers of the boolean-program front end.
\*******************************************************************/
#include "bp_util.h"

#include <cstdlib>
#include <iostream>

// The width is stored as text and parsed as a decimal number; text without leading digits gives 0,
// the same result as for empty.
unsigned vector_width(const typet &type)
{
  if(type.id() == "empty")
    return 0;

  if(type.id() == "bool")
    return 1;

  if(type.id() == "bool-vector")
    return static_cast<unsigned>(std::strtoul(type.get_string("width").c_str(), nullptr, 10));

  // The type's text is printed first, since abort does not return to the caller.
  std::cerr << "unexpected vector type: " << type.to_string() << std::endl;
  std::abort();
}
