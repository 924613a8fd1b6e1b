/*******************************************************************\
 Gotos of the goto executor: a goto splits the path into the branch
 that jumps and the branch that falls through; one goes on at once, the
 other waits at its instruction until the pc reaches it, where the two
 are merged and every variable whose version differs gets a new one
 defined by a conditional (a phi assignment). Backward jumps are
 counted so that a derived executor can bound loops.
\*******************************************************************/
#include "goto_symex.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <set>

#include <util/expr_util.h>
#include <util/std_expr.h>

bool goto_symext::get_unwind(const symex_targett::sourcet &, unsigned)
{
  return false;
}

void goto_symext::symex_goto(goto_symex_statet &state)
{
  const goto_programt::instructiont &instruction = *state.source.pc;

  // no choices are replaced in a goto condition
  exprt old_guard = instruction.guard;
  replace_dynamic_allocation(state, old_guard);
  dereference(old_guard, state, false);

  exprt new_guard = old_guard;
  state.rename(new_guard, lookup_ns);
  do_simplify(new_guard);

  ssa_target.location(state.guard, state.source);

  // never taken
  if(new_guard.is_false() || state.guard.is_false())
  {
    backward_jump_count[state.source] = 0;
    state.source.pc++;
    return;
  }

  assert(!instruction.targets.empty());

  if(instruction.targets.size() > 1)
    throw "no support for non-deterministic gotos";

  const goto_programt::const_targett goto_target = instruction.targets.front();
  const bool forward = state.source.pc->location_number < goto_target->location_number;

  if(!forward)
  {
    unsigned &count = backward_jump_count[state.source];
    count++;

    if(get_unwind(state.source, count))
    {
      loop_bound_exceeded(state, new_guard);
      backward_jump_count[state.source] = 0;
      state.source.pc++;
      return;
    }

    // straight back to the loop head
    if(new_guard.is_true())
    {
      state.source.pc = goto_target;
      return;
    }
  }

  // forward: the jump waits at the target; backward: the loop exit waits
  const goto_programt::const_targett next = std::next(state.source.pc);
  const goto_programt::const_targett pending_pc = forward ? goto_target : next;
  state.source.pc = forward ? next : goto_target;

  goto_symex_statet::goto_state_listt &pending_states = state.top().goto_state_map[pending_pc];
  pending_states.push_back(goto_symex_statet::goto_statet(state));
  goto_symex_statet::goto_statet &pending = pending_states.back();

  // always taken: only the pending path goes on
  if(new_guard.is_true())
  {
    state.guard.make_false();
    return;
  }

  exprt branch_condition;

  if(new_guard.id() == "symbol" ||
     (new_guard.id() == "not" && new_guard.operands().size() == 1 &&
      new_guard.op0().id() == "symbol"))
    branch_condition = new_guard;
  else
  {
    // a fresh version of the guard symbol names the condition once, so
    // that the two guards do not each carry a copy of it
    branch_condition = symbol_exprt(guard_symbol, bool_typet());

    exprt rhs = new_guard;
    rhs.make_not();

    exprt lhs = branch_condition;
    state.assignment(lhs, rhs, lookup_ns, false);

    ssa_target.assignment(guardt(), lhs, branch_condition, rhs, state.source,
                          symex_targett::HIDDEN);

    branch_condition.make_not();
    state.rename(branch_condition, lookup_ns);
  }

  // the path that jumps carries the condition, the other its negation
  if(forward)
  {
    pending.guard.add(branch_condition);
    branch_condition.make_not();
    state.guard.add(branch_condition);
  }
  else
  {
    state.guard.add(branch_condition);
    branch_condition.make_not();
    pending.guard.add(branch_condition);
  }
}

void goto_symext::loop_bound_exceeded(goto_symex_statet &state, const exprt &guard)
{
  const std::string loop_id = state.source.pc->location.get_string("loop-id");

  const exprt negated_condition = guard.is_true() ? exprt(false_exprt()) : gen_not(guard);

  // the path leaves the loop at the next instruction, nothing cut off
  if(executor_options.get_bool_option("partial-loops"))
    return;

  if(executor_options.get_bool_option("unwinding-assertions"))
    claim(negated_condition, "unwinding assertion loop " + loop_id, state);
  else
  {
    exprt guarded = negated_condition;
    state.guard.guard_expr(guarded);
    ssa_target.assumption(state.guard, guarded, state.source);
  }

  // paths that would have stayed in the loop assign nothing further
  state.guard.add(negated_condition);
}

void goto_symext::merge_gotos(goto_symex_statet &state)
{
  goto_symex_statet::framet &frame = state.top();

  goto_symex_statet::goto_state_mapt::iterator entry = frame.goto_state_map.find(state.source.pc);
  if(entry == frame.goto_state_map.end())
    return;

  for(const goto_symex_statet::goto_statet &pending : entry->second)
  {
    phi_function(pending, state);
    merge_value_sets(pending, state);
    state.guard |= pending.guard;
    state.depth = std::min(state.depth, pending.depth);
  }

  frame.goto_state_map.erase(entry);
}

namespace
{
// level-1 names in the order of their text
struct by_name
{
  bool operator()(const irep_idt &a, const irep_idt &b) const
  {
    return a.as_string() < b.as_string();
  }
};
} // namespace

void goto_symext::phi_function(const goto_symex_statet::goto_statet &goto_state,
                               goto_symex_statet &state)
{
  std::set<irep_idt, by_name> variables;
  for(const auto &entry : goto_state.level2.current_names)
    variables.insert(entry.first);
  for(const auto &entry : state.level2.current_names)
    variables.insert(entry.first);

  for(const irep_idt &l1_identifier : variables)
  {
    if(l1_identifier == guard_symbol ||
       goto_state.level2.current_number(l1_identifier) ==
         state.level2.current_number(l1_identifier))
      continue;

    const irep_idt original_identifier = state.get_original_name(l1_identifier);

    const symbolt *symbol;
    if(lookup_ns.lookup(original_identifier, symbol))
      throw "identifier " + original_identifier.as_string() + " not found";

    typet type = symbol->type;
    state.rename(type, lookup_ns);

    const symbol_exprt pending_value(state.current_name(goto_state.level2, symbol->name), type);
    const symbol_exprt current_value(state.current_name(state.level2, symbol->name), type);

    exprt rhs;

    if(state.guard.is_false())
      rhs = pending_value;
    else if(goto_state.guard.is_false())
      rhs = current_value;
    else
    {
      // the condition of the pending path beyond what both share
      guardt pending_only = goto_state.guard;
      pending_only -= state.guard;

      rhs = if_exprt(pending_only.as_expr(), pending_value, current_value);
      rhs.type() = type;
    }

    const exprt lhs = symbol_expr(*symbol);
    exprt new_lhs = lhs;
    state.assignment(new_lhs, rhs, lookup_ns, false);

    ssa_target.assignment(guardt(), new_lhs, lhs, rhs, state.source, symex_targett::HIDDEN);
  }
}

void goto_symext::merge_value_sets(const goto_symex_statet::goto_statet &goto_state,
                                   goto_symex_statet &state)
{
  if(state.guard.is_false())
    state.value_set = goto_state.value_set;
  else
    state.value_set.make_union(goto_state.value_set.values);
}

void goto_symext::symex_step_goto(goto_symex_statet &state, bool taken)
{
  exprt condition = state.source.pc->guard;
  dereference(condition, state, false);
  state.rename(condition, lookup_ns);

  if(!taken)
    condition.make_not();

  state.guard.guard_expr(condition);
  do_simplify(condition);

  ssa_target.assumption(state.guard, condition, state.source);
}

void goto_symext::rename(goto_symex_statet &state, exprt &expr)
{
  replace_dynamic_allocation(state, expr);
  dereference(expr, state, false);
  state.rename(expr, lookup_ns);
  do_simplify(expr);
}
