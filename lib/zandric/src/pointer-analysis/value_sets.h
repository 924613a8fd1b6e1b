/*******************************************************************\
 The interface through which dereferencing and function-pointer
 removal ask which objects a pointer may point to at an instruction.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SETS_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SETS_H

#include <list>

#include <goto-programs/goto_program.h>

class value_setst
{
public:
  typedef std::list<exprt> valuest;

  // appends the objects expr may point to just before the instruction:
  // "object_descriptor" expressions and the bare "unknown" and
  // "invalid" objects
  virtual void get_values(goto_programt::const_targett l, const exprt &expr, valuest &dest) = 0;

  virtual ~value_setst() { }
};

#endif
