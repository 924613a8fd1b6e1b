/*******************************************************************\
 The instruction loop of the goto executor, claims and the runs of
 whole programs.
\*******************************************************************/
#include "goto_symex.h"

#include <cassert>
#include <climits>

#include <util/rename.h>
#include <util/std_expr.h>

// Drives a symbolic state through goto instructions. Both call operators set up a fresh state with
// its pc and outermost frame, then repeat symex_step until the pc reaches the end of the program.
// A step first merges the paths waiting at the pc, then dispatches on the instruction type; under
// a false guard most instructions have no effect, but the pc still moves on. Assertions go through
// claim, which counts them and records those that do not simplify to true.
goto_symext::goto_symext(const namespacet &_ns, contextt &_new_symbols, symex_targett &_target):
    basic_symext(_ns, _new_symbols, _target), claims_total(0), claims_recorded(0),
    guard_symbol("goto_symex::\\guard")
{
  executor_options.set_option("assertions", true);
}

// the leading decimal digits of an option; anything else reads as 0,
// and a value too large for 32 bits as the largest
static unsigned leading_number(const std::string &text)
{
  unsigned long long value = 0;
  for(char c : text)
  {
    if(c < '0' || c > '9')
      break;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Checking after each digit keeps value within 32 bits before the next multiplication, so the
    // 64-bit arithmetic cannot overflow. "12x" gives 12 and "-5" gives 0.
    if(value > UINT_MAX)
      return UINT_MAX;
  }
  return static_cast<unsigned>(value);
}

void goto_symext::symex_step(const goto_functionst &goto_functions, goto_symex_statet &state)
{
  assert(!state.call_stack.empty());

  // Merging must come before the guard is read below, because a path that joins here can make the
  // instruction reachable again.
  merge_gotos(state);

  // beyond the depth bound the path goes on under a false guard
  const unsigned max_depth = leading_number(executor_options.get_option("depth"));
  // A bound of 0 means no bound. With a bound of 3, steps at depths 0 to 3 keep their guard and
  // the step at depth 4 gets the false one.
  if(max_depth != 0 && state.depth > max_depth)
    state.guard.add(false_exprt());
  state.depth++;

  const goto_programt::instructiont &instruction = *state.source.pc;

  switch(instruction.type)
  {
  case GOTO: symex_goto(state); break;

  case ASSUME:
    if(!state.guard.is_false())
    {
      exprt condition = instruction.guard;
      replace_dynamic_allocation(state, condition);
      replace_nondet_and_prob(condition);
      dereference(condition, state, false);
      // Renaming comes after dereferencing, which leaves the expression at level 1; only now do
      // the symbols get their current SSA names or constants.
      state.rename(condition, lookup_ns);
      do_simplify(condition);

      if(!condition.is_true())
      {
        exprt guarded = condition;
        state.guard.guard_expr(guarded);
        // The step is recorded before the condition joins the guard. In the other order the
        // condition would be assumed under itself, which constrains nothing.
        ssa_target.assumption(state.guard, guarded, state.source);
        state.guard.add(condition);
      }
    }
    state.source.pc++;
    break;

  case ASSERT:
    // Switching "assertions" off drops only the user-provided ones; generated checks are still
    // claimed.
    if(!state.guard.is_false() &&
       (executor_options.get_bool_option("assertions") ||
        !instruction.location.get_bool("user-provided")))
    {
      std::string msg = instruction.location.get_comment().as_string();
      if(msg.empty())
        msg = "assertion";

      exprt condition = instruction.guard;
      replace_dynamic_allocation(state, condition);
      replace_nondet_and_prob(condition);
      dereference(condition, state, false);
      claim(condition, msg, state);
    }
    state.source.pc++;
    break;

  case OTHER:
    if(!state.guard.is_false())
      symex_other(goto_functions, state);
    state.source.pc++;
    break;

  case SYNC: throw "SYNC not yet implemented";

  case START_THREAD: throw "START_THREAD not yet implemented";

  case END_THREAD:
  {
    // the rest of the path is infeasible
    state.guard.add(false_exprt());
    const exprt condition = state.guard.as_expr();
    ssa_target.assumption(state.guard, condition, state.source);
    state.source.pc++;
    break;
  }

  case LOCATION:
    ssa_target.location(state.guard, state.source);
    state.source.pc++;
    break;

  case END_FUNCTION:
    // back to the call, then past it
    symex_end_of_function(state);
    state.source.pc++;
    break;

  case SKIP:
  case ATOMIC_BEGIN:
  case ATOMIC_END: state.source.pc++; break;

  case RETURN:
    if(!state.guard.is_false())
      symex_return(state);
    state.source.pc++;
    break;

  case ASSIGN:
    if(!state.guard.is_false())
    {
      // The work is done on a copy, as the instruction belongs to the program and may be executed
      // again, in a loop for instance.
      codet code = instruction.code;
      replace_dynamic_allocation(state, code);
      replace_nondet_and_prob(code);
      assert(code.operands().size() == 2);
      dereference(code.op0(), state, true);
      dereference(code.op1(), state, false);
      // The qualified name calls the basic version directly, bypassing any override in a derived
      // class.
      basic_symext::symex_assign(state, code);
    }
    state.source.pc++;
    break;

  case FUNCTION_CALL:
    if(state.guard.is_false())
      state.source.pc++;
    else
    {
      assert(instruction.code.get_statement() == "function_call");
      codet code = instruction.code;
      replace_dynamic_allocation(state, code);
      replace_nondet_and_prob(code);

      code_function_callt &call = to_code_function_call(code);
      if(call.lhs().is_not_nil())
        dereference(call.lhs(), state, true);
      dereference(call.function(), state, false);
      for(exprt &argument : call.arguments())
        dereference(argument, state, false);

      // The pc is not advanced here, unlike in the branch above: symex_function_call has to set
      // it, since the next instruction may lie in the called body.
      symex_function_call(goto_functions, state, call);
    }
    break;

  case NO_INSTRUCTION_TYPE:
  default: assert(false);
  }
}

void goto_symext::claim(const exprt &condition, const std::string &msg, goto_symex_statet &state)
{
  // Counted before any simplification, so claims_total includes conditions that turn out true and
  // are never recorded.
  claims_total++;

  exprt expr = condition;
  state.rename(expr, lookup_ns);

  if(!expr.is_false())
    do_simplify(expr);

  // The test looks at the bare condition, before the guard is put in front of it. With
  // "all-assertions" even a true condition is recorded.
  if(expr.is_true() && !executor_options.get_bool_option("all-assertions"))
    return;

  state.guard.guard_expr(expr);

  claims_recorded++;
  ssa_target.assertion(state.guard, expr, msg, state.source);
}

void goto_symext::operator()(const goto_functionst &goto_functions)
{
  goto_functionst::function_mapt::const_iterator it = goto_functions.function_map.find("main");

  if(it == goto_functions.function_map.end())
    throw "main symbol not found; please set an entry point";

  const goto_programt &body = it->second.body;

  goto_symex_statet state;
  state.initialize(goto_functions);

  while(state.source.pc != body.instructions.end())
    symex_step(goto_functions, state);
}

void goto_symext::operator()(const goto_functionst &goto_functions,
                             const goto_programt &goto_program)
{
  // Without an instruction there is no last one for the frame set up below to point to.
  if(goto_program.instructions.empty())
    return;

  goto_symex_statet state;
  state.source.pc = goto_program.instructions.begin();
  state.source.is_set = true;

  assert(!state.call_stack.empty());
  const goto_programt::const_targett last = --goto_program.instructions.end();
  state.top().end_of_function = last;
  // The outermost frame has no caller, so its calling location is the last instruction itself.
  // END_FUNCTION goes back to that location and then one past it, which is the end that stops the
  // loop below.
  state.top().calling_location = symex_targett::sourcet(last);

  while(state.source.pc != goto_program.instructions.end())
    symex_step(goto_functions, state);
}

bool goto_symext::new_name(symbolt &symbol)
{
  // The name is made unique against lookup_ns, while the symbol is added to new_symbols; the
  // result of add reports a clash in that table.
  get_new_name(symbol, lookup_ns);
  return new_symbols.add(symbol);
}
