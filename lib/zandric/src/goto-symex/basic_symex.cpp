/*******************************************************************\
 Symbolic execution of statements: dispatch, assignment by shape of
 the left-hand side, and choice symbols.
\*******************************************************************/
#include "basic_symex.h"

#include <cassert>
#include <iostream>

#include <util/base_type.h>
#include <util/i2string.h>
#include <util/rewrite_preorder.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

#include "dynamic_allocation.h"

// The counters are static, so numbering continues across instances and the generated names do not
// repeat from one run to the next. The constructor notes where the first two stood when the
// instance was made.
unsigned basic_symext::prob_count = 0;
unsigned basic_symext::nondet_count = 0;
unsigned basic_symext::dynamic_counter = 0;

basic_symext::basic_symext(const namespacet &_ns, contextt &_new_symbols, symex_targett &_target):
    propagate_constants(true), new_symbols(_new_symbols), lookup_ns(_ns), ssa_target(_target),
    prob_count_at_start(prob_count), nondet_count_at_start(nondet_count)
{
  executor_options.set_option("simplify", true);
}

// Types are resolved through the namespace before simplification, so the simplifier sees their
// definitions. The option is looked up on each call, so changing it takes effect at once.
void basic_symext::do_simplify(exprt &expr)
{
  if(executor_options.get_bool_option("simplify"))
  {
    base_type(expr, lookup_ns);
    simplify(expr, lookup_ns);
  }
}

// The leading :: is needed to reach the free function; without it the name would resolve to this
// member.
void basic_symext::replace_dynamic_allocation(const goto_symex_statet &, exprt &expr)
{
  ::replace_dynamic_allocation(lookup_ns, expr);
}

// The number is used and then advanced: with the counter at 4 the symbol is symex::nondet4 and the
// next one symex::nondet5. Two calls therefore never share a value by accident.
exprt basic_symext::new_nondet_symbol(const typet &type, const locationt &location)
{
  exprt symbol("nondet_symbol", type);
  symbol.set("identifier", "symex::nondet" + i2string(nondet_count++));
  if(location.is_not_nil())
    symbol.location() = location;
  return symbol;
}

void basic_symext::symex(goto_symex_statet &state, const codet &code)
{
  const irep_idt &statement = code.get_statement();

  if(statement == "block")
    symex_block(state, code);
  else if(statement == "assign")
    symex_assign(state, code);
  else if(statement == "decl")
  {
    if(code.operands().size() != 1)
      throw "decl expected to have one operand";

    // a declared variable starts with an unknown value
    const exprt &lhs = code.op0();
    // The symbol is built directly instead of through a nondet side effect, so the declaration can
    // skip symex_assign. The empty guard means no condition comes from the left-hand side; the
    // state's own guard is still applied when the step is recorded.
    exprt rhs = new_nondet_symbol(lhs.type(), code.location());
    guardt guard;
    symex_assign_rec(state, lhs, rhs, guard);
  }
  else if(statement == "expression")
  {
  }
  else if(statement == "cpp_delete" || statement == "cpp_delete[]")
    symex_cpp_delete(state, code);
  else if(statement == "cost" || statement == "free" || statement == "nondet")
  {
  }
  else if(statement == "printf")
    symex_printf(state, static_cast<const exprt &>(get_nil_irep()), code);
  else
  {
    std::cerr << code.pretty(0) << std::endl;
    throw "unexpected statement: " + statement.as_string();
  }
}

void basic_symext::symex_block(goto_symex_statet &state, const codet &code)
{
  // The statements share one state, so a later one sees the values assigned by the earlier ones.
  for(const exprt &op : code.operands())
  {
    assert(op.id() == "code");
    symex(state, to_code(op));
  }
}

void basic_symext::symex_assign(goto_symex_statet &state, const codet &code)
{
  if(code.operands().size() != 2)
    throw "assignment expects two operands";

  // Working copies, because the replacements below rewrite expressions in place and code is const.
  exprt lhs = code.op0();
  exprt rhs = code.op1();

  replace_dynamic_allocation(state, lhs);
  replace_dynamic_allocation(state, rhs);

  // This must come before the side effect test: x := nondet turns into an assignment from a plain
  // symbol here, whereas a nondet left in place would be rejected below as unexpected.
  replace_nondet_and_prob(lhs);
  replace_nondet_and_prob(rhs);

  if(rhs.id() == "sideeffect")
  {
    const irep_idt &statement = rhs.get("statement");

    if(statement == "function_call")
    {
      assert(!rhs.operands().empty());

      if(rhs.op0().id() != "symbol")
        throw "symex_assign: expected symbol as function";

      // calls are instructions of their own
      throw "symex_assign: unexpected function call: " + rhs.op0().get_string("identifier");
    }
    else if(statement == "cpp_new" || statement == "cpp_new[]")
      symex_cpp_new(state, lhs, rhs);
    else if(statement == "malloc")
      symex_malloc(state, lhs, rhs);
    else if(statement == "printf")
      symex_printf(state, lhs, rhs);
    else
      throw "symex_assign: unexpected sideeffect: " + statement.as_string();
  }
  else
  {
    guardt guard;
    symex_assign_rec(state, lhs, rhs, guard);
  }
}

// Peels the left-hand side one layer per call and wraps the value to match, until a symbol or a
// dereference is reached. For a[i].f := e the member step gives a[i] := a[i] WITH [.f := e], and
// the index step then gives a := a WITH [i := a[i] WITH [.f := e]]. The value is moved along the
// way, so callers must not rely on rhs afterwards.
void basic_symext::symex_assign_rec(goto_symex_statet &state, const exprt &lhs, exprt &rhs,
                                    guardt &guard)
{
  const irep_idt &id = lhs.id();

  if(id == "symbol")
    symex_assign_symbol(state, lhs, rhs, guard);
  else if(id == "index")
    symex_assign_array(state, lhs, rhs, guard);
  else if(id == "member")
    symex_assign_member(state, lhs, rhs, guard);
  else if(id == "if")
    symex_assign_if(state, lhs, rhs, guard);
  else if(id == "typecast")
    symex_assign_typecast(state, lhs, rhs, guard);
  else if(id == "byte_extract_little_endian" || id == "byte_extract_big_endian")
    symex_assign_byte_extract(state, lhs, rhs, guard);
  else if((id == "dereference" || id == "implicit_dereference") && lhs.operands().size() == 1)
    symex_assign_heap(state, lhs, rhs, guard);
  else if(id == "string-constant" || id == "NULL-object" || id == "zero_string")
  {
    // nothing to assign to
  }
  else
    throw "assignment to " + id.as_string() + " not handled";
}

// under conditions of the left-hand side, the old value stays where they
// do not hold
static void keep_old_value_elsewhere(const exprt &lhs, exprt &rhs, const guardt &guard)
{
  // No conjuncts means that no conditional was passed on the way down, so the value can stand as
  // it is. Otherwise, for (c ? a : b) := 5, a receives (c ? 5 : a) and b receives (!c ? 5 : b).
  if(guard.conjuncts.empty())
    return;
  exprt choice("if", rhs.type());
  choice.operands().resize(3);
  choice.op0() = guard.as_expr();
  choice.op1().swap(rhs);
  choice.op2() = lhs;
  rhs.swap(choice);
}

// the state's guard and the conditions of the left-hand side
static guardt step_guard(const goto_symex_statet &state, const guardt &guard)
{
  // Works on a copy, so the conditions of the left-hand side do not leak into the state's guard.
  guardt result = state.guard;
  for(const exprt &condition : guard.conjuncts)
    result.add(condition);
  return result;
}

const char *const basic_symext::heap_identifier = "symex::heap";
const char *const basic_symext::heap_write_id = "heap_write";

// Records a write through a pointer as a heap_write of address and value, assigned to one fixed
// heap symbol. Address and value are renamed together, so both refer to the state before the
// write. The state's assignment is not called, so the heap symbol keeps the same name in every
// such step.
void basic_symext::symex_assign_heap(goto_symex_statet &state, const exprt &lhs, exprt &rhs,
                                     guardt &guard)
{
  keep_old_value_elsewhere(lhs, rhs, guard);

  exprt write(heap_write_id, typet("empty"));
  write.copy_to_operands(lhs.op0());
  write.move_to_operands(rhs);
  state.rename(write, lookup_ns);
  do_simplify(write);

  const symbol_exprt heap(heap_identifier, typet("empty"));

  ssa_target.assignment(step_guard(state, guard), heap, heap, write, state.source,
                        symex_targett::STATE);
}

void basic_symext::symex_assign_symbol(goto_symex_statet &state, const exprt &lhs, exprt &rhs,
                                       guardt &guard)
{
  keep_old_value_elsewhere(lhs, rhs, guard);

  // The name without renaming is taken from a copy and handed to the target next to the renamed
  // one.
  exprt original_lhs = lhs;
  state.get_original_name(original_lhs);

  // The value must be renamed before the state records the assignment: in x := x + 1 the
  // right-hand x has to mean the value before this step, not the one being defined.
  state.rename(rhs, lookup_ns);
  do_simplify(rhs);

  exprt new_lhs = lhs;
  state.assignment(new_lhs, rhs, lookup_ns, propagate_constants);

  ssa_target.assignment(step_guard(state, guard), new_lhs, original_lhs, rhs, state.source,
                        symex_targett::STATE);
}

// the object with one part replaced by the value, which is moved in
static exprt update(const irep_idt &id, const typet &type, const exprt &object, const exprt &where,
                    exprt &value)
{
  exprt result(id, type);
  result.operands().resize(3);
  result.op0() = object;
  result.op1() = where;
  // Swapping avoids copying a possibly large value, but leaves the caller's expression empty.
  result.op2().swap(value);
  return result;
}

void basic_symext::symex_assign_array(goto_symex_statet &state, const exprt &lhs, exprt &rhs,
                                      guardt &guard)
{
  // a[i] := e becomes a := a WITH [i := e]
  if(lhs.operands().size() != 2)
    throw "index must have two operands";

  const exprt &array = lhs.op0();
  const exprt &index = lhs.op1();

  // The type may be a named one, so it is resolved before the test for an array.
  const typet &type = lookup_ns.follow(array.type());
  if(type.id() != "array")
    throw "index must take array type operand";

  // The array appears both as the old value inside the update and as the next target, so the
  // elements other than index keep their contents.
  exprt new_rhs = update("with", type, array, index, rhs);
  symex_assign_rec(state, array, new_rhs, guard);
}

void basic_symext::symex_assign_member(goto_symex_statet &state, const exprt &lhs, exprt &rhs,
                                       guardt &guard)
{
  // s.c := e becomes s := s WITH [.c := e]
  if(lhs.operands().size() != 1)
    throw "member must have one operand";

  exprt object = lhs.op0();
  typet type = lookup_ns.follow(object.type());

  if(type.id() != "struct" && type.id() != "union")
    throw "member must take struct/union type operand but got " + type.pretty(0);

  const irep_idt component_name = lhs.get("component_name");

  // the member of a cast object is the member of the object
  if(object.id() == "typecast")
  {
    assert(object.operands().size() == 1);

    // A cast NULL-object keeps its cast; the recursion then goes through the typecast case and
    // ends where there is nothing to assign.
    if(object.op0().id() != "NULL-object")
    {
      // The operand lives inside object, so it is moved out through a temporary before object is
      // overwritten.
      exprt tmp;
      tmp.swap(object.op0());
      object.swap(tmp);
      // The update below must carry the type of the uncast object, since that is now the one
      // assigned.
      type = lookup_ns.follow(object.type());
      assert(type.id() == "struct" || type.id() == "union");
    }
  }

  exprt designator("member_name");
  designator.set("component_name", component_name);

  exprt new_rhs = update("with", type, object, designator, rhs);
  symex_assign_rec(state, object, new_rhs, guard);
}

void basic_symext::symex_assign_if(goto_symex_statet &state, const exprt &lhs, exprt &rhs,
                                   guardt &guard)
{
  // (c ? a : b) := e is a := e under c and b := e under !c
  if(lhs.operands().size() != 3)
    throw "if must have three operands";

  // Remembering the size lets each branch take back exactly what it added. For (c ? (d ? x : y) :
  // z), y is assigned under c and !d, and z under !c alone.
  const std::size_t old_size = guard.conjuncts.size();
  // The first branch consumes rhs, so the second needs a copy of its own.
  exprt rhs_copy(rhs);

  guard.add(lhs.op0());
  symex_assign_rec(state, lhs.op1(), rhs, guard);
  guard.conjuncts.resize(old_size);

  exprt not_condition(lhs.op0());
  not_condition.make_not();
  guard.add(not_condition);
  symex_assign_rec(state, lhs.op2(), rhs_copy, guard);
  guard.conjuncts.resize(old_size);
}

void basic_symext::symex_assign_typecast(goto_symex_statet &state, const exprt &lhs, exprt &rhs,
                                         guardt &guard)
{
  // (T)x := e becomes x := (type of x)e
  assert(lhs.operands().size() == 1);

  const exprt &object = lhs.op0();
  // The cast goes onto the value, so that its type agrees with the object that is finally
  // assigned.
  rhs.make_typecast(object.type());

  symex_assign_rec(state, object, rhs, guard);
}

void basic_symext::symex_assign_byte_extract(goto_symex_statet &state, const exprt &lhs, exprt &rhs,
                                             guardt &guard)
{
  // byte_extract(o, k) := e becomes o := byte_update(o, k, e)
  if(lhs.operands().size() != 2)
    throw "byte_extract must have two operands";

  // The update must use the byte order of the extract, or the value would land in different bytes
  // from those the left-hand side names.
  const irep_idt update_id = lhs.id() == "byte_extract_little_endian" ? "byte_update_little_endian"
                                                                      : "byte_update_big_endian";

  const exprt &object = lhs.op0();

  // The result has the type of the whole object, as the bytes outside the extracted part are kept
  // from it.
  exprt new_rhs = update(update_id, object.type(), object, lhs.op1(), rhs);
  symex_assign_rec(state, object, new_rhs, guard);
}

// Assigns straight to lhs without taking its shape apart. Unlike symex_assign_symbol, it neither
// renames nor simplifies the value, and records the step under the state's guard alone.
void basic_symext::assignment(goto_symex_statet &state, const exprt &lhs, exprt &rhs)
{
  exprt original_lhs = lhs;
  state.get_original_name(original_lhs);

  replace_dynamic_allocation(state, rhs);
  replace_nondet_and_prob(rhs);

  exprt new_lhs = lhs;
  state.assignment(new_lhs, rhs, lookup_ns, propagate_constants);

  ssa_target.assignment(state.guard, new_lhs, original_lhs, rhs, state.source,
                        symex_targett::STATE);
}

void basic_symext::replace_nondet_and_prob(exprt &expr)
{
  rewrite_preorder(expr,
                   [this](exprt &e)
                   {
                     if(e.id() != "sideeffect")
                       return rewrite_stept::DESCEND;

                     const irep_idt &statement = e.get("statement");
                     // A reference into e, so it has to be read before e is swapped with the new
                     // symbol.
                     const locationt &location = static_cast<const exprt &>(e).location();

                     if(statement == "nondet")
                     {
                       exprt symbol = new_nondet_symbol(e.type(), location);
                       e.swap(symbol);
                       return rewrite_stept::REWRITTEN;
                     }

                     if(statement == "prob")
                     {
                       // the probability is read from the instruction by the abstraction
                       exprt symbol("prob_symbol", e.type());
                       symbol.set("identifier", "symex::prob" + i2string(prob_count++));
                       if(location.is_not_nil())
                         symbol.location() = location;
                       e.swap(symbol);
                       return rewrite_stept::REWRITTEN;
                     }

                     // Other side effects stay, but their operands are searched, so a nondet
                     // inside the size of a malloc is still replaced.
                     return rewrite_stept::DESCEND;
                   });
}

void basic_symex(const codet &code, const namespacet &ns, symex_targett &target,
                 goto_symex_statet &state)
{
  // Lives for this call only, so symbols added to it are gone on return, while state keeps its
  // values for the caller's next statement.
  contextt new_symbols;
  basic_symext symex(ns, new_symbols, target);
  symex.symex(state, code);
}

void basic_symex(const codet &code, const namespacet &ns, symex_targett &target)
{
  // Starts from a fresh state, so values assigned by an earlier call are not seen; use the
  // overload above to run several statements in sequence.
  goto_symex_statet state;
  basic_symex(code, ns, target, state);
}
