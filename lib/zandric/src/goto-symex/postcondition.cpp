/*******************************************************************\
 Postconditions.
\*******************************************************************/
#include "postcondition.h"

#include <cassert>

#include <util/expr_util.h>
#include <util/find_symbols.h>
#include <util/std_expr.h>

// Moves a condition forwards through an equation, first step to last, with one short-lived object
// per step. Each object first replaces the conjuncts found to read the assigned variable by true,
// then may add the assignment's equality. That order matters: the new equality names the assigned
// variable, so weakening afterwards would remove it again. The objects keep references to their
// arguments, which must outlive them.
postconditiont::postconditiont(const namespacet &_ns, const value_sett &_value_set,
                               const symex_target_equationt::SSA_stept &_SSA_step,
                               const goto_symex_statet &_state):
    ns(_ns),
    value_set(_value_set), SSA_step(_SSA_step), state(_state)
{
  lhs_identifier = state.get_original_name(SSA_step.lhs.get("identifier"));
}

void postcondition(const namespacet &ns, const value_sett &value_set,
                   const symex_target_equationt &equation, const goto_symex_statet &state,
                   exprt &dest)
{
  for(const symex_target_equationt::SSA_stept &step : equation.SSA_steps)
  {
    postconditiont postcondition(ns, value_set, step, state);
    postcondition.compute(dest);
    // False reads no variable, so no later step could weaken it.
    if(dest.is_false())
      return;
  }
}

bool postconditiont::is_used_address_of(const exprt &expr, const irep_idt &identifier) const
{
  const irep_idt &id = expr.id();

  if(id == "symbol")
    return false;

  if(id == "index")
  {
    assert(expr.operands().size() == 2);
    // The address of a[i] depends on the value of i, but not on the contents of a.
    return is_used_address_of(expr.op0(), identifier) || is_used(expr.op1(), identifier);
  }

  if(id == "member")
  {
    assert(expr.operands().size() == 1);
    return is_used_address_of(expr.op0(), identifier);
  }

  if(id == "dereference" || id == "implicit_dereference")
  {
    assert(expr.operands().size() == 1);
    return is_used(expr.op0(), identifier);
  }

  return false;
}

bool postconditiont::is_used(const exprt &expr, const irep_idt &identifier) const
{
  const irep_idt &id = expr.id();

  if(id == "address_of" || id == "reference_to" || id == "implicit_address_of")
  {
    assert(expr.operands().size() == 1);
    return is_used_address_of(expr.op0(), identifier);
  }

  // Versions are undone before comparing, so x#3 matches x.
  if(id == "symbol")
    return state.get_original_name(expr.get("identifier")) == identifier;

  if(id == "dereference" || id == "implicit_dereference")
  {
    assert(expr.operands().size() == 1);

    value_sett::expr_listt objects;
    value_set.get_value_set(expr.op0(), objects, ns);

    find_symbols_sett symbols;
    // The value set speaks of level-1 names, so each object is mapped back before its symbols are
    // collected.
    for(exprt object : objects)
    {
      state.get_original_name(object);
      find_symbols(object, symbols);
    }

    return symbols.count(identifier) != 0;
  }

  for(const exprt &op : expr.operands())
    if(is_used(op, identifier))
      return true;

  return false;
}

void postconditiont::weaken(exprt &dest)
{
  // Splitting keeps unaffected conjuncts: after an assignment to x, "x = 1 and y = 2" becomes
  // "true and y = 2". Any other expression, a disjunction included, is kept or dropped whole.
  if(dest.id() == "and" && dest.type().id() == "bool")
  {
    for(exprt &op : dest.operands())
      weaken(op);
    return;
  }

  if(is_used(dest, lhs_identifier))
    dest.make_true();
}

void postconditiont::strengthen(exprt &dest)
{
  // only assignments say something about a variable
  if(!SSA_step.is_assignment())
    return;

  // x := x + 1 adds nothing
  if(is_used(SSA_step.rhs, lhs_identifier))
    return;

  const irep_idt &type_id = SSA_step.lhs.type().id();
  if(type_id == "array" || type_id == "struct")
    return;

  // With the versions removed, x#2 := y#1 + 1 contributes x = y + 1.
  exprt equality = equality_exprt(SSA_step.lhs, SSA_step.rhs);
  state.get_original_name(equality);

  if(dest.is_true())
    dest.swap(equality);
  else
    dest = gen_and(dest, equality);
}
