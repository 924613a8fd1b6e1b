/*******************************************************************\
 Function calls and returns of the goto executor: the built-in calls,
 new frames with the level-1 renaming of the callee's locals, the
 parameters, the returned value and the popping of frames. A return in
 the middle of a body does not jump: its path waits at the function's
 end, where it is merged like any other join.
\*******************************************************************/
#include "goto_symex.h"

#include <cassert>
#include <set>

#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/std_expr.h>

static bool has_prefix(const std::string &s, const std::string &prefix)
{
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Never asks to stop, so this version sets no bound on recursion and symex_function_call_code goes
// on into the callee each time.
bool goto_symext::get_unwind_recursion(const irep_idt &, unsigned)
{
  return false;
}

void goto_symext::no_body(const irep_idt &)
{
}

// Accepts only calls to a named function; a call through any other expression throws, so function
// pointers must have been resolved before.
void goto_symext::symex_function_call(const goto_functionst &goto_functions,
                                      goto_symex_statet &state, const code_function_callt &call)
{
  const exprt &function = call.function();

  if(function.id() != "symbol")
    throw "unexpected function for symex_function_call: " + function.id_string();

  symex_function_call_symbol(goto_functions, state, call);
}

void goto_symext::symex_function_call_symbol(const goto_functionst &goto_functions,
                                             goto_symex_statet &state,
                                             const code_function_callt &call)
{
  ssa_target.location(state.guard, state.source);

  assert(call.function().id() == "symbol");
  const std::string &identifier = call.function().get_string("identifier");

  // the trace call is also an ordinary call
  if(identifier == "c::WEXA_trace")
    symex_trace(state, call);

  // These calls are consumed on the spot and have to step past the call themselves. The ordinary
  // path does its own stepping, by entering the body or by advancing the counter.
  if(has_prefix(identifier, "c::__ZANDRIC_fkt_"))
  {
    symex_fkt(state, call);
    state.source.pc++;
  }
  else if(has_prefix(identifier, "c::__ZANDRIC_macro_"))
  {
    symex_macro(state, call);
    state.source.pc++;
  }
  else
    symex_function_call_code(goto_functions, state, call);
}

// Ends in one of three ways: the recursion limit or a missing body skips the call and steps to the
// next instruction, while an available body gets a new frame and the program counter moves to its
// first instruction. The body is not executed here; the main loop goes on from there.
void goto_symext::symex_function_call_code(const goto_functionst &goto_functions,
                                           goto_symex_statet &state,
                                           const code_function_callt &call)
{
  const irep_idt &identifier = call.function().get("identifier");

  goto_functionst::function_mapt::const_iterator it = goto_functions.function_map.find(identifier);

  if(it == goto_functions.function_map.end())
    throw "failed to find `" + identifier.as_string() + "' in function_map";

  const goto_functionst::goto_functiont &goto_function = it->second;

  std::map<irep_idt, unsigned>::const_iterator depth = recursion_depth.find(identifier);
  // A function with no entry yet counts as depth 0.
  if(get_unwind_recursion(identifier, depth == recursion_depth.end() ? 0 : depth->second))
  {
    // A claim of false fails wherever the path is feasible, which reports that the limit was
    // reached.
    if(executor_options.get_bool_option("unwinding-assertions"))
      claim(false_exprt(), "recursion unwinding assertion", state);

    state.source.pc++;
    return;
  }

  if(!goto_function.body_available)
  {
    no_body(identifier);

    // the result is unconstrained
    if(call.lhs().is_not_nil())
    {
      // The counter gives each result its own identifier, such as "symex::0" and then "symex::1",
      // so two calls of the same function are not forced to return equal values.
      exprt rhs("nondet_symbol", call.lhs().type());
      rhs.set("identifier", "symex::" + i2string(nondet_count++));
      const irept &location = call.find("#location");
      if(location.is_not_nil())
        rhs.add("#location") = location;
      symex(state, code_assignt(call.lhs(), rhs));
    }

    state.source.pc++;
    return;
  }

  const goto_programt &body = goto_function.body;
  assert(!body.instructions.empty());

  // the arguments are read in the caller's context
  exprt::operandst arguments = call.arguments();
  // Has to happen before the new frame exists. In a recursive f(n-1), n must mean the caller's
  // instance; after locality it would name the callee's own n.
  for(exprt &argument : arguments)
    state.rename(argument, lookup_ns);

  // Counts the active calls of this function; pop_frame takes it back.
  recursion_depth[identifier]++;

  // the callee starts from the caller's level-1 renaming
  assert(!state.call_stack.empty());
  state.call_stack.push_back(goto_symex_statet::framet());
  // Addressed by index after the push, because growing the stack can invalidate references to
  // older frames. The copy keeps the caller's names resolvable, which return_assignment relies on
  // for the left-hand side.
  state.top().level1 = state.call_stack[state.call_stack.size() - 2].level1;

  // Unlike recursion_depth this is not lowered on return, so two calls in sequence get instances 1
  // and 2 and their locals never share a name.
  const unsigned frame_counter = ++call_counter[identifier];
  locality(frame_counter, state, goto_function);

  // Follows locality, so that parameters it has numbered are assigned under this call's instance.
  argument_assignments(goto_function.type, state, arguments);

  goto_symex_statet::framet &frame = state.top();
  frame.end_of_function = --body.instructions.end();
  frame.return_lhs = call.lhs();
  // Saved before the program counter is moved below; pop_frame goes back to exactly this
  // instruction.
  frame.calling_location = state.source;
  frame.function_identifier = identifier;

  state.source.is_set = true;
  state.source.pc = body.instructions.begin();
}

// Gives every local of the body the instance number of this call. The locals are collected from
// the scopes of all instructions; the set removes the repeats, as a variable is listed at each
// instruction where it is in scope.
void goto_symext::locality(unsigned frame_counter, goto_symex_statet &state,
                           const goto_functionst::goto_functiont &goto_function)
{
  std::set<irep_idt> local_identifiers;
  for(const goto_programt::instructiont &instruction : goto_function.body.instructions)
    local_identifiers.insert(instruction.local_variables.begin(),
                             instruction.local_variables.end());

  goto_symex_statet::framet &frame = state.top();

  for(const irep_idt &identifier : local_identifiers)
  {
    frame.level1.current_names[identifier] = frame_counter;
    // The reverse entry lets get_original_name lead from the renamed identifier back to the symbol
    // table.
    frame.level1.original_identifiers[frame.level1.name(identifier, frame_counter)] = identifier;
    // Remembered under the renamed identifier, so that pop_frame drops this instance and not
    // another call's.
    frame.local_variables.insert(frame.level1(identifier));
  }
}

// the types that an argument may be cast to its parameter's between
static bool is_castable(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "signedbv" || id == "unsignedbv" || id == "bool" || id == "pointer";
}

// Assigns the arguments, already renamed by the caller, to the parameters in order. Too few
// arguments, a nameless parameter or types that cannot be cast into each other throw; a nil
// argument leaves its parameter unassigned.
void goto_symext::argument_assignments(const code_typet &function_type, goto_symex_statet &state,
                                       const exprt::operandst &arguments)
{
  exprt::operandst::const_iterator argument = arguments.begin();

  // arguments beyond the last parameter are ignored
  for(const code_typet::argumentt &parameter : function_type.arguments())
  {
    if(argument == arguments.end())
      throw "function call: not enough arguments";

    const irep_idt &identifier = parameter.get_identifier();
    if(identifier.empty())
      throw "no identifier for function argument";

    const symbolt *symbol;
    if(lookup_ns.lookup(identifier, symbol))
      throw "identifier " + identifier.as_string() + " not found";

    if(argument->is_not_nil())
    {
      exprt rhs = *argument;

      if(!base_type_eq(argument->type(), parameter.type(), lookup_ns))
      {
        // Types are followed to their definitions first, so a typedef of an integer counts as one.
        // An int passed for a bool is cast, while a struct passed for an int throws.
        if(is_castable(lookup_ns.follow(argument->type())) &&
           is_castable(lookup_ns.follow(parameter.type())))
          rhs.make_typecast(parameter.type());
        else
          throw "function call: argument \"" + identifier.as_string() + "\" type mismatch: got " +
            argument->type().to_string() + ", expected " + parameter.type().to_string();
      }

      do_simplify(rhs);
      assignment(state, symbol_expr(*symbol), rhs);
    }

    ++argument;
  }
}

// Records the return and assigns its value to the left-hand side of the call. It needs the
// callee's frame still on top, so both kinds of return run it before they pop or leave the frame.
void goto_symext::return_assignment(goto_symex_statet &state)
{
  assert(!state.call_stack.empty());

  const goto_programt::instructiont &instruction = *state.source.pc;
  assert(instruction.is_return());
  const codet &code = instruction.code;
  assert(code.get_statement() == "return");

  ssa_target.location(state.guard, state.source);

  const exprt &return_lhs = state.top().return_lhs;

  if(code.operands().empty())
  {
    if(return_lhs.is_not_nil())
      throw "return with unexpected value";
    return;
  }

  // Resolved even when the caller ignores the result, so the accesses in the returned expression
  // are still processed.
  exprt value = code.op0();
  dereference(value, state, false);

  if(return_lhs.is_not_nil())
  {
    assert(base_type_eq(return_lhs.type(), value.type(), lookup_ns));
    // renamed while the callee's frame, which holds the caller's
    // renaming, is on top
    basic_symext::symex_assign(state, code_assignt(return_lhs, value));
  }
}

// Used where several paths are merged: this one is parked at the function's last instruction until
// the join there.
void goto_symext::symex_return(goto_symex_statet &state)
{
  return_assignment(state);

  // the path waits at the end of the function
  goto_symex_statet::framet &frame = state.top();
  // The copy must hold the returned value and the path's guard, so it is taken after the
  // assignment and before the guard is cleared.
  frame.goto_state_map[frame.end_of_function].push_back(goto_symex_statet::goto_statet(state));

  // The rest of the body is now unreachable for the current state until waiting paths are merged
  // in.
  state.guard.make_false();
}

// Leaves the function at once instead of waiting at its end, so nothing is stored in
// goto_state_map for a merge.
void goto_symext::symex_step_return(goto_symex_statet &state)
{
  return_assignment(state);
  pop_frame(state);
}

void goto_symext::symex_end_of_function(goto_symex_statet &state)
{
  pop_frame(state);
}

// Undoes what symex_function_call_code set up: the position, the locals and the recursion count.
void goto_symext::pop_frame(goto_symex_statet &state)
{
  assert(!state.call_stack.empty());

  const goto_symex_statet::framet &frame = state.top();

  // This is the call instruction itself, not the one after it; stepping past it is not done here.
  state.source.pc = frame.calling_location.pc;

  // the locals' versions and constants are forgotten
  for(const irep_idt &l1_identifier : frame.local_variables)
    state.level2.remove(l1_identifier);

  // A frame without a function identifier was not entered through a call and has no count to
  // lower.
  if(!frame.function_identifier.empty())
    recursion_depth[frame.function_identifier]--;

  // Comes last because frame is a reference into the stack.
  state.call_stack.pop_back();
}
