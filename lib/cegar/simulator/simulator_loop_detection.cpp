// The loop-detecting simulator of the CEGAR mode.
#include "simulator_loop_detection.h"

#include <cassert>
#include <iostream>
#include <iterator>
#include <map>

#include <ansi-c/c_types.h>
#include <goto-symex/build_goto_trace.h>
#include <goto-symex/goto_symex.h>
#include <langapi/language_util.h>
#include <solvers/flattening/bv_minimizing_dec.h>
#include <util/arith_tools.h>
#include <util/i2string.h>
#include <util/std_expr.h>

#include "recurrence_solver.h"

// Decides whether an abstract path with marked loops is feasible by first summarising its loops in
// closed form and then, if the summary can happen, unwinding them. check_prefix drives both
// phases: build_parameterized_equation walks the steps with a stack of open loops, and at a loop's
// end fill_loop_info picks the parameter that build_loop_recurrence solves for.
// check_phase_I_equation then either reports the path as spurious or leaves a trace, from which
// unwind_counterexample reads the iteration counts. The phases share loop_infos, whose iterators
// point into the abstract path, so it must be emptied when that path is replaced.
simulator_loop_detectiont::simulator_loop_detectiont(const argst &args, bool _path_slicing,
                                                     bool _shortest_prefix, contextt &_context):
    simulator_symext(args, _path_slicing, _shortest_prefix),
    parameter_count(0), context(_context)
{
}

bool simulator_loop_detectiont::check_prefix(const predicatest &predicates,
                                             const abstract_modelt &abstract_model,
                                             abstract_counterexamplet &abstract_counterexample,
                                             concrete_counterexamplet &concrete_counterexample,
                                             fail_infot &fail_info)
{
  assert(abstract_counterexample.steps.size() != 0);

  if(!abstract_counterexample.has_loops())
    return simulator_symext::check_prefix(predicates, abstract_model, abstract_counterexample,
                                          concrete_counterexample, fail_info);

  concrete_counterexample.clear();
  // Entries of an earlier run would point into another path, and the size of the list also numbers
  // the fresh values of each loop.
  loop_infos.clear();
  print(6, "Loop Simulation Phase I");

  concrete_counterexamplet phase_I_counterexample;
  {
    prefixt prefix(ns);
    goto_symex_statet state;
    state.initialize(goto_functions);
    state.use_value_set = false;

    build_parameterized_equation(abstract_counterexample, prefix, state, fail_info);

    if(check_phase_I_equation(prefix, state, abstract_counterexample, phase_I_counterexample,
                              fail_info))
    {
      fail_info.use_invariants = true;
      return true;
    }
  }

  // Set before phase II because the plain simulator's answer is returned directly, so a path found
  // spurious after unwinding carries this value.
  fail_info.use_invariants = false;
  print(6, "Loop Simulation Phase II");

  abstract_counterexamplet unwound_counterexample;
  unwind_counterexample(abstract_counterexample, phase_I_counterexample, unwound_counterexample);
  // The caller gets the unwound path, since the simulator below reports about its steps and not
  // about those with markers.
  abstract_counterexample.steps.swap(unwound_counterexample.steps);
  // the markers are gone with the path they were in
  loop_infos.clear();

  return simulator_symext::check_prefix(predicates, abstract_model, abstract_counterexample,
                                        concrete_counterexample, fail_info);
}

void simulator_loop_detectiont::build_parameterized_equation(
  const abstract_counterexamplet &abstract_counterexample, prefixt &prefix,
  goto_symex_statet &state, fail_infot &fail_info)
{
  contextt new_symbols;
  goto_symext symex(ns, new_symbols, prefix.equation);
  // The solver has to see how a value depends on the one at loop entry. With x = 0 before the
  // loop, propagation would turn x + 1 into the constant 1 and hide the recurrence.
  symex.propagate_constants = false;
  symex.executor_options.set_option("simplify", true);
  symex.executor_options.set_option("assertions", true);

  loop_stackt loop_stack;

  for(abstract_step_it it = abstract_counterexample.steps.begin();
      it != abstract_counterexample.steps.end(); it++)
  {
    switch(it->kind)
    {
    case abstract_stept::STATE:
    {
      // every state step, whatever the path slicer thinks of it
      const bool last = std::next(it) == abstract_counterexample.steps.end();
      const bool taken = it->guard;
      simulate_state_step(prefix, state, it, last,
                          [&](const goto_programt::instructiont &instruction)
                          {
                            switch(instruction.type)
                            {
                            case GOTO: symex.symex_step_goto(state, taken); break;

                            case ASSERT:
                              // Assertions passed on the way are left out, so the one at the
                              // path's last step is the assertion at which check_phase_I_equation
                              // stops.
                              if(last)
                                symex.symex_step(no_functions, state);
                              break;

                            case SYNC:
                            case START_THREAD:
                            case END_THREAD:
                            case END_FUNCTION: break;

                            default: symex.symex_step(no_functions, state);
                            }
                          });
      break;
    }

    case abstract_stept::LOOP_BEGIN:
    {
      loop_begint loop_begin;
      // The number of steps so far is the index that the loop's first step will get; an index
      // stays usable while the equation grows.
      loop_begin.first_step = unsigned(prefix.equation.SSA_steps.size());
      loop_begin.state = state;
      loop_begin.begin_step = it;
      // Loops nest, so the innermost open loop is at the back. It is closed first, and the
      // enclosing loop then finds the closed forms already in the inner steps.
      loop_stack.push_back(loop_begin);
      break;
    }

    case abstract_stept::LOOP_END:
    {
      assert(!loop_stack.empty());
      loop_begint &loop_begin = loop_stack.back();

      fail_infot::induction_infot induction_info;
      // This must run before build_loop_recurrence, which needs the parameter chosen here.
      fill_loop_info(abstract_counterexample, loop_begin.begin_step, it, induction_info);
      build_loop_recurrence(prefix.equation, state, loop_begin, induction_info.parameter,
                            induction_info.recurrence_predicates, induction_info.instructions,
                            induction_info.recurrences);

      // A loop without predicates is still summarised in the equation and entered in loop_infos;
      // it is merely not reported for induction.
      if(!induction_info.recurrence_predicates.empty())
        fail_info.induction_infos.push_back(induction_info);

      loop_stack.pop_back();
      break;
    }

    default: assert(false);
    }
  }
}

bool simulator_loop_detectiont::check_phase_I_equation(
  prefixt &prefix, goto_symex_statet &state,
  const abstract_counterexamplet &abstract_counterexample,
  concrete_counterexamplet &concrete_counterexample, fail_infot &fail_info)
{
  symex_target_equationt &equation = prefix.equation;
  std::set<exprt> referenced_parameters;

  // The walk has no end condition of its own: it leaves at an infeasible check or at an assertion
  // that can fail, and running past the last step breaks the assert below.
  for(ssa_stept c_it = equation.SSA_steps.begin();; c_it++)
  {
    assert(c_it != equation.SSA_steps.end());

    if(c_it->is_assignment())
    {
      // Gathered on the way, so that at the final assertion the set holds the parameters read by
      // the assignments before it. The self-assignment that build_loop_recurrence adds brings in a
      // parameter even if no closed form reads it.
      recurrence_solver::referenced_parameters(state, c_it->rhs, referenced_parameters);
      continue;
    }

    // These steps cannot make the path infeasible by themselves, so no solver run is spent on
    // them.
    if(c_it->is_location() || (c_it->is_assume() && c_it->cond_expr.is_true()))
      continue;

    // an assertion, an output or an assumption that may fail
    bv_minimizing_dect decision_procedure;
    decision_procedure.set_message_handler(get_message_handler());
    decision_procedure.set_verbosity(get_verbosity());
    convert(decision_procedure, equation, c_it);

    switch(decision_procedure.dec_solve())
    {
    case decision_proceduret::D_SATISFIABLE:
      // A satisfiable assumption or output only shows that the path is feasible up to here, and
      // the walk goes on to the next check.
      if(c_it->is_assert())
      {
        for(const exprt &parameter : referenced_parameters)
          std::cout << from_expr(ns, "", parameter) << ", ";
        std::cout << std::endl;

        // Small parameter values keep the path of phase II short. The trace must be built after
        // this call to show the minimised values; if minimising fails, that is only reported and
        // the trace is built all the same.
        if(!decision_procedure.minimize(referenced_parameters))
          print(6, "Unable to minimize parameters.");

        build_goto_trace(equation, decision_procedure, concrete_counterexample.goto_trace);
        return false;
      }
      break;

    case decision_proceduret::D_UNSATISFIABLE:
      print(6, "Phase I Counterexample is spurious");
      get_fail_info(abstract_counterexample, decision_procedure, prefix, c_it, fail_info);
      return true;

    default: throw "unexpected result from dec_solve()";
    }
  }
}

// Copies the path step by step and jumps back at each LOOP_END until the loop's count is used up.
// A loop with the steps A, B and the parameter value 3 becomes A B A B A B.
void simulator_loop_detectiont::unwind_counterexample(
  const abstract_counterexamplet &abstract_counterexample,
  const concrete_counterexamplet &concrete_counterexample,
  abstract_counterexamplet &unwound_counterexample)
{
  // Each parameter's value: the one its assignment to itself has in the
  // trace. (An induction variable of the program taken as parameter is
  // assigned elsewhere too, under its program name, with other values.)
  for(loop_infot &loop_info : loop_infos)
  {
    bool found = false;
    for(const goto_trace_stept &step : concrete_counterexample.goto_trace.steps)
      if(step.is_assignment() && step.lhs == loop_info.parameter)
      {
        found = true;
        // to_integer returns true on failure.
        const bool failed = to_integer(step.value, loop_info.parameter_value);
        assert(!failed);
        (void)failed;
        break;
      }
    assert(found);
  }

  // each loop's count, by its LOOP_BEGIN step
  std::map<const abstract_stept *, mp_integer> counts;
  // The address of the LOOP_BEGIN step serves as key, which works because the marked path is not
  // changed while it is unwound.
  for(const loop_infot &loop_info : loop_infos)
    counts[&*loop_info.begin_step] = loop_info.parameter_value;

  unwound_counterexample.steps.clear();
  loop_stackt loop_stack;

  // The header does not advance the iterator, since a LOOP_END may send it back into the body.
  for(abstract_step_it it = abstract_counterexample.steps.begin();
      it != abstract_counterexample.steps.end();)
  {
    switch(it->kind)
    {
    case abstract_stept::STATE:
      unwound_counterexample.steps.push_back(*it);
      it++;
      break;

    case abstract_stept::LOOP_BEGIN:
    {
      std::map<const abstract_stept *, mp_integer>::const_iterator c_it = counts.find(&*it);
      assert(c_it != counts.end());
      mp_integer count = c_it->second;
      // The walk emits the body once before it looks at the count, so 0 cannot be honoured; it
      // would also make remaining -1, which never counts down to 0.
      if(count == 0 || count > 65536)
        count = 1;

      loop_begint loop_begin;
      // The first copy comes from the walk itself, so a count of 3 leaves two jumps back.
      loop_begin.remaining = count - 1;
      loop_begin.begin_step = it;
      // An inner LOOP_BEGIN is met again in each pass of the outer loop and gets a new entry with
      // its full count: outer 2 and inner 3 give six copies of the inner body.
      loop_stack.push_back(loop_begin);
      it++;
      break;
    }

    case abstract_stept::LOOP_END:
    {
      assert(!loop_stack.empty());
      loop_begint &loop_begin = loop_stack.back();

      if(loop_begin.remaining != 0)
      {
        // the jump back to the head is taken once more
        assert(!unwound_counterexample.steps.empty());
        // Only the emitted copy is changed. The last copy of the body keeps the guard that the
        // abstract path gave the jump.
        abstract_stept &step = unwound_counterexample.steps.back();
        assert(step.is_state());
        assert(step.pc->is_goto());
        step.guard = true;
        loop_begin.remaining -= 1;
        // Resuming behind the marker keeps the current stack entry; resuming at the marker would
        // push a second one.
        it = std::next(loop_begin.begin_step);
      }
      else
      {
        loop_stack.pop_back();
        it++;
      }
      break;
    }

    default: assert(false);
    }
  }
}

void simulator_loop_detectiont::fill_loop_info(
  const abstract_counterexamplet &abstract_counterexample, abstract_step_it begin,
  abstract_step_it end, fail_infot::induction_infot &induction_info)
{
  const abstract_step_it head = std::next(begin);
  assert(head->has_pc);
  induction_info.head_pc = head->pc;

  // the step after the head; a loop nested right at the head is passed
  // over to the first step with a pc inside it
  abstract_step_it body = std::next(head);
  // In a loop of a single step the search stops at end, and the pc of the LOOP_END marker is
  // taken.
  while(body != end && !body->is_state())
    body++;
  assert(body->has_pc);
  induction_info.body_pc = body->pc;

  const abstract_step_it last = std::prev(end);
  assert(last->has_pc);
  induction_info.tail_pc = last->pc;

  induction_info.prefix_steps.assign(abstract_counterexample.steps.begin(), begin);
  // This loop's own markers are left out, but those of nested loops stay in the list.
  induction_info.loop_steps.assign(std::next(begin), end);
  induction_info.suffix_steps.assign(std::next(end), abstract_counterexample.steps.end());

  std::set<exprt> induction_variables;
  check_for_induction_variables(induction_info.prefix_steps, induction_info.loop_steps,
                                induction_variables);

  if(!induction_variables.empty())
  {
    // If several variables qualify, the first in the expression order is taken.
    induction_info.parameter = *induction_variables.begin();
    induction_info.parameter_is_variable = true;
  }
  else
  {
    get_fresh_induction_parameter(induction_info.parameter);
    induction_info.parameter_is_variable = false;
  }
}

namespace
{

// the assignment of a state step, when its concrete instruction is one to
// a left-hand side with "induction_symbol"
const code_assignt *induction_assignment(const abstract_stept &step)
{
  // Markers of nested loops are in the step lists too and are passed over here.
  if(!step.is_state() || !step.has_pc)
    return nullptr;
  const goto_programt::const_targett pc = step.pc->code.concrete_pc;
  if(!pc->is_assign())
    return nullptr;
  // The returned pointer refers to the code of the concrete program, not to the step, so it does
  // not depend on the lifetime of the copied step lists.
  const code_assignt &assignment = to_code_assign(pc->code);
  return assignment.lhs().get_bool("induction_symbol") ? &assignment : nullptr;
}

} // namespace

// Looks for variables whose value equals the number of finished iterations: with i = 0 before the
// loop and i = 1 + i inside it, i is 3 after three passes. The loop is scanned first, then the
// prefix confirms the start at 0.
void simulator_loop_detectiont::check_for_induction_variables(stepst prefix_steps,
                                                              stepst loop_steps,
                                                              std::set<exprt> &result)
{
  // variables -> the steps of the loop that increment them by one
  std::map<exprt, unsigned> increments;
  for(const abstract_stept &step : loop_steps)
    if(const code_assignt *assignment = induction_assignment(step))
    {
      const exprt &lhs = assignment->lhs();
      const exprt &rhs = assignment->rhs();
      // The match is on the exact shape 1 + i, constant first; a variable incremented in another
      // form is not a candidate, and the loop may get a fresh parameter instead.
      if(rhs.id() == "+" && rhs.operands().size() == 2 && rhs.op0().is_one() && rhs.op1() == lhs)
        increments[lhs]++;
    }

  // The parameter is handed to the minimising decision procedure, which
  // takes unsigned bit vectors only.
  std::set<exprt> candidates;
  // Two increments in one iteration would advance the variable by 2, so it would no longer count
  // iterations.
  for(const auto &entry : increments)
    if(entry.second == 1 && ns.follow(entry.first.type()).id() == "unsignedbv")
      candidates.insert(entry.first);

  for(const abstract_stept &step : prefix_steps)
    if(const code_assignt *assignment = induction_assignment(step))
      if(candidates.count(assignment->lhs()) != 0 && assignment->rhs().is_zero())
        result.insert(assignment->lhs());
}

void simulator_loop_detectiont::get_fresh_induction_parameter(exprt &expr)
{
  irep_idt identifier;
  const symbolt *existing;
  do
  {
    // Counting up before use makes c::N$1 the first name tried. lookup returns false when it finds
    // the symbol, so the loop goes on while the name is taken in the namespace or in context.
    parameter_count++;
    identifier = "c::N$" + i2string(parameter_count);
  } while(!ns.lookup(identifier, existing) ||
          context.symbols.find(identifier) != context.symbols.end());

  symbolt symbol;
  symbol.name = identifier;
  symbol.base_name = "N$" + i2string(parameter_count);
  symbol.module = "c";
  context.add(symbol);

  expr = symbol_exprt(identifier, uint_type());
  // Without this attribute neither is_count nor the search for referenced parameters would
  // recognise the symbol.
  expr.set("induction_symbol", true);
}

exprt simulator_loop_detectiont::rename(goto_symex_statet &state, const exprt &expr) const
{
  exprt result = expr;
  state.rename(result, ns);
  return result;
}

bool simulator_loop_detectiont::is_count(const exprt &expr) const
{
  return expr.get_bool("induction_symbol") && ns.follow(expr.type()).id() == "unsignedbv";
}

// Solves the loop's assignments as one recurrence problem, then writes the solution back over the
// same SSA steps. If one pass gives x an end value of its begin value + 2, the step afterwards
// says begin value + 2*N.
void simulator_loop_detectiont::build_loop_recurrence(
  symex_target_equationt &equation, goto_symex_statet &state, loop_begint &loop_begin,
  const exprt &parameter, std::list<exprt> &recurrence_predicates,
  fail_infot::induction_infot::instructionst &instructions,
  fail_infot::induction_infot::recurrencest &recurrences)
{
  const ssa_stept loop_start = equation.get_SSA_step(loop_begin.first_step);

  recurrence_solver::expr_sett begin_names, end_names;
  recurrence_solver::problemt problem;

  for(ssa_stept it = loop_start; it != equation.SSA_steps.end(); it++)
  {
    if(!it->is_assignment())
      continue;

    exprt lhs = it->lhs;
    state.get_original_name(lhs);
    // The same program variable is renamed under two states: the one saved at loop entry gives its
    // begin name, the current one its end name.
    begin_names.insert(rename(loop_begin.state, lhs));
    end_names.insert(rename(state, lhs));

    // Counts stay out of the problem, among them the self-assigned parameters of inner loops,
    // which lie in this range of steps.
    if(!is_count(lhs))
      problem[it->lhs] = it->rhs;
  }

  // Entered before the fresh values are renamed below, so the first loop's suffix is @1.
  loop_infos.push_back(loop_infot(parameter, loop_begin.begin_step));

  replace_mapt solution;
  recurrence_solver::solve_recurrence(parameter, begin_names, end_names, loop_begin.state, state,
                                      problem, solution);

  // The solver numbers its fresh values per loop, and the decision
  // procedure takes equal identifiers for one value: those of this loop
  // get the loop's number, so that they stay apart from those of the
  // loops before it (of other widths, too).
  replace_mapt fresh_values;
  for(const auto &entry : solution)
    if(entry.second.id() == "nondet_symbol")
    {
      exprt apart = entry.second;
      apart.set("identifier",
                entry.second.get_string("identifier") + "@" + i2string(loop_infos.size()));
      fresh_values[entry.second] = apart;
    }
  if(!fresh_values.empty())
    for(auto &entry : solution)
      replace_expr(fresh_values, entry.second);

  for(ssa_stept it = loop_start; it != equation.SSA_steps.end(); it++)
  {
    if(!it->is_assignment())
      continue;

    // A count has no entry in the solution, so its closed form is nil.
    replace_mapt::const_iterator s_it = solution.find(it->lhs);
    const exprt closed_form =
      s_it == solution.end() ? static_cast<const exprt &>(get_nil_irep()) : s_it->second;

    exprt program_lhs = it->lhs;
    state.get_original_name(program_lhs);
    const bool count = is_count(program_lhs);

    // a variable that really changes in the loop
    const bool recorded = closed_form.id() != "nondet_symbol" && closed_form != it->rhs && !count;

    // The step of a count keeps its own right-hand side, as the nil closed form must not reach the
    // equation.
    if(!count)
      it->rhs = closed_form;

    // the variable after the loop has its closed-form value
    assert(it->cond_expr.id() == "=" && it->cond_expr.operands().size() == 2);
    // A step holds its value twice, in rhs and in this equality; changing only one would leave
    // them contradicting each other.
    it->cond_expr.op1() = it->rhs;

    code_assignt assignment(it->lhs, closed_form);
    state.get_original_name(assignment);
    // Keyed by program location: if one location assigns several times in the range, the last
    // assignment stays.
    instructions[it->source.pc] = assignment;

    if(recorded)
      recurrences[it->source.pc] = equality_exprt(it->lhs, closed_form);
  }

  // the parameter occurs in the equation, and in a trace built from it
  equation.assignment(guardt(), parameter, parameter, parameter, loop_begin.state.source,
                      symex_targett::STATE);

  // This comes last because it takes the recurrences collected above, which still use SSA names.
  // problem still holds the right-hand sides of a single pass, unlike the equation, which now has
  // the closed forms.
  recurrence_solver::cleanup_recurrence_predicates(equation, loop_begin.first_step, state, problem,
                                                   recurrences, recurrence_predicates);
}
