/*******************************************************************\
 Weakest preconditions.
\*******************************************************************/
#include "precondition.h"

#include <cassert>

#include <pointer-analysis/goto_program_dereference.h>
#include <pointer-analysis/dereference.h>
#include <util/base_type.h>
#include <util/find_symbols.h>

#include "basic_symex.h"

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

namespace
{

// e is the address of (a part of) the object, type casts aside
bool is_address_in(const exprt &e, const irep_idt &object)
{
  const exprt *a = &e;
  while(a->id() == "typecast" && a->operands().size() == 1)
    a = &a->op0();
  if(a->id() != "address_of" || a->operands().size() != 1)
    return false;
  const exprt &root = dereferencet::get_symbol(a->op0());
  return root.id() == "symbol" && root.get("identifier") == object;
}

// the object that an allocation creates, when the step assigns its address
irep_idt allocated_object(const exprt &rhs)
{
  const exprt *a = &rhs;
  while(a->id() == "typecast" && a->operands().size() == 1)
    a = &a->op0();
  if(a->id() != "address_of" || a->operands().size() != 1)
    return irep_idt();
  const exprt &root = dereferencet::get_symbol(a->op0());
  if(root.id() != "symbol" || !root.type().get_bool("#dynamic"))
    return irep_idt();
  return root.get("identifier");
}

// Before the allocation no pointer points into the object it creates:
// a comparison of its address with a pointer that does not name it is
// decided.
void fold_new_object(exprt &dest, const irep_idt &object)
{
  if(dest.has_operands())
    for(exprt &op : dest.operands())
      fold_new_object(op, object);

  const irep_idt &id = dest.id();
  if((id != "=" && id != "notequal" && id != "same-object") || dest.operands().size() != 2 ||
     dest.op0().type().id() != "pointer")
    return;

  const bool first = is_address_in(dest.op0(), object);
  if(first == is_address_in(dest.op1(), object))
    return;

  find_symbols_sett symbols;
  find_symbols(first ? dest.op1() : dest.op0(), symbols);
  if(symbols.count(object) != 0)
    return;

  if(id == "notequal")
    dest.make_true();
  else
    dest.make_false();
}

} // namespace

void preconditiont::compute(exprt &dest)
{
  compute_rec(dest);

  const irep_idt object = allocated_object(SSA_step.rhs);
  if(!object.empty())
    fold_new_object(dest, object);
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

void preconditiont::compute_heap_write(exprt &dest)
{
  const exprt &write = SSA_step.rhs;
  if(write.id() != basic_symext::heap_write_id || write.operands().size() != 2)
    return;

  // a cell of another type is not written here
  if(!base_type_eq(dest.type(), write.op1().type(), ns))
    return;

  // only a pointer that may point into the heap reads the cell written
  value_setst::valuest objects;
  value_sets.get_values(target, dest.op0(), objects);
  bool may_be_heap = false;
  for(const exprt &object : objects)
  {
    const exprt &root =
      object.id() == "object_descriptor" ? dereferencet::get_symbol(object.op0()) : object;
    may_be_heap = may_be_heap || root.id() == "dynamic_object" || root.id() == "unknown" ||
      root.id() == "invalid";
  }
  if(!may_be_heap)
    return;

  exprt pointer = write.op0(), value = write.op1();
  state.get_original_name(pointer);
  state.get_original_name(value);
  if(pointer.type() != dest.op0().type())
    pointer.make_typecast(dest.op0().type());

  // the cell that dest reads is the one written when the pointers agree
  exprt same_cell("=", bool_typet());
  same_cell.copy_to_operands(dest.op0(), pointer);
  exprt choice("if", dest.type());
  choice.move_to_operands(same_cell, value, dest);
  dest.swap(choice);
}

void preconditiont::compute_resolved(exprt &dest, const exprt &original)
{
  if(dest == original)
    compute_rec(dest.op0());
  else if(dest.id() == "if" || dest.id() == "typecast" ||
          dest.id() == "byte_extract_little_endian" || dest.id() == "byte_extract_big_endian" ||
          dest.id() == "member" || dest.id() == "index")
  {
    for(exprt &op : dest.operands())
      compute_resolved(op, original);
  }
  else
    compute_rec(dest);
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
  else if((id == "dereference" || id == "implicit_dereference") &&
          lhs_identifier == basic_symext::heap_identifier)
  {
    assert(dest.operands().size() == 1);
    compute_rec(dest.op0());
    compute_heap_write(dest);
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
      // objects, on which the substitution can act; the heap alternative
      // stays the same dereference, whose pointer alone is substituted
      const exprt original = dest;
      dereference(target, dest, ns, value_sets);
      compute_resolved(dest, original);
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
