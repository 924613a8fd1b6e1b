/*******************************************************************\
 Propositional literals: text form for diagnostics.
\*******************************************************************/
#include "literal.h"

#include <ostream>

// Prints a literal in signed form, so variable 5 negated gives -5; constants are caught first and
// printed as words.
std::ostream &operator<<(std::ostream &out, literalt l)
{
  if(l.is_true())
    return out << "TRUE";
  if(l.is_false())
    return out << "FALSE";
  return out << l.dimacs();
}
