/*
 * Prints a name as its text, fetched through its number.
 */
#include "dstring.h"

#include <ostream>

std::ostream &operator<<(std::ostream &out, const dstring &s)
{
  return out << s.as_string();
}
