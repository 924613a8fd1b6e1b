/*******************************************************************\
 The function table of a concrete program.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_FUNCTIONS_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_FUNCTIONS_H

#include <iosfwd>

#include "goto_program.h"

class goto_functionst: public goto_functions_templatet<goto_programt>
{
public:
  // prints every function with a body, in table order, each under a
  // "//// Function: name" banner
  void output(const namespacet &ns, std::ostream &out) const;

  // incoming edges and target numbers (from 1) body by body, and
  // location numbers that run on from body to body, starting at 0
  void update_across_bodies();
};

#endif
