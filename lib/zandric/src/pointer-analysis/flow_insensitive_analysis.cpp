/*******************************************************************\
 The fixed point of the flow-insensitive analyses: work list, calls
 and recursion, and text output.
\*******************************************************************/
#include "flow_insensitive_analysis.h"

#include <cassert>
#include <iostream>
#include <iterator>
#include <list>

#include <util/std_code.h>
#include <util/std_expr.h>

// Neither overload clears the state, the analysed functions or the visited locations.
void flow_insensitive_analysis_baset::initialize(const goto_programt &)
{
  is_initialised = true;
}

void flow_insensitive_analysis_baset::initialize(const goto_functionst &)
{
  is_initialised = true;
}

void flow_insensitive_analysis_baset::operator()(const goto_programt &goto_program)
{
  initialize(goto_program);
  // With an empty function map a call by name throws in do_function_call_rec, and a call through a
  // pointer finds no target.
  goto_functionst no_functions;
  fixedpoint(goto_program, no_functions);
}

void flow_insensitive_analysis_baset::operator()(const goto_functionst &goto_functions)
{
  initialize(goto_functions);
  fixedpoint(goto_functions);
}

void flow_insensitive_analysis_baset::output(const goto_functionst &goto_functions,
                                             std::ostream &out) const
{
  // one state: the same whole state under every function
  for(const auto &f : goto_functions.function_map)
  {
    out << "////\n"
        << "//// Function: " << f.first << "\n"
        << "////\n"
        << "\n";
    output(f.second.body, f.first, out);
  }
}

void flow_insensitive_analysis_baset::output(const goto_programt &, const irep_idt &,
                                             std::ostream &out) const
{
  get_state().output(ns, out);
}

flow_insensitive_analysis_baset::locationt
flow_insensitive_analysis_baset::get_next(working_sett &working_set)
{
  assert(!working_set.empty());
  locationt l = working_set.top();
  working_set.pop();
  return l;
}

// Runs from the first instruction until no location is waiting, and returns whether any visit
// queued a successor. It ends only if the state's transform eventually stops reporting changes.
bool flow_insensitive_analysis_baset::fixedpoint(const goto_programt &goto_program,
                                                 const goto_functionst &goto_functions)
{
  if(goto_program.instructions.empty())
    return false;

  working_sett working_set;
  working_set.push(goto_program.instructions.begin());

  bool new_data = false;
  while(!working_set.empty())
  {
    locationt l = get_next(working_set);
    if(visit(l, working_set, goto_program, goto_functions))
      new_data = true;
  }
  return new_data;
}

void flow_insensitive_analysis_baset::fixedpoint(const goto_functionst &goto_functions)
{
  // A function already reached as a callee of an earlier one is skipped here.
  for(auto it = goto_functions.function_map.begin(); it != goto_functions.function_map.end(); it++)
    if(analysed_functions.count(it->first) == 0)
      fixedpoint(it, goto_functions);
}

bool flow_insensitive_analysis_baset::fixedpoint(goto_functionst::function_mapt::const_iterator it,
                                                 const goto_functionst &goto_functions)
{
  // Marked before its body is analysed, so that a recursive call met on the way does not count as
  // the first analysis of the function.
  analysed_functions.insert(it->first);
  return fixedpoint(it->second.body, goto_functions);
}

bool flow_insensitive_analysis_baset::visit(locationt l, working_sett &working_set,
                                            const goto_programt &goto_program,
                                            const goto_functionst &goto_functions)
{
  bool new_data = false;

  std::list<locationt> successors;
  get_successors(goto_program, l, successors);

  // Marked before the successors are examined, so an instruction that jumps to itself is queued
  // again only if the state changed.
  visited_locations.insert(l);

  for(const locationt &to : successors)
  {
    bool changed;
    // A call does not use the edge to the successor directly: do_function_call goes through the
    // callee and comes back at the instruction after the call.
    if(l->is_function_call())
    {
      const code_function_callt &call = to_code_function_call(to_code(l->code));
      changed =
        do_function_call_rec(l, call.function(), call.arguments(), get_state(), goto_functions);
    }
    else
      changed = get_state().transform(ns, l, to);

    // An unvisited successor is queued even without a change, otherwise code behind an instruction
    // with no effect on the state would never be reached.
    if(changed || visited_locations.count(to) == 0)
    {
      working_set.push(to);
      new_data = true;
    }
  }

  return new_data;
}

bool flow_insensitive_analysis_baset::do_function_call(
  locationt l_call, const goto_functionst &goto_functions,
  goto_functionst::function_mapt::const_iterator f_it, const exprt::operandst &, statet &state)
{
  const goto_functionst::goto_functiont &goto_function = f_it->second;
  // The call must not be the last instruction of its program, since the return edge needs a
  // location to lead to.
  const locationt l_return = std::next(l_call);

  if(!goto_function.body_available)
  {
    // a substitute body: return a nondeterministic value
    const code_function_callt &call = to_code_function_call(to_code(l_call->code));

    // This body is destroyed on return, so the state must not keep the locations r and e beyond
    // the transforms below.
    goto_programt body;
    goto_programt::targett r = body.add_instruction(RETURN);
    code_returnt ret;
    ret.copy_to_operands(side_effect_exprt("nondet"));
    // The returned value takes the type of the call's left-hand side, not one from the callee's
    // declaration.
    ret.op0().type() = call.lhs().type();
    r->code = ret;
    r->function = f_it->first;
    r->location_number = 0;

    goto_programt::targett e = body.add_instruction(END_FUNCTION);
    e->code.add("identifier") = call.function();
    e->function = f_it->first;
    e->location_number = 1;

    // all three edges, always
    bool changed = state.transform(ns, l_call, r);
    if(state.transform(ns, r, e))
      changed = true;
    if(state.transform(ns, e, l_return))
      changed = true;
    return changed;
  }

  const goto_programt &body = goto_function.body;
  assert(!body.instructions.empty());

  // the edge into the callee
  bool changed = state.transform(ns, l_call, body.instructions.begin());

  // The first call analyses the body whatever the entry edge reports. A later one does so only if
  // that edge added something: a second call that passes nothing new goes straight to the return
  // edge.
  if(analysed_functions.insert(f_it->first).second)
  {
    fixedpoint(body, goto_functions);
    changed = true;
  }
  else if(changed)
    fixedpoint(body, goto_functions);

  // the edge back to the caller
  locationt l_end = std::prev(body.instructions.end());
  assert(l_end->is_end_function());
  // Needed for every call, even when the body was not analysed again, because each call site has
  // its own return location.
  if(state.transform(ns, l_end, l_return))
    changed = true;

  return changed;
}

// Resolves the called expression to functions and applies the call to each, all on the same state,
// so the effects of several possible targets accumulate. Returns whether any of them changed it.
bool flow_insensitive_analysis_baset::do_function_call_rec(locationt l_call, const exprt &function,
                                                           const exprt::operandst &arguments,
                                                           statet &state,
                                                           const goto_functionst &goto_functions)
{
  const irep_idt &id = function.id();

  if(id == "symbol")
  {
    const irep_idt &identifier = function.get("identifier");

    // a recursive call adds nothing
    if(!active_functions.insert(identifier).second)
      return false;

    auto it = goto_functions.function_map.find(identifier);
    if(it == goto_functions.function_map.end())
    {
      std::cout << "failed to find function " << identifier << std::endl;
      throw "failed to find function " + identifier.as_string();
    }

    const bool changed = do_function_call(l_call, goto_functions, it, arguments, state);
    // The set holds only the functions on the current call chain. Without the erase, a second call
    // to the same function from elsewhere would be taken for recursion and ignored.
    active_functions.erase(identifier);
    return changed;
  }
  else if(id == "if")
  {
    if(function.operands().size() != 3)
      throw "if takes three arguments";

    const bool changed1 =
      do_function_call_rec(l_call, function.op1(), arguments, state, goto_functions);
    // Computed separately from the first, since joining the two calls with || would skip this
    // branch whenever the first one reported a change.
    const bool changed2 =
      do_function_call_rec(l_call, function.op2(), arguments, state, goto_functions);
    return changed1 || changed2;
  }
  else if(id == "dereference")
  {
    expr_sett values;
    get_reference_set(function, values);

    bool changed = false;
    for(const exprt &value : values)
    {
      // Values without a descriptor, such as an unknown target, name no function and add nothing.
      if(value.id() != "object_descriptor")
        continue;
      assert(value.operands().size() == 2);

      // Objects that are not known functions are passed over here, as the symbol case of the
      // recursion would throw for them.
      const exprt &object = value.op0();
      if(goto_functions.function_map.count(object.get("identifier")) == 0)
        continue;

      if(do_function_call_rec(l_call, object, arguments, state, goto_functions))
        changed = true;
    }
    return changed;
  }
  else if(id == "NULL-object" || id == "member" || id == "index" || id == "builtin-function")
  {
    // No transform is applied for these. The instruction after the call is still reached, because
    // visit queues it when it has not been visited.
    return false;
  }

  throw "unexpected function_call argument: " + id.as_string();
}
