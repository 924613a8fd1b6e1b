/*******************************************************************\
 Weakest preconditions.
\*******************************************************************/
#include "precondition.h"

#include <cassert>
#include <string>

#include <pointer-analysis/goto_program_dereference.h>
#include <pointer-analysis/dereference.h>
#include <pointer-analysis/dereference_offset.h>
#include <pointer-analysis/distinct_objects.h>
#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/find_symbols.h>
#include <util/pointer_offset_size.h>
#include <util/rewrite_preorder.h>
#include <util/std_types.h>

#include "basic_symex.h"

preconditiont::preconditiont(const namespacet &_ns, value_setst &_value_sets,
                             goto_programt::const_targett _target,
                             const symex_target_equationt::SSA_stept &_SSA_step,
                             const goto_symex_statet &_state, std::vector<exprt> *_facts):
    ns(_ns),
    value_sets(_value_sets), target(_target), SSA_step(_SSA_step), state(_state), facts(_facts)
{
  // steps other than assignments have a nil lhs, whose empty identifier
  // names no program variable
  lhs_identifier = state.get_original_name(SSA_step.lhs.get("identifier"));
}

namespace
{

// e is the address of (a part of) the object, type casts aside; a part of
// the dereference of such an address (&(*(T *)&o).m) lies in it too
bool is_address_in(const exprt &e, const irep_idt &object)
{
  const exprt *a = &e;
  while(a->id() == "typecast" && a->operands().size() == 1)
    a = &a->op0();
  if(a->id() != "address_of" || a->operands().size() != 1)
    return false;
  const exprt &root = dereferencet::get_symbol(a->op0());
  if((root.id() == "dereference" || root.id() == "implicit_dereference") &&
     root.operands().size() == 1)
    return is_address_in(root.op0(), object);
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
  // the mark of the new object stays on the address's type where the
  // object's own type was expanded (a struct)
  if(root.id() != "symbol" ||
     (!root.type().get_bool("#dynamic") && !a->type().subtype().get_bool("#dynamic")))
    return irep_idt();
  return root.get("identifier");
}

// Before the allocation no pointer points into the object it creates:
// a comparison of its address with a pointer that does not name it is
// decided.
void fold_new_object(exprt &dest, const irep_idt &object)
{
  visit_postorder(dest,
                  [&object](exprt &e)
                  {
                    const irep_idt &id = e.id();
                    if((id != "=" && id != "notequal" && id != "same-object") ||
                       e.operands().size() != 2 || e.op0().type().id() != "pointer")
                      return;

                    const bool first = is_address_in(e.op0(), object);
                    if(first == is_address_in(e.op1(), object))
                      return;

                    find_symbols_sett symbols;
                    find_symbols(first ? e.op1() : e.op0(), symbols);
                    if(symbols.count(object) != 0)
                      return;

                    if(id == "notequal")
                      e.make_true();
                    else
                      e.make_false();
                  });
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

void precondition(const namespacet &ns, value_setst &value_sets,
                  goto_programt::const_targett target, const symex_target_equationt &equation,
                  const goto_symex_statet &state, exprt &dest, std::vector<exprt> &facts)
{
  // the facts found so far hold before the step after the current one:
  // the earlier steps move them back as they move dest
  std::vector<exprt> found;
  for(symex_target_equationt::SSA_stepst::const_reverse_iterator it = equation.SSA_steps.rbegin();
      it != equation.SSA_steps.rend(); ++it)
  {
    std::vector<exprt> before;
    for(exprt &fact : found)
    {
      preconditiont(ns, value_sets, target, *it, state, &before).compute(fact);
      before.push_back(fact);
    }
    if(!dest.is_false())
      preconditiont(ns, value_sets, target, *it, state, &before).compute(dest);
    found.swap(before);
  }
  for(exprt &fact : found)
    if(!fact.is_true())
      facts.push_back(fact);
}

namespace
{
// the dereference under a chain of member and index selections, or null
const exprt *cell_dereference(const exprt &e)
{
  const exprt *c = &e;
  while((c->id() == "member" || c->id() == "index") && c->has_operands())
    c = &c->op0();
  if((c->id() == "dereference" || c->id() == "implicit_dereference") && c->operands().size() == 1)
    return c;
  return nullptr;
}

exprt arithmetic(const char *id, const exprt &a, const exprt &b)
{
  exprt e(id, a.type());
  e.copy_to_operands(a, b);
  return e;
}

exprt choice(const exprt &condition, const exprt &value, exprt &otherwise)
{
  exprt result("if", otherwise.type());
  result.copy_to_operands(condition, value);
  result.move_to_operands(otherwise);
  return result;
}
} // namespace

namespace
{
const exprt &anywhere = anywhere_root();
} // namespace

std::set<exprt> preconditiont::heap_roots(const exprt &pointer)
{
  std::set<exprt> roots = pointed_roots(value_sets, target, pointer);
  // only a pointer that may point into the heap reads a cell written
  for(const exprt &root : roots)
    if(root.id() == "unknown" || root.id() == "dynamic_object")
      return roots;
  return std::set<exprt>();
}

bool preconditiont::heap_write(const std::set<exprt> &read_roots, const exprt &read, exprt &pointer,
                               exprt &value)
{
  const exprt &write = SSA_step.rhs;
  if(write.id() != basic_symext::heap_write_id || write.operands().size() != 2 ||
     read_roots.empty())
    return false;

  pointer = write.op0();
  value = write.op1();
  state.get_original_name(pointer);
  state.get_original_name(value);

  // the write reaches the cell only where the pointers may name one object
  const std::set<exprt> write_roots = pointed_roots(value_sets, target, pointer);
  if(read_roots.count(anywhere) != 0 || write_roots.count(anywhere) != 0)
    return true;
  for(const exprt &root : write_roots)
    if(read_roots.count(root) != 0)
      return true;

  // which holds before the step, where read is over its state too
  if(facts != nullptr)
    facts->push_back(gen_not(relation("same-object", read, pointer)));
  return false;
}

void preconditiont::compute_heap_write(exprt &dest, const std::set<exprt> &read_roots)
{
  exprt pointer, value;
  if(!heap_write(read_roots, dest.op0(), pointer, value))
    return;

  if(base_type_eq(dest.type(), value.type(), ns))
  {
    // the cell that dest reads is the one written when the pointers agree
    if(pointer.type() != dest.op0().type())
      pointer.make_typecast(dest.op0().type());
    dest = choice(relation("=", dest.op0(), pointer), value, dest);
    return;
  }

  // A write of another type changes the bytes of dest that it covers:
  // one that lies inside dest updates them, one that holds all of dest
  // gives the bytes of dest from the value written. (A write that covers
  // part of dest and reaches beyond it is not followed.)
  const mp_integer read_size = pointer_offset_size(dest.type(), ns);
  const mp_integer write_size = pointer_offset_size(value.type(), ns);
  if(read_size <= 0 || write_size <= 0)
    return;

  const exprt offset = arithmetic("-", pointer_offset(pointer), pointer_offset(dest.op0()));
  const exprt zero = gen_zero(offset.type());
  exprt where = relation(
    "and", relation("same-object", pointer, dest.op0()),
    write_size < read_size
      ? relation("and", relation(">=", offset, zero),
                 relation("<=", offset, from_integer(read_size - write_size, offset.type())))
      : relation("and", relation("<=", offset, zero),
                 relation(">=", offset, from_integer(read_size - write_size, offset.type()))));

  const irep_idt extract_id = dereferencet::byte_extract_id();
  exprt bytes;
  if(write_size < read_size)
  {
    bytes = exprt(extract_id == "byte_extract_little_endian" ? "byte_update_little_endian"
                                                             : "byte_update_big_endian",
                  dest.type());
    bytes.copy_to_operands(dest, offset, value);
  }
  else
  {
    bytes = exprt(extract_id, dest.type());
    exprt negated("unary-", offset.type());
    negated.copy_to_operands(offset);
    bytes.copy_to_operands(value, negated);
  }
  dest = choice(where, bytes, dest);
}

void preconditiont::compute_heap_cell(exprt &dest)
{
  const std::set<exprt> read_roots = heap_roots(cell_dereference(dest)->op0());

  // the pointer and the indexes of the selection, the write aside
  for(exprt *part = &dest; part != nullptr;)
  {
    if(part->id() == "index")
      compute_rec(part->op1());
    if(part->id() == "dereference" || part->id() == "implicit_dereference")
    {
      compute_rec(part->op0());
      part = nullptr;
    }
    else
      part = &part->op0();
  }

  exprt pointer, value;
  if(!heap_write(read_roots, cell_dereference(dest)->op0(), pointer, value))
    return;

  // the selected cell is the one written when its address is the pointer
  exprt address("address_of", pointer_typet(dest.type()));
  address.copy_to_operands(dest);
  if(pointer.type() != address.type())
    pointer.make_typecast(address.type());
  dest = choice(relation("=", address, pointer), value, dest);
}

void preconditiont::compute_rec(exprt &dest)
{
  workt work;
  work.parts.emplace_back(&dest, nullptr);
  while(!work.parts.empty())
  {
    const auto [part, original] = work.parts.back();
    work.parts.pop_back();
    if(original == nullptr)
      compute_node(*part, work);
    else
      compute_resolved(*part, *original, work);
  }
}

void preconditiont::push_operands(exprt &dest, const exprt *original, workt &work)
{
  if(!dest.has_operands())
    return;
  exprt::operandst &ops = dest.operands();
  for(std::size_t i = ops.size(); i > 0; i--)
    work.parts.emplace_back(&ops[i - 1], original);
}

void preconditiont::compute_resolved(exprt &dest, const exprt &original, workt &work)
{
  if(dest == original)
    work.parts.emplace_back(&dest.op0(), nullptr);
  else if(dest.id() == "if" || dest.id() == "typecast" ||
          dest.id() == "byte_extract_little_endian" || dest.id() == "byte_extract_big_endian" ||
          dest.id() == "member" || dest.id() == "index")
    push_operands(dest, &original, work);
  else
    work.parts.emplace_back(&dest, nullptr);
}

void preconditiont::compute_address_of(exprt &dest, workt &work)
{
  // the indexes and the pointer below the selections, innermost first
  std::vector<exprt *> parts;
  for(exprt *part = &dest; part != nullptr;)
  {
    const irep_idt &id = part->id();
    if(id == "index")
    {
      assert(part->operands().size() == 2);
      parts.push_back(&part->op1());
      part = &part->op0();
    }
    else if(id == "member")
    {
      assert(part->operands().size() == 1);
      part = &part->op0();
    }
    else if(id == "dereference" || id == "implicit_dereference")
    {
      assert(part->operands().size() == 1);
      parts.push_back(&part->op0());
      part = nullptr;
    }
    else
    {
      // the address of a variable does not depend on its value
      part = nullptr;
    }
  }

  for(exprt *part : parts)
    work.parts.emplace_back(part, nullptr);
}

void preconditiont::compute_node(exprt &dest, workt &work)
{
  const irep_idt &id = dest.id();

  if(id == "address_of" || id == "reference_to" || id == "implicit_address_of")
  {
    assert(dest.operands().size() == 1);
    compute_address_of(dest.op0(), work);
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
    // only a pointer that may point into the heap (where it points after
    // the step) reads a cell written
    const std::set<exprt> read_roots = heap_roots(dest.op0());
    compute_rec(dest.op0());
    compute_heap_write(dest, read_roots);
  }
  else if((id == "member" || id == "index") && lhs_identifier == basic_symext::heap_identifier &&
          cell_dereference(dest) != nullptr && SSA_step.rhs.operands().size() == 2 &&
          base_type_eq(dest.type(), SSA_step.rhs.op1().type(), ns))
  {
    // a part of a heap object of the written type is a cell of its own
    compute_heap_cell(dest);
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
      work.originals.push_back(dest);
      dereference(target, dest, ns, value_sets);
      compute_resolved(dest, work.originals.back(), work);
    }
    else
      work.parts.emplace_back(&dest.op0(), nullptr);
  }
  else
    push_operands(dest, nullptr, work);
}
