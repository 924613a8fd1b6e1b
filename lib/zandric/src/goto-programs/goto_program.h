/*******************************************************************\
 The concrete goto program: instructions carrying C statements.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_H

#include <util/std_code.h>

#include "goto_program_template.h"

class goto_programt: public goto_program_templatet<codet, exprt>
{
public:
  std::ostream &output_instruction(const namespacet &ns, const irep_idt &identifier,
                                   std::ostream &out, const_targett it) const override;

  goto_programt() { }
};

// Adds `names` to the local variables of every instruction of `program`.
// Runs of instructions that hold the same set (those of one statement)
// get one shared union.
void add_local_variables(goto_programt &program, const goto_programt::local_variablest &names);

#endif
