/*******************************************************************\
 The order of sources.
\*******************************************************************/
#include "symex_target.h"

bool operator<(const symex_targett::sourcet &a, const symex_targett::sourcet &b)
{
  if(a.thread_nr != b.thread_nr)
    return a.thread_nr < b.thread_nr;

  // an unset position cannot be compared: it is below every set one
  if(!a.is_set || !b.is_set)
    return !a.is_set && b.is_set;

  return goto_programt::target_less()(a.pc, b.pc);
}
