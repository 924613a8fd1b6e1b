/*******************************************************************\
 The concrete program of the abstraction-refinement loop: the goto
 functions after inlining (one "main" that holds every instruction)
 with its value-set analysis and its invariant propagation. The driver
 fills it during preprocessing; the components of the loop read it.
\*******************************************************************/
#ifndef CEGAR_BASE_CONCRETE_MODEL_H
#define CEGAR_BASE_CONCRETE_MODEL_H

#include <goto-programs/goto_functions.h>
#include <goto-programs/invariant_propagation.h>
#include <pointer-analysis/value_set_analysis.h>

class concrete_modelt
{
public:
  explicit concrete_modelt(const namespacet &_ns):
      value_set_analysis(_ns), invariant_propagation(_ns, value_set_analysis), ns(_ns)
  {
  }

  goto_functionst goto_functions;
  // an instruction list beside the functions; the driver leaves it empty
  goto_programt goto_program;
  value_set_analysist value_set_analysis;
  invariant_propagationt invariant_propagation;
  // the namespace both analyses were built over
  const namespacet &ns;
};

#endif
