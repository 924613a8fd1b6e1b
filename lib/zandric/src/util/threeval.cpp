/*******************************************************************\
 Three-valued truth values: text form.
\*******************************************************************/
#include "threeval.h"

#include <ostream>

const char *tvt::to_string() const
{
  switch(value)
  {
  // A value outside the three enumerators, such as 3 after a cast, matches no case and falls
  // through to the return below.
  case TV_FALSE: return "FALSE";
  case TV_UNKNOWN: return "UNKNOWN";
  case TV_TRUE: return "TRUE";
  }
  return "ERROR";
}

std::ostream &operator<<(std::ostream &out, const tvt &a)
{
  return out << a.to_string();
}
