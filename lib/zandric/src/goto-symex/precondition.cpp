/*******************************************************************\
 Weakest preconditions.
\*******************************************************************/
#include "precondition.h"

#include <cassert>

#include <pointer-analysis/goto_program_dereference.h>
#include <util/find_symbols.h>

preconditiont::preconditiont(const namespacet &_ns, value_setst &_value_sets,
                             goto_programt::const_targett _target,
                             const symex_target_equationt::SSA_stept &_SSA_step,
                             const goto_symex_statet &_state):
    ns(_ns),
    value_sets(_value_sets), target(_target), SSA_step(_SSA_step), state(_state)
{
  // steps other than assignments have a nil lhs, whose empty identifier
  // names no program variable
  lhs_identifier = state.get_original_name(SSA_step.lhs.get("identifier"));
}

void precondition(const namespacet &ns, value_setst &value_sets,
                  goto_programt::const_targett target, const symex_target_equationt &equation,
                  const goto_symex_statet &state, exprt &dest)
{
  for(symex_target_equationt::SSA_stepst::const_reverse_iterator it = equation.SSA_steps.rbegin();
      it != equation.SSA_steps.rend(); ++it)
  {
    preconditiont precondition(ns, value_sets, target, *it, state);
    precondition.compute(dest);
    if(dest.is_false())
      return;
  }
}

void preconditiont::compute_address_of(exprt &dest)
{
  const irep_idt &id = dest.id();

  if(id == "symbol")
  {
    // the address of a variable does not depend on its value
  }
  else if(id == "index")
  {
    assert(dest.operands().size() == 2);
    compute_address_of(dest.op0());
    compute_rec(dest.op1());
  }
  else if(id == "member")
  {
    assert(dest.operands().size() == 1);
    compute_address_of(dest.op0());
  }
  else if(id == "dereference" || id == "implicit_dereference")
  {
    assert(dest.operands().size() == 1);
    compute_rec(dest.op0());
  }
}

void preconditiont::compute_rec(exprt &dest)
{
  const irep_idt &id = dest.id();

  if(id == "address_of" || id == "reference_to" || id == "implicit_address_of")
  {
    assert(dest.operands().size() == 1);
    compute_address_of(dest.op0());
  }
  else if(id == "symbol")
  {
    if(dest.get("identifier") == lhs_identifier)
    {
      dest = SSA_step.rhs;
      state.get_original_name(dest);
    }
  }
  else if(id == "dereference" || id == "implicit_dereference")
  {
    assert(dest.operands().size() == 1);

    // may the step write the object that the pointer points to?
    value_setst::valuest objects;
    value_sets.get_values(target, dest.op0(), objects);

    find_symbols_sett symbols;
    for(const exprt &object : objects)
      find_symbols(object, symbols);

    if(symbols.count(lhs_identifier) != 0)
    {
      // resolve the whole dereference into the case split over its
      // objects, on which the substitution can act
      dereference(target, dest, ns, value_sets);
      compute_rec(dest);
    }
    else
      compute_rec(dest.op0());
  }
  else if(dest.has_operands())
  {
    for(exprt &op : dest.operands())
      compute_rec(op);
  }
}
