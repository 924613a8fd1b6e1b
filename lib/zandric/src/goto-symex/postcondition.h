/*******************************************************************\
 Strongest postconditions with weakening over an SSA equation: a
 condition over program names is moved forwards over the steps; what
 an assignment may change is weakened to true, and the assignment's
 equality is added when its right-hand side does not read the
 variable.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_SYMEX_POSTCONDITION_H
#define ZANDRIC_GOTO_SYMEX_POSTCONDITION_H

#include <pointer-analysis/value_set.h>

#include "goto_symex_state.h"
#include "symex_target_equation.h"

class postconditiont
{
public:
  postconditiont(const namespacet &_ns, const value_sett &_value_set,
                 const symex_target_equationt::SSA_stept &_SSA_step,
                 const goto_symex_statet &_state);

  void compute(exprt &dest)
  {
    weaken(dest);
    strengthen(dest);
  }

  // whether expr reads the variable of the given program name
  bool is_used(const exprt &expr, const irep_idt &identifier) const;
  bool is_used_address_of(const exprt &expr, const irep_idt &identifier) const;

  void weaken(exprt &dest);
  void strengthen(exprt &dest);

protected:
  const namespacet &ns;
  const value_sett &value_set;
  const symex_target_equationt::SSA_stept &SSA_step;
  const goto_symex_statet &state;

  // the program name of the step's left-hand side
  irep_idt lhs_identifier;
};

// dest becomes a postcondition over all steps of the equation
void postcondition(const namespacet &ns, const value_sett &value_set,
                   const symex_target_equationt &equation, const goto_symex_statet &state,
                   exprt &dest);

#endif
