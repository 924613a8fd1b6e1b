/*******************************************************************\
 The slicer: removes from goto programs every instruction from which
 no assertion can be reached and that no started thread can run.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_SLICER_H
#define ZANDRIC_GOTO_PROGRAMS_SLICER_H

#include "cfg.h"
#include "goto_functions.h"

class slicert
{
public:
  struct slicer_entryt
  {
    // an assertion or an instruction of a started thread is reachable
    bool leads_to_assertion = false;
    // the instruction can run after a START_THREAD, in either thread
    bool in_thread = false;
  };

  cfgt<slicer_entryt> cfg;

  void fixedpoint_threads();
  void fixedpoint_assertions();

  void slice(goto_programt &goto_program);
  void slice(goto_functionst &goto_functions);

protected:
  // an instruction outside the slice becomes a SKIP, unless it keeps
  // control from falling through into the slice
  void slice_instruction(goto_programt &goto_program, goto_programt::targett it);
};

// calls are followed into the bodies of the table
void slicer(goto_functionst &goto_functions);
// calls fall through to the next instruction
void slicer(goto_programt &goto_program);

#endif
