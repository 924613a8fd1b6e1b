/*******************************************************************\
 Dereferencing in the goto executor, and the dynamic-memory predicates
 that it decides from the symbolic state.
\*******************************************************************/
#include <cassert>

#include <util/allocated_objects.h>

#include "dynamic_allocation.h"
#include "goto_symex.h"
#include "renaming_ns.h"
#include "symex_dereference_state.h"

// Answers yes for every identifier, so the dereferencer gets no validity information through this
// callback. Validity predicates are decided separately, in replace_dynamic_allocation.
bool symex_dereference_statet::is_valid_object(const irep_idt &)
{
  return true;
}

void symex_dereference_statet::dereference_failure(const std::string &, const std::string &,
                                                   const guardt &)
{
}

// The namespace wraps the executor's one together with the state, so that identifiers already
// renamed can be looked up.
void symex_dereference_statet::get_value_set(const exprt &expr, std::list<exprt> &dest)
{
  const renaming_nst ns(executor.get_ns(), state);
  state.value_set.get_value_set(expr, dest, ns);
}

// Finds the symbol that stands in for the target of a pointer when dereferencing fails. It answers
// false when expr is not a plain symbol or its type names no "#failed_symbol"; symbol is
// meaningful only when the result is true.
bool symex_dereference_statet::has_failed_symbol(const exprt &expr, const symbolt *&symbol)
{
  if(expr.id() != "symbol")
    return false;

  const renaming_nst ns(executor.get_ns(), state);

  // Symbol tables hold original names, so the renaming suffix has to be stripped before the
  // lookup.
  const irep_idt identifier = state.get_original_name(expr.get("identifier"));

  const symbolt *pointer;
  if(ns.lookup(identifier, pointer))
    throw "identifier " + identifier.as_string() + " not found";

  const irep_idt &failed_symbol = pointer->type.get("#failed_symbol");
  if(failed_symbol.empty())
    return false;

  // lookup reports a missing name with true, hence the negation.
  return !ns.lookup(state.get_original_name(failed_symbol), symbol);
}

// Replaces the pointer accesses in expr, in place, by the objects they may refer to on this path.
// The write flag says whether the outermost access is a store target.
void goto_symext::dereference(exprt &expr, goto_symex_statet &state, bool write)
{
  symex_dereference_statet callback(*this, state);
  const renaming_nst ns(lookup_ns, state);
  dereferencet dereferencer(ns, new_symbols, executor_options, callback);

  // the points-to sets are kept over level-1 names
  assert(!state.call_stack.empty());
  state.top().level1.rename(expr);

  // Starts empty, so the dereferencing begins under no extra condition.
  guardt guard;
  dereference_rec(expr, guard, dereferencer, write);
}

// Works from the inside out: in **p the inner *p is resolved first and its result is then
// dereferenced as a pointer.
void goto_symext::dereference_rec(exprt &expr, guardt &guard, dereferencet &dereferencer,
                                  bool write)
{
  const dereferencet::modet mode = write ? dereferencet::WRITE : dereferencet::READ;

  exprt in_bytes;
  if((expr.id() == "member" || expr.id() == "index") &&
     dereferencer.member_in_bytes(expr, in_bytes))
  {
    // The byte-wise form can itself contain dereferences, so the replacement is processed again
    // from the top.
    expr.swap(in_bytes);
    dereference_rec(expr, guard, dereferencer, write);
    return;
  }

  if(expr.id() == "dereference" || expr.id() == "implicit_dereference")
  {
    if(expr.operands().size() != 1)
      throw "dereference takes one operand";

    // the pointer itself is only read
    exprt pointer;
    pointer.swap(expr.op0());
    dereference_rec(pointer, guard, dereferencer, false);

    dereferencer.dereference(pointer, guard, mode);
    expr.swap(pointer);
  }
  else if(expr.id() == "index" && expr.operands().size() == 2 &&
          expr.op0().type().id() == "pointer")
  {
    // p[i] is *(p+i)
    exprt sum("+", expr.op0().type());
    // The base and the index become the operands of the sum, so p[2] is resolved as *(p+2). The
    // swap empties expr, which is then filled with the result.
    sum.operands().swap(expr.operands());
    dereference_rec(sum, guard, dereferencer, false);

    dereferencer.dereference(sum, guard, mode);
    expr.swap(sum);
  }
  else if((expr.id() == "address_of" || expr.id() == "implicit_address_of") &&
          expr.operands().size() == 1 && is_part_of_dereference(expr.op0()))
  {
    // the address of a part of *p is p's value moved by the part's
    // position: nothing is read from the object, which stays *p
    for(exprt *part = &expr.op0();;)
    {
      // Walks from the outermost part down to the dereference, which is_part_of_dereference has
      // shown to be there. For the address of (*p).a[*q], the index *q is resolved first, then the
      // walk passes the member and ends by resolving p alone.
      if(part->id() == "index")
        dereference_rec(part->op1(), guard, dereferencer, false);
      if(part->id() == "dereference" || part->id() == "implicit_dereference")
      {
        dereference_rec(part->op0(), guard, dereferencer, false);
        break;
      }
      part = &part->op0();
    }
  }
  else if(expr.has_operands())
  {
    for(exprt &op : expr.operands())
      dereference_rec(op, guard, dereferencer, write);
  }
}

// Follows members and true array indexing down to their base. It holds for (*p).a[3], but not for
// p[1].a with a pointer p, where the walk stops at the index, nor for a bare *p, which the last
// test excludes.
bool goto_symext::is_part_of_dereference(const exprt &expr)
{
  const exprt *e = &expr;
  while((e->id() == "member" && e->operands().size() == 1) ||
        (e->id() == "index" && e->operands().size() == 2 && e->op0().type().id() != "pointer"))
    e = &e->op0();
  return (e->id() == "dereference" || e->id() == "implicit_dereference") &&
    e->operands().size() == 1 && e != &expr;
}

// Decides whether a program object is alive at this point of the path: static objects are, and
// locals are when in scope here or at a pending call. The false for allocated and "#dynamic"
// objects means "not known here", so replace_dynamic_allocation tests for them before it calls
// this.
bool goto_symext::is_valid_object(const goto_symex_statet &state, const symbolt &symbol) const
{
  // an allocated object's validity is in the allocation array
  if(is_allocated_object(symbol.name))
    return false;

  if(symbol.static_lifetime)
    return true;

  // Must precede the scope tests, as a dynamic object belongs to no scope.
  if(symbol.type.get_bool("#dynamic"))
    return false;

  // in scope at the current instruction
  if(state.source.is_set && state.source.pc->local_variables.count(symbol.name) != 0)
    return true;

  // in scope at one of the calls on the stack
  for(const goto_symex_statet::framet &frame : state.call_stack)
    if(frame.calling_location.is_set &&
       frame.calling_location.pc->local_variables.count(symbol.name) != 0)
      return true;

  return false;
}

// Rewrites the predicates bottom-up, so an operand is already free of them when its parent is
// handled.
void goto_symext::replace_dynamic_allocation(const goto_symex_statet &state, exprt &expr)
{
  if(expr.has_operands())
    for(exprt &op : expr.operands())
      replace_dynamic_allocation(state, op);

  if(expr.id() == "valid_object")
  {
    assert(expr.operands().size() == 1);
    assert(expr.op0().type().id() == "pointer");

    const exprt &pointer = expr.op0();

    // the liveness of a program object is known on the path
    if(pointer.id() == "address_of" || pointer.id() == "implicit_address_of")
    {
      assert(pointer.operands().size() == 1);

      const irep_idt object = get_object(pointer.op0());

      // An empty name means that no single object was found, and the predicate goes to the base
      // class instead.
      if(!object.empty())
      {
        const irep_idt identifier = state.get_original_name(object);

        const symbolt *symbol;
        if(lookup_ns.lookup(identifier, symbol))
          throw "identifier " + identifier.as_string() + " not found";

        if(!symbol->type.get_bool("#dynamic") && !is_allocated_object(symbol->name))
        {
          // The predicate becomes a constant, which replaces the operands that pointer refers to,
          // so nothing after this may use pointer.
          expr.make_bool(is_valid_object(state, *symbol));
          return;
        }
      }
    }

    basic_symext::replace_dynamic_allocation(state, expr);
  }
  else if(expr.id() == "dynamic_size")
    basic_symext::replace_dynamic_allocation(state, expr);
  else if(expr.id() == "object_value")
  {
    // the value of the object pointed to, for the dereferencing that
    // follows
    assert(expr.operands().size() == 1);
    // Only the id changes; the pointer operand stays, and the node now reads as *pointer.
    expr.id("dereference");
  }
}
