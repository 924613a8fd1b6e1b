/*******************************************************************\
 The fixpoint engine of the flow-sensitive analyses: work list,
 calls and recursion, incremental update and text output.
\*******************************************************************/
#include "static_analysis.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <ostream>

#include <util/std_code.h>
#include <util/std_expr.h>

// Gives the condition under which control passes along one edge; `to` must be a successor of
// `from`. For "IF x < 3 GOTO t" the edge to t yields x < 3 and the edge to the next instruction
// yields its negation, while t being the next instruction yields true.
exprt edge_guard(goto_programt::const_targett from, goto_programt::const_targett to)
{
  if(!from->is_goto())
    return true_exprt();

  // a jump to the next instruction reaches it whether it is taken or not
  const bool taken =
    std::find(from->targets.begin(), from->targets.end(), to) != from->targets.end();
  exprt guard = from->guard;
  // A successor other than the next instruction can only be reached by the jump, so the guard
  // holds unchanged.
  if(std::next(from) != to)
    return guard;
  if(taken)
    return true_exprt();
  guard.make_not();
  return guard;
}

// Finds the left-hand side of the call that returns to `to` by looking one instruction back, so
// `to` must not be the first of its program. Behind an END_FUNCTION there is no call to read, and
// the result is nil.
exprt call_return_lhs(goto_programt::const_targett to)
{
  goto_programt::const_targett before = std::prev(to);
  if(before->is_end_function())
    return static_cast<const exprt &>(get_nil_irep());

  assert(before->is_function_call());
  const code_function_callt &call = to_code_function_call(to_code(before->code));
  return call.lhs();
}

exprt abstract_domain_baset::get_guard(locationt from, locationt to)
{
  return edge_guard(from, to);
}

exprt abstract_domain_baset::get_return_lhs(locationt to)
{
  return call_return_lhs(to);
}

void static_analysis_baset::generate_states(const goto_programt &goto_program)
{
  for(locationt l = goto_program.instructions.begin(); l != goto_program.instructions.end(); l++)
    generate_state(l);
}

void static_analysis_baset::generate_states(const goto_functionst &goto_functions)
{
  for(const auto &f : goto_functions.function_map)
    generate_states(f.second.body);
}

void static_analysis_baset::initialize(const goto_programt &goto_program)
{
  // Both overloads share this flag. Running the analysis again keeps the states already there, and
  // instructions inserted since then get theirs from update.
  if(states_generated)
    return;
  states_generated = true;
  generate_states(goto_program);
}

void static_analysis_baset::initialize(const goto_functionst &goto_functions)
{
  if(states_generated)
    return;
  states_generated = true;
  generate_states(goto_functions);
}

// Gives states to instructions inserted after the analysis ran, without a new fixpoint. The walk
// goes forward, so a run of new instructions hands the state along: after an old A, new n1 takes
// over A's state and n2 that of n1. A new first instruction has nothing before it and keeps its
// freshly generated state.
void static_analysis_baset::update(const goto_programt &goto_program)
{
  locationt previous = goto_program.instructions.end();
  for(locationt l = goto_program.instructions.begin(); l != goto_program.instructions.end(); l++)
  {
    if(!has_location(l))
    {
      if(previous == goto_program.instructions.end())
        generate_state(l);
      else
        generate_state_after(l, previous);
    }
    previous = l;
  }
}

void static_analysis_baset::generate_state_after(locationt l, locationt previous)
{
  generate_state(l);
  merge(get_state(l), get_state(previous));
}

void static_analysis_baset::update(const goto_functionst &goto_functions)
{
  for(const auto &f : goto_functions.function_map)
    update(f.second.body);
}

void static_analysis_baset::operator()(const goto_programt &goto_program)
{
  initialize(goto_program);
  // With an empty table, a call to a named function ends in the "failed to find function" error,
  // so this entry suits programs whose calls have been inlined.
  goto_functionst no_functions;
  fixedpoint(goto_program, no_functions);
}

void static_analysis_baset::operator()(const goto_functionst &goto_functions)
{
  initialize(goto_functions);
  fixedpoint(goto_functions);
}

void static_analysis_baset::output(const goto_functionst &goto_functions, std::ostream &out) const
{
  for(const auto &f : goto_functions.function_map)
  {
    if(!f.second.body_available)
      continue;
    out << "////\n"
        << "//// Function: " << f.first << "\n"
        << "////\n"
        << "\n";
    output(f.second.body, f.first, out);
  }
}

void static_analysis_baset::output(const goto_programt &goto_program, const irep_idt &identifier,
                                   std::ostream &out) const
{
  for(locationt l = goto_program.instructions.begin(); l != goto_program.instructions.end(); l++)
  {
    out << "**** " << l->location << "\n";
    get_state(l).output(ns, out);
    out << "\n";
    goto_program.output_instruction(ns, identifier, out, l);
    out << "\n";
  }
}

static_analysis_baset::locationt static_analysis_baset::get_next(working_sett &working_set)
{
  assert(!working_set.empty());
  working_sett::iterator first = working_set.begin();
  // Copied out before the erase, which invalidates the iterator.
  locationt l = first->second;
  working_set.erase(first);
  return l;
}

// Runs the work list from the first instruction until it is empty and tells whether any state
// changed. It ends only if merge eventually stops reporting changes, which is up to the domain.
bool static_analysis_baset::fixedpoint(const goto_programt &goto_program,
                                       const goto_functionst &goto_functions)
{
  if(goto_program.instructions.empty())
    return false;

  working_sett working_set;
  put_in_working_set(working_set, goto_program.instructions.begin());

  bool new_data = false;
  while(!working_set.empty())
  {
    locationt l = get_next(working_set);
    if(visit(l, working_set, goto_program, goto_functions))
      new_data = true;
  }
  return new_data;
}

void static_analysis_baset::fixedpoint(const goto_functionst &goto_functions)
{
  // A function already analysed through a call from an earlier one is skipped; the rest start
  // here, from whatever state their first instruction has.
  for(goto_functionst::function_mapt::const_iterator it = goto_functions.function_map.begin();
      it != goto_functions.function_map.end(); it++)
    if(analysed_functions.count(it->first) == 0)
      fixedpoint(it, goto_functions);
}

void static_analysis_baset::fixedpoint(goto_functionst::function_mapt::const_iterator it,
                                       const goto_functionst &goto_functions)
{
  // Recorded before the run, so that a call back into this function runs its body again only if
  // the call changes the entry state.
  analysed_functions.insert(it->first);
  fixedpoint(it->second.body, goto_functions);
}

// Appends the instructions that may run directly after l within the same body; calls are treated
// as falling through, and visit takes care of the callee.
void get_successors(const goto_programt &goto_program, goto_programt::const_targett l,
                    std::list<goto_programt::const_targett> &successors)
{
  goto_programt::const_targett next = std::next(l);
  const goto_programt::const_targett end = goto_program.instructions.end();

  switch(l->type)
  {
  case GOTO:
    for(const goto_programt::targett &t : l->targets)
      successors.push_back(t);
    // An unconditional jump has no fall-through edge; with any other guard the next instruction is
    // a successor too.
    if(!l->guard.is_true() && next != end)
      successors.push_back(next);
    break;

  // Both the new thread, at the targets, and the starting one, at the next instruction, continue
  // from here.
  case START_THREAD:
    for(const goto_programt::targett &t : l->targets)
      successors.push_back(t);
    if(next != end)
      successors.push_back(next);
    break;

  case END_THREAD: break;

  // Goes to the last instruction of the body, whose state do_function_call reads as the result of
  // the call.
  case RETURN: successors.push_back(std::prev(end)); break;

  default:
    if(next != end)
      successors.push_back(next);
  }
}

// Pushes the state at l along each outgoing edge and queues the successors that need work. Returns
// whether a successor's state changed.
bool static_analysis_baset::visit(locationt l, working_sett &working_set,
                                  const goto_programt &goto_program,
                                  const goto_functionst &goto_functions)
{
  bool new_data = false;

  statet &current = get_state(l);
  current.visited = true;

  std::list<locationt> successors;
  get_successors(goto_program, l, successors);

  for(const locationt &to : successors)
  {
    if(to == goto_program.instructions.end())
      continue;

    // One temporary state per edge, because the edges differ: the guard of a jump holds on one and
    // its negation on the other.
    std::unique_ptr<statet> new_values = make_temporary_state(current);

    if(l->is_function_call())
    {
      // The call and return edges are transformed inside do_function_call, so no transform is
      // applied here.
      const code_function_callt &call = to_code_function_call(to_code(l->code));
      do_function_call_rec(l, call.function(), call.arguments(), *new_values, goto_functions);
    }
    else
      new_values->transform(ns, l, to);

    statet &other = get_state(to);
    // An unvisited successor is queued even if the merge changes nothing; otherwise code behind an
    // instruction whose incoming state adds no facts would never be processed.
    if(merge(other, *new_values))
    {
      new_data = true;
      put_in_working_set(working_set, to);
    }
    else if(!other.visited)
      put_in_working_set(working_set, to);
  }

  return new_data;
}

// Carries new_state through the body of one callee and back. The callee has one state per
// instruction for all its call sites, so facts from different callers are joined at its entry.
void static_analysis_baset::do_function_call(locationt l_call,
                                             const goto_functionst &goto_functions,
                                             goto_functionst::function_mapt::const_iterator f_it,
                                             const exprt::operandst &, statet &new_state)
{
  const goto_functionst::goto_functiont &goto_function = f_it->second;

  // without a body the state at the call passes on unchanged
  if(!goto_function.body_available)
    return;

  const goto_programt &body = goto_function.body;
  assert(!body.instructions.empty());

  // the call edge into the body (parameter passing is the domain's)
  {
    locationt l_begin = body.instructions.begin();
    new_state.transform(ns, l_call, l_begin);
    bool new_data = merge(get_state(l_begin), new_state);

    // The first insertion succeeds and runs the body even when the merge changed nothing, since
    // its other instructions have not been processed. Later calls run it again only when they
    // bring something new to the entry; otherwise the end state already there is used.
    if(analysed_functions.insert(f_it->first).second)
      fixedpoint(body, goto_functions);
    else if(new_data)
      fixedpoint(body, goto_functions);
  }

  // the return edge, applied to the end state itself and joined with
  // the state at the call, so that the caller's facts survive
  {
    locationt l_end = std::prev(body.instructions.end());
    assert(l_end->is_end_function());
    locationt l_return = std::next(l_call);

    statet &end_state = get_state(l_end);
    end_state.transform(ns, l_end, l_return);
    merge(new_state, end_state);
  }
}

// Resolves the called expression to functions and joins their effects into new_state. A symbol is
// looked up directly, a conditional goes into both branches, and a dereference goes into the
// objects the domain says it may refer to. For "c ? f : g" the state passes through f and g
// separately and the results are merged.
void static_analysis_baset::do_function_call_rec(locationt l_call, const exprt &function,
                                                 const exprt::operandst &arguments,
                                                 statet &new_state,
                                                 const goto_functionst &goto_functions)
{
  const irep_idt &id = function.id();

  if(id == "symbol")
  {
    const irep_idt &identifier = function.get("identifier");

    // a recursive call adds nothing
    if(active_calls.count(identifier) != 0)
      return;

    goto_functionst::function_mapt::const_iterator it =
      goto_functions.function_map.find(identifier);
    if(it == goto_functions.function_map.end())
      throw "failed to find function " + identifier.as_string();

    // Marks the function as being entered for as long as its call is processed. The mark must also
    // go when an exception passes, or a later ordinary call would be taken for a recursive one and
    // skipped.
    active_calls.insert(identifier);
    try
    {
      do_function_call(l_call, goto_functions, it, arguments, new_state);
    }
    catch(...)
    {
      active_calls.erase(identifier);
      throw;
    }
    active_calls.erase(identifier);
  }
  else if(id == "if")
  {
    if(function.operands().size() != 3)
      throw "if takes three arguments";

    // Taken before the first branch is processed, as that changes new_state in place.
    std::unique_ptr<statet> n2 = make_temporary_state(new_state);
    do_function_call_rec(l_call, function.op1(), arguments, new_state, goto_functions);
    do_function_call_rec(l_call, function.op2(), arguments, *n2, goto_functions);
    merge(new_state, *n2);
  }
  else if(id == "dereference")
  {
    expr_listt values;
    // If the set holds no object descriptor, new_state stays as it was at the call.
    get_reference_set(l_call, function, values);

    for(const exprt &value : values)
    {
      if(value.id() != "object_descriptor")
        continue;
      assert(value.operands().size() == 2);

      // Made anew per candidate from new_state, which by then includes the results of the
      // candidates before it.
      std::unique_ptr<statet> n2 = make_temporary_state(new_state);
      // The first operand is the object itself: a function symbol is entered like a direct call,
      // while a NULL-object, for example, has no effect.
      do_function_call_rec(l_call, value.op0(), arguments, *n2, goto_functions);
      merge(new_state, *n2);
    }
  }
  else if(id == "NULL-object" || id == "member" || id == "index" || id == "builtin-function")
  {
  }
  else
    throw "unexpected function_call argument: " + id.as_string();
}
