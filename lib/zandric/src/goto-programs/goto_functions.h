/*******************************************************************\
 The function table of a concrete program.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_FUNCTIONS_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_FUNCTIONS_H

#include <iosfwd>

#include "goto_program.h"

class goto_functionst:public goto_functions_templatet<goto_programt>
{
public:
  // prints every function with a body, in table order, each under a
  // "//// Function: name" banner
  void output(const namespacet &ns, std::ostream &out) const;
};

#endif
