/*******************************************************************\
 Slicers of SSA equations.
\*******************************************************************/
#include "slice.h"

#include <cassert>

void simple_slice(symex_target_equationt &equation)
{
  symex_target_equationt::SSA_stepst &steps = equation.SSA_steps;

  // the position after the last assertion
  symex_target_equationt::SSA_stepst::iterator last_assertion = steps.end();
  for(auto it = steps.begin(); it != steps.end(); ++it)
    if(it->is_assert())
      last_assertion = it;

  // Without an assertion there is no position to cut after, so the whole equation stays as it is.
  if(last_assertion == steps.end())
    return;

  // The assertion itself and all steps before it keep their flags; of assume, assert, assign only
  // the last step is flagged.
  for(auto it = std::next(last_assertion); it != steps.end(); ++it)
    it->ignore = true;
}

void slice(symex_target_equationt &equation)
{
  symex_slicet slicer;
  slicer.slice(equation);
}

void symex_slicet::slice(symex_target_equationt &equation)
{
  depends.clear();

  // Last step first, so that by the time a definition is reached, every later use has already put
  // its symbol into depends.
  for(auto it = equation.SSA_steps.rbegin(); it != equation.SSA_steps.rend(); ++it)
    slice(*it);
}

void slice(symex_target_equationt &equation, const std::vector<exprt> &needed)
{
  symex_slicet slicer;
  slicer.slice(equation, needed);
}

void symex_slicet::slice(symex_target_equationt &equation, const std::vector<exprt> &needed)
{
  depends.clear();
  for(const exprt &expr : needed)
    get_symbols(expr);

  // Unlike in the slicing above, the guard of a flagged assignment adds nothing here, and the
  // conditions of assumptions and assertions are not read at all.
  for(auto it = equation.SSA_steps.rbegin(); it != equation.SSA_steps.rend(); ++it)
    if(it->is_assignment())
    {
      slice_assignment(*it);
      if(!it->ignore)
        get_symbols(it->guard_expr);
    }
}

void symex_slicet::slice(symex_target_equationt::SSA_stept &SSA_step)
{
  // the guard counts even for a step that is about to be flagged
  get_symbols(SSA_step.guard_expr);

  switch(SSA_step.kind)
  {
  case symex_target_equationt::SSA_stept::ASSIGNMENT: slice_assignment(SSA_step); break;

  case symex_target_equationt::SSA_stept::ASSUME:
  case symex_target_equationt::SSA_stept::ASSERT: get_symbols(SSA_step.cond_expr); break;

  // These steps add only their guard; the arguments of an output keep no assignment alive.
  case symex_target_equationt::SSA_stept::LOCATION:
  case symex_target_equationt::SSA_stept::OUTPUT: break;

  default: assert(false);
  }
}

// With depends holding x2, the step x2 := y1 stays and adds y1, which in turn keeps an earlier y1
// := 3, while z1 := 5 is flagged.
void symex_slicet::slice_assignment(symex_target_equationt::SSA_stept &SSA_step)
{
  assert(SSA_step.lhs.id() == "symbol");

  if(depends.count(SSA_step.lhs.get("identifier")) == 0)
    SSA_step.ignore = true;
  else
    get_symbols(SSA_step.rhs);
}

void symex_slicet::get_symbols(const exprt &expr)
{
  get_symbols(expr.type());

  for(const exprt &op : expr.operands())
    get_symbols(op);

  if(expr.id() == "symbol")
    depends.insert(expr.get("identifier"));
}

void symex_slicet::get_symbols(const typet &)
{
}
