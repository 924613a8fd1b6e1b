/*******************************************************************\
 The propositional back end interface: default operations.
\*******************************************************************/
#include "prop.h"

#include <cassert>

void propt::set_equal(literalt a, literalt b)
{
  bvt clause(2);
  clause[0] = a;
  clause[1] = lnot(b);
  lcnf(clause);

  clause[0] = lnot(a);
  clause[1] = b;
  lcnf(clause);
}

void propt::l_set_to(literalt a, bool value)
{
  set_equal(a, const_literal(value));
}

literalt propt::new_symbol_variable(const irep_idt &, unsigned, const typet &)
{
  return new_variable();
}

literalt propt::new_aux_variable(std::string &)
{
  return new_variable();
}

bvt propt::new_variables(unsigned width)
{
  bvt result;
  result.reserve(width);
  for(unsigned i = 0; i < width; i++)
    result.push_back(new_variable());
  return result;
}

// The following facilities exist only in some back ends; callers test
// has_is_in_conflict()/has_in_core() or know their back end, so reaching
// a default is a programming error.

void propt::set_assignment(literalt, bool)
{
  assert(false);
}

void propt::copy_assignment_from(const propt &)
{
  assert(false);
}

bool propt::is_in_conflict(literalt) const
{
  assert(false);
  return false;
}

bool propt::is_in_core(literalt) const
{
  assert(false);
  return false;
}
