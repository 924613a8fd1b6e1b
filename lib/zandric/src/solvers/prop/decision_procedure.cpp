/*******************************************************************\
 The decision procedure interface: default operations.
\*******************************************************************/
#include "decision_procedure.h"

#include <cassert>

bool decision_proceduret::in_core(const exprt &)
{
  assert(false);
  return false;
}
