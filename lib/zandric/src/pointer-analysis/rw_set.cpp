/*******************************************************************\
 Read/write sets of assignments.
\*******************************************************************/
#include "rw_set.h"

#include <cassert>

#include <util/expr_util.h>
#include <util/std_code.h>

#include "goto_program_dereference.h"

void rw_sett::compute(const codet &code)
{
  if(code.get_statement() != "assign")
    return;
  assert(code.operands().size() == 2);
  assign(code.op0(), code.op1());
}

void rw_sett::assign(const exprt &lhs, const exprt &rhs)
{
  read_write_rec(rhs, true, false, "", guardt());
  read_write_rec(lhs, false, true, "", guardt());
}

// Reads and writes of one object may happen under different conditions.
// The guard of an entry is the condition of its writes: a write replaces
// the guard of a read, a further write is joined to it, and a read does
// not touch the guard of a write.
void rw_sett::record(const irep_idt &object, bool r, bool w, const guardt &guard)
{
  entryt &entry = entry_table[object];
  entry.object = object;

  exprt condition = guard.as_expr(guard.conjuncts.begin());
  if(w && entry.w)
  {
    if(!entry.guard.is_true())
      entry.guard = condition.is_true() ? condition : gen_or(entry.guard, condition);
  }
  else if(w || !entry.w)
    entry.guard = condition;

  entry.r = entry.r || r;
  entry.w = entry.w || w;
}

void rw_sett::read_write_rec(const exprt &expr, bool r, bool w, const std::string &suffix,
                             const guardt &guard, bool dereferenced)
{
  const irep_idt &id = expr.id();

  if(id == "symbol")
  {
    assert(!expr.has_operands());
    const irep_idt &identifier = expr.get("identifier");

    const symbolt *symbol;
    if(!ns.lookup(identifier, symbol))
    {
      // locals are not shared, nor are the allocator's and the library's
      if(!symbol->static_lifetime)
        return;
      if(identifier == "c::__ZANDRIC_alloc" || identifier == "c::__ZANDRIC_alloc_size" ||
         identifier == "c::stdin" || identifier == "c::stdout" || identifier == "c::stderr" ||
         identifier == "c::sys_nerr")
        return;
    }

    record(identifier.as_string() + suffix, r, w, guard);
  }
  else if(id == "member")
  {
    assert(expr.operands().size() == 1);
    read_write_rec(expr.op0(), r, w, "." + expr.get_string("component_name") + suffix, guard,
                   dereferenced);
  }
  else if(id == "index")
  {
    assert(expr.operands().size() == 2);
    read_write_rec(expr.op0(), r, w, "[]" + suffix, guard, dereferenced);
    read(expr.op1(), guard, dereferenced);
  }
  else if(id == "dereference")
  {
    assert(expr.operands().size() == 1);
    read(expr.op0(), guard, dereferenced);

    // The case split of a dereference names the objects the pointer may
    // point to; a heap object stays a dereference of the pointer in it,
    // which is not dereferenced again: the heap is no global symbol.
    if(dereferenced)
      return;

    exprt tmp(expr);
    dereference(target, tmp, ns, value_sets);
    read_write_rec(tmp, r, w, suffix, guard, true);
  }
  else if(id == "address_of" || id == "implicit_address_of")
  {
    assert(expr.operands().size() == 1);
  }
  else if(id == "if")
  {
    assert(expr.operands().size() == 3);
    read(expr.op0(), guard, dereferenced);

    guardt true_guard(guard);
    true_guard.add(expr.op0());
    read_write_rec(expr.op1(), r, w, suffix, true_guard, dereferenced);

    guardt false_guard(guard);
    false_guard.add(gen_not(expr.op0()));
    read_write_rec(expr.op2(), r, w, suffix, false_guard, dereferenced);
  }
  else
  {
    for(const exprt &op : expr.operands())
      read_write_rec(op, r, w, suffix, guard, dereferenced);
  }
}
