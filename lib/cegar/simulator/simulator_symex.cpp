// The plain simulator of the CEGAR mode.
#include "simulator_symex.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <vector>

#include <goto-symex/build_goto_trace.h>
#include <goto-symex/goto_symex.h>
#include <util/base_type.h>
#include <util/i2string.h>

#include "path_slicer.h"

// Decides whether an abstract counterexample has a concrete execution, using symbolic execution
// and a SAT-based solver. Control runs from is_spurious through check_prefix, where
// build_equation_prefix fills a prefixt that check_full_trace or check_prefix_equation then
// solves. The prefixt is the shared state: its equation supplies the constraints, and its step_map
// leads get_fail_info from a failing SSA step back to the abstract step. The equation and its map
// must therefore be complete before the first solve. A satisfiable check yields the concrete
// trace, an unsatisfiable one the failure record.
simulator_symext::abstract_step_it
simulator_symext::prefixt::get_abstract_step(const_ssa_stept ssa_step) const
{
  step_mapt::const_iterator it = step_map.find(ssa_step);
  assert(it != step_map.end());
  return it->second;
}

simulator_symext::simulator_symext(const argst &args, bool _path_slicing, bool _shortest_prefix):
    simulatort(args), path_slicing(_path_slicing), shortest_prefix(_shortest_prefix),
    goto_functions(args.concrete_model.goto_functions)
{
}

// The result is that of check_prefix: true means no concrete execution follows the path and
// fail_info is filled, false means concrete_counterexample holds a trace.
bool simulator_symext::is_spurious(const predicatest &predicates,
                                   const abstract_modelt &abstract_model,
                                   abstract_counterexamplet &abstract_counterexample,
                                   concrete_counterexamplet &concrete_counterexample,
                                   fail_infot &fail_info)
{
  print(6, "Simulating abstract counterexample on concrete program");

  if(path_slicing)
  {
    print(6, "Path slicing");
    path_slicer(ns, abstract_model.goto_functions, abstract_counterexample);
  }

  if(!check_prefix(predicates, abstract_model, abstract_counterexample, concrete_counterexample,
                   fail_info))
  {
    print(6, "Simulation successful");
    return false;
  }

  return true;
}

bool simulator_symext::check_prefix(const predicatest &, const abstract_modelt &,
                                    abstract_counterexamplet &abstract_counterexample,
                                    concrete_counterexamplet &concrete_counterexample,
                                    fail_infot &fail_info)
{
  assert(abstract_counterexample.steps.size() != 0);

  // Only a satisfiable check fills this again, so a spurious result leaves it cleared.
  concrete_counterexample.clear();

  // The maps in prefix hold iterators into its own equation and into
  // abstract_counterexample.steps, so both must stay alive and unchanged in layout until the check
  // returns. get_fail_info copies the steps, so fail_info does not depend on prefix afterwards.
  prefixt prefix(ns);
  goto_symex_statet state;
  state.initialize(goto_functions);
  state.use_value_set = false;

  build_equation_prefix(abstract_counterexample, prefix, state, false);

  if(shortest_prefix)
    return check_prefix_equation(abstract_counterexample, prefix, state, concrete_counterexample,
                                 fail_info);
  return check_full_trace(abstract_counterexample, prefix, state, concrete_counterexample,
                          fail_info);
}

// The path has to end with a state step that is a relevant, violated assertion, because only then
// does the ASSERT case emit the step that the closing checks demand. Steps that are not states are
// skipped and enter neither map.
void simulator_symext::build_equation_prefix(
  const abstract_counterexamplet &abstract_counterexample, prefixt &prefix,
  goto_symex_statet &state, bool constant_propagation)
{
  contextt new_symbols;
  goto_symext symex(ns, new_symbols, prefix.equation);
  symex.propagate_constants = constant_propagation;
  symex.executor_options.set_option("assertions", true);
  symex.executor_options.set_option("all-assertions", true);

  symex_target_equationt::SSA_stepst &ssa_steps = prefix.equation.SSA_steps;

  for(abstract_step_it it = abstract_counterexample.steps.begin();
      it != abstract_counterexample.steps.end(); it++)
  {
    if(!it->is_state())
      continue;

    const bool last = std::next(it) == abstract_counterexample.steps.end();
    const abstract_stept &step = *it;

    simulate_state_step(prefix, state, it, last,
                        [&](const goto_programt::instructiont &instruction)
                        {
                          switch(instruction.type)
                          {
                          case GOTO:
                            if(step.relevant)
                              symex.symex_step_goto(state, step.guard);
                            break;

                          // Assertions before the end are not executed: convert makes each
                          // assertion in the equation fail, so an earlier one would wrongly be
                          // forced to be violated as well.
                          case ASSERT:
                            if(last && step.relevant)
                            {
                              // The assertion must add exactly one SSA step, since the checks take
                              // the last step of the equation for the violated assertion.
                              const std::size_t size_before = ssa_steps.size();
                              symex.symex_step(goto_functions, state);
                              assert(ssa_steps.size() == size_before + 1);
                              (void)size_before;
                            }
                            break;

                          case RETURN: symex.symex_step_return(state); break;

                          case SYNC:
                          case START_THREAD:
                          case END_THREAD:
                          case ATOMIC_BEGIN:
                          case ATOMIC_END: break;

                          default:
                            if(step.relevant)
                              symex.symex_step(goto_functions, state);
                          }
                        });
  }

  assert(!ssa_steps.empty());
  assert(ssa_steps.back().is_assert());
}

void simulator_symext::simulate_state_step(
  prefixt &prefix, goto_symex_statet &state, abstract_step_it it, bool last,
  const std::function<void(const goto_programt::instructiont &)> &execute)
{
  symex_target_equationt::SSA_stepst &ssa_steps = prefix.equation.SSA_steps;
  const goto_programt::const_targett pc = it->pc->code.concrete_pc;

  if(last)
  {
    if(!pc->is_assert())
      throw "expected assertion at end of abstract trace";
    // On the final step a true guard would mean that the assertion held on the abstract path,
    // which is no counterexample.
    if(it->guard)
      throw "expected violated assertion at end of abstract trace";
  }

  // Position and thread are set anew for each step, because the abstract path decides what runs
  // next, not the place where the previous instruction left the state.
  state.source.pc = pc;
  state.source.thread_nr = it->thread_nr;
  // the executor moves the state on; a location step stays at the step
  const symex_targett::sourcet source = state.source;
  const std::size_t size_before = ssa_steps.size();
  // the step before the ones this abstract step adds
  const ssa_stept before = ssa_steps.empty() ? ssa_steps.end() : std::prev(ssa_steps.end());

  execute(*pc);

  if(ssa_steps.size() == size_before)
    prefix.equation.location(state.guard, source);

  // Every SSA step of this abstract step maps to it, so that any failing
  // step finds its abstract step.
  for(ssa_stept s = before == ssa_steps.end() ? ssa_steps.begin() : std::next(before);
      s != ssa_steps.end(); s++)
    prefix.step_map[s] = it;
  // The location step added above guarantees at least one SSA step here, so std::prev is valid
  // even when execute did nothing.
  prefix.reverse_step_map[it] = std::prev(ssa_steps.end());
}

void simulator_symext::convert(prop_convt &prop_conv, symex_target_equationt &equation,
                               ssa_stept last)
{
  for(ssa_stept it = equation.SSA_steps.begin(); it != equation.SSA_steps.end(); it++)
  {
    it->guard_literal = const_literal(true);

    switch(it->kind)
    {
    case symex_step_kindt::ASSIGNMENT:
    case symex_step_kindt::ASSUME:
    case symex_step_kindt::ASSERT:
    {
      // assignments and assumptions hold, the assertion fails
      const bool value = !it->is_assert();
      // Work on a copy: base_type changes its argument in place, and check_prefix_equation
      // converts the same equation again for later probes.
      exprt condition = it->cond_expr;
      base_type(condition, ns);
      prop_conv.set_to(condition, value);
      it->cond_literal = const_literal(value);
      break;
    }

    case symex_step_kindt::LOCATION:
    case symex_step_kindt::OUTPUT: break;

    default: assert(false);
    }

    if(it == last)
      break;
  }
}

// Constraints are added to whatever the procedure already holds, so callers pass a new one for
// each call.
decision_proceduret::resultt simulator_symext::solve(simulator_sat_dect &decision_procedure,
                                                     symex_target_equationt &equation,
                                                     ssa_stept last)
{
  convert(decision_procedure, equation, last);
  decision_procedure.set_message_handler(get_message_handler());
  decision_procedure.set_verbosity(get_verbosity());
  return decision_procedure.dec_solve();
}

bool simulator_symext::check_full_trace(const abstract_counterexamplet &abstract_counterexample,
                                        prefixt &prefix, goto_symex_statet &,
                                        concrete_counterexamplet &concrete_counterexample,
                                        fail_infot &fail_info)
{
  symex_target_equationt &equation = prefix.equation;
  print(6, "Prefix of size " + i2string(equation.SSA_steps.size()));

  const ssa_stept last = std::prev(equation.SSA_steps.end());
  simulator_sat_dect decision_procedure;
  decision_procedure.set_namespace(ns);

  switch(solve(decision_procedure, equation, last))
  {
  case decision_proceduret::D_SATISFIABLE:
    build_goto_trace(equation, decision_procedure, concrete_counterexample.goto_trace);
    return false;

  case decision_proceduret::D_UNSATISFIABLE:
    get_fail_info(abstract_counterexample, decision_procedure, prefix, last, fail_info);
    print(6, "Spurious counterexample.");
    return true;

  default: throw "unexpected result from dec_solve()";
  }
}

bool simulator_symext::check_prefix_equation(
  const abstract_counterexamplet &abstract_counterexample, prefixt &prefix, goto_symex_statet &,
  concrete_counterexamplet &concrete_counterexample, fail_infot &fail_info)
{
  symex_target_equationt &equation = prefix.equation;
  assert(!equation.SSA_steps.empty());
  assert(equation.SSA_steps.back().is_assert());
  print(6, "Unprocessed prefix of size " + i2string(equation.SSA_steps.size()));

  // the prefixes that can be infeasible end at an assertion or at an
  // assumption that is not trivially true
  std::vector<ssa_stept> state_array;
  // An assignment only defines a new SSA name and cannot contradict earlier steps, so prefixes
  // ending at one need no probe of their own.
  for(ssa_stept it = equation.SSA_steps.begin(); it != equation.SSA_steps.end(); it++)
    if(it->is_assert() || (it->is_assume() && !it->cond_expr.is_true()))
    {
      // get_fail_info makes the same demand, as it takes the failure's guard from this
      // instruction.
      assert(it->source.pc->is_assert() || it->source.pc->is_assume() || it->source.pc->is_goto());
      state_array.push_back(it);
    }
  print(6, "Processed prefix of size " + i2string(state_array.size()));

  // left: a prefix known feasible (or 0), right: the shortest known
  // infeasible one (or the number of candidates)
  long left = 0, right = long(state_array.size()), step = 1, index = 0;

  // With ten candidates and the first infeasible prefix at index 6, the probes are 0, 1, 3, 7, 4,
  // 6 and 5. Index 7 fails and sets right to 7, 6 fails and sets it to 6, and 5 succeeds, so left
  // + 1 reaches right and index 6 is reported. This works because extending an infeasible prefix
  // keeps it infeasible.
  while(true)
  {
    print(6, "Simulating prefix of size " + i2string(index + 1));

    const ssa_stept candidate = state_array[index];
    simulator_sat_dect decision_procedure;
    decision_procedure.set_namespace(ns);
    long next;

    switch(solve(decision_procedure, equation, candidate))
    {
    case decision_proceduret::D_SATISFIABLE:
      // A feasible prefix proves a real counterexample only when it reaches the assertion, which
      // is the last step. By then the whole equation has been converted, so the trace covers the
      // full path.
      if(candidate->is_assert())
      {
        build_goto_trace(equation, decision_procedure, concrete_counterexample.goto_trace);
        return false;
      }
      left = index;
      // The bound right - 1 keeps the probe inside the array and below the shortest prefix known
      // to fail.
      next = std::min(left + step, right - 1);
      step *= 2;
      break;

    case decision_proceduret::D_UNSATISFIABLE:
      // Each infeasible probe is shorter than the one before and overwrites the record, so at the
      // end fail_info describes the shortest. Feasible probes leave it alone.
      get_fail_info(abstract_counterexample, decision_procedure, prefix, candidate, fail_info);
      right = index;
      // The gallop restarts just after left. That probe already uses up the distance of one, so
      // step continues with 2.
      next = std::min(left + 1, index - 1);
      step = 2;
      break;

    default: throw "unexpected result from dec_solve()";
    }

    // This test must come before index is updated: if candidate 0 is infeasible, right is 0 and
    // next is -1. The loop cannot end here without a failure record, because a feasible last
    // candidate is the assertion and has already returned.
    if(left + 1 >= right)
    {
      print(6, "Spurious counterexample");
      print(6, "Simulation failed at " + fail_info.last_step().pc->location.as_string());
      return true;
    }

    index = next;
  }
}

void simulator_symext::get_fail_info(const abstract_counterexamplet &abstract_counterexample,
                                     const decision_proceduret &, const prefixt &prefix,
                                     const_ssa_stept failing, fail_infot &fail_info)
{
  fail_info.all_steps = abstract_counterexample.steps;

  const goto_programt::const_targett pc = failing->source.pc;
  assert(pc->is_assert() || pc->is_assume() || pc->is_goto());

  const abstract_step_it abstract_step = prefix.get_abstract_step(failing);

  fail_info.steps.clear();
  // The end of the range is exclusive, so std::next keeps the failing step itself as the last one;
  // a failure at the third step gives three steps.
  fail_info.steps.insert(fail_info.steps.end(), abstract_counterexample.steps.begin(),
                         std::next(abstract_step));

  fail_info.guard = pc->guard;
  // For a branch whose SSA guard is false the negated condition is recorded, so x == 1 becomes its
  // negation. Assertions and assumptions keep their condition as written.
  if(pc->is_goto() && failing->guard_expr.is_false())
    fail_info.guard.make_not();
}
