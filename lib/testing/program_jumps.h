// The jumps of a goto program that tell whether its loops were unrolled:
// those back to an instruction at or before them (numbered), and those
// with a condition.
#ifndef VELMIRA_TESTING_PROGRAM_JUMPS_H
#define VELMIRA_TESTING_PROGRAM_JUMPS_H

#include <goto-programs/goto_program.h>

struct program_jumpst
{
  unsigned backward = 0;
  unsigned conditional = 0;

  explicit program_jumpst(goto_programt &program)
  {
    program.number_locations();
    for(const goto_programt::instructiont &i : program.instructions)
    {
      if(!i.is_goto())
        continue;
      conditional += !i.guard.is_true();
      for(const auto &t : i.targets)
        backward += t->location_number <= i.location_number;
    }
  }
};

#endif
