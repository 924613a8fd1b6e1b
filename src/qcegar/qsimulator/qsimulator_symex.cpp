/*
 * Decides whether the concrete program can follow an abstract path, by turning the path into an
 * equation of assignments and assumptions and giving it to a SAT solver. The equation is built
 * once, together with a map from its steps back to the abstract steps and the predicate
 * constraints of each abstract state. Depending on shortest_prefix, the solver is then asked about
 * growing prefixes until the first infeasible one is found, or about the whole equation at once.
 * The slicer tells the conversion what to leave out through the ignore flags of the equation
 * steps, so it has to run before the probe.
 */
#include "qsimulator_symex.h"

#include <cassert>
#include <iostream>
#include <iterator>
#include <set>
#include <vector>

#include <goto-symex/build_goto_trace.h>
#include <goto-symex/goto_symex.h>
#include <langapi/language_util.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/symbol_finders.h>
#include <velmira/base/velmira.h>

#include "qpath_slicer.h"

namespace velmira
{

namespace
{

const char *const path_separator = "***********************************";
const char *const equation_separator = "*******************************";

// true when there are no conjuncts, the conjunct itself when there is one
exprt conjunction(const std::vector<exprt> &conjuncts)
{
  if(conjuncts.empty())
    return true_exprt();
  if(conjuncts.size() == 1)
    return conjuncts.front();
  // Two or more conjuncts become the operands of a single flat conjunction, not of nested pairs.
  exprt result("and", bool_typet());
  result.operands() = conjuncts;
  return result;
}

// the instructions whose steps can make a growing prefix infeasible
bool is_branch(const goto_programt::instructiont &instruction)
{
  return instruction.is_goto() || instruction.is_assume() || instruction.is_assert();
}

} // namespace

qsimulator_symext::abstract_stept
qsimulator_symext::prefixt::get_abstract_step(const_ssa_stept ssa_step) const
{
  // build_equation_prefix enters each step it adds to the equation, so the lookup fails only for a
  // step that does not belong to this prefix.
  auto it = step_map.find(ssa_step);
  assert(it != step_map.end());
  return it->second;
}

// Gives the constraints of an abstract step at the first of its equation steps and an empty map at
// the others. If an assignment yields e1, e2 and e3, its constraints come with e1 alone, so a walk
// over the equation meets them once and before the effects of the instruction.
const qsimulator_symext::concretisationt &
qsimulator_symext::prefixt::constraints_at(const symex_target_equationt &equation,
                                           const_ssa_stept ssa_step) const
{
  // The result is a reference, so the empty map has to outlive the call.
  static const concretisationt none;
  const abstract_stept a = get_abstract_step(ssa_step);
  // The comparison is between positions in the path, not contents: two visits to the same
  // instruction are different abstract steps and each has its own constraints.
  if(ssa_step != equation.SSA_steps.begin() && get_abstract_step(std::prev(ssa_step)) == a)
    return none;
  auto map_entry = concretisation.find(a);
  assert(map_entry != concretisation.end());
  return map_entry->second;
}

// By default the path is simulated without path slicing, and the shortest infeasible prefix is
// searched for.
qsimulator_symext::qsimulator_symext(const argst &_args, velmirat &_driver):
    qsimulatort(_args, _driver), path_slicing(false), shortest_prefix(true)
{
}

bool qsimulator_symext::do_simulation(const qabstract_modelt &model,
                                      qabstract_counterexamplet &abstract_counterexample,
                                      concrete_counterexamplet &concrete_counterexample,
                                      qfail_infot &fail_info)
{
  print(6, "Simulating abstract counterexample on concrete program");

  std::cout << path_separator << std::endl << abstract_counterexample << std::endl;

  if(path_slicing)
  {
    print(6, "Path slicing");
    // This only clears relevance flags. The steps stay in the path, and build_equation_prefix
    // still takes their predicates while it skips their instructions.
    qpath_slicer(ns, model.goto_program, abstract_counterexample);
  }

  std::cout << path_separator << std::endl
            << abstract_counterexample << std::endl
            << path_separator << std::endl;

  const bool spurious =
    check_prefix(model, abstract_counterexample, concrete_counterexample, fail_info);
  if(!spurious)
    print(6, "Simulation successful");
  return spurious;
}

// Needs a path with at least one step. The equation and the symbolic state live only for this
// call, which is why fail_info receives copies of the path's steps and of the expressions.
bool qsimulator_symext::check_prefix(const qabstract_modelt &model,
                                     qabstract_counterexamplet &abstract_counterexample,
                                     concrete_counterexamplet &concrete_counterexample,
                                     qfail_infot &fail_info)
{
  assert(abstract_counterexample.steps.size() != 0);

  concrete_counterexample.clear();

  prefixt prefix(ns);
  goto_symex_statet state;
  // assignments of the simulation leave the points-to sets alone
  state.use_value_set = false;

  std::cout << equation_separator << std::endl
            << abstract_counterexample << equation_separator << std::endl;

  build_equation_prefix(model, abstract_counterexample, prefix, state, true);

  std::cout << equation_separator << std::endl
            << prefix.equation << equation_separator << std::endl;

  if(shortest_prefix)
    return check_prefix_equation(model, abstract_counterexample, prefix, state,
                                 concrete_counterexample, fail_info);
  return check_full_trace(model, abstract_counterexample, prefix, state, concrete_counterexample,
                          fail_info);
}

// Checks the equation up to and including last. Each call replaces the solver, so constraints of
// an earlier probe cannot leak into this one; the new solver stays with the caller, who may read
// the satisfying assignment from it. The ignore flags must already be set for this prefix.
decision_proceduret::resultt qsimulator_symext::probe(prefixt &prefix, ssa_stept last,
                                                      std::unique_ptr<simulator_sat_dect> &dect)
{
  dect = std::make_unique<simulator_sat_dect>();
  dect->set_namespace(ns);
  convert(prefix, *dect, prefix.equation, last);
  dect->set_message_handler(get_message_handler());
  dect->set_verbosity(get_verbosity());
  return dect->dec_solve();
}

// Finds the shortest infeasible prefix by a search with growing strides, then tries to explain its
// failure with fewer predicates. Returns false, leaving fail_info untouched, when the longest
// candidate prefix is feasible; the concrete counterexample is not filled in here.
bool qsimulator_symext::check_prefix_equation(const qabstract_modelt &model,
                                              qabstract_counterexamplet &abstract_counterexample,
                                              prefixt &prefix, goto_symex_statet &,
                                              concrete_counterexamplet &, qfail_infot &fail_info)
{
  symex_target_equationt &equation = prefix.equation;
  assert(!prefix.equation.SSA_steps.empty());
  print(6, "Unprocessed prefix of size " + i2string(equation.SSA_steps.size()));

  // the candidates: the steps that bring constraints and those of
  // branches, assumptions and assertions; a step that is false by itself
  // ends them
  std::vector<ssa_stept> state_array;
  for(ssa_stept it = equation.SSA_steps.begin(); it != equation.SSA_steps.end(); ++it)
  {
    // Any prefix that contains such a step is infeasible, so later steps cannot be the first
    // failure and need no probe.
    if((it->is_assume() && it->cond_expr.is_false()) || it->guard_expr.is_false())
    {
      state_array.push_back(it);
      break;
    }
    if(it->guard_expr.is_true() &&
       (!is_branch(*it->source.pc) || (it->is_assume() && it->cond_expr.is_true())))
      continue;
    state_array.push_back(it);
  }

  // Without a candidate no step restricts the path, so it counts as genuine without a call of the
  // solver.
  if(state_array.empty())
    return false;

  const unsigned n = unsigned(state_array.size());
  print(6, "Processed prefix of size " + i2string(n));

  std::unique_ptr<simulator_sat_dect> dect;
  // Candidates up to left are feasible once left has been probed, and the one at right is
  // infeasible once right is below n. This relies on an infeasible prefix staying infeasible when
  // it grows. With n = 10 and the first failure at 5, the probes are 0, 1, 3, 7, 4, 6 and 5.
  unsigned left = 0, right = n, index = 0, stride = 1;
  while(true)
  {
    assert(index < state_array.size());
    assert(index >= left);
    assert(index < right);

    print(6, "Simulating prefix of size " + i2string(index + 1));

    const ssa_stept last = state_array[index];
    prefix_slicer(prefix, equation, last);

    unsigned next;
    switch(probe(prefix, last, dect))
    {
    case decision_proceduret::D_SATISFIABLE:
      // The last candidate covers whatever could contradict the path, so a feasible answer here
      // settles the matter.
      if(index == n - 1)
        return false;
      left = index;
      // The stride doubles while prefixes stay feasible: from left = 1 with stride 2 the next
      // probe is 3, and from there with stride 4 it is 7.
      next = left + stride;
      stride *= 2;
      break;

    case decision_proceduret::D_UNSATISFIABLE:
      // Each infeasible probe lies before the previous one, so the last write of fail_info
      // describes the candidate at right.
      get_fail_info(model, abstract_counterexample, *dect, prefix, last, fail_info);
      right = index;
      // The failure now lies between left and right, so the search restarts just behind left with
      // small steps.
      next = left + 1;
      stride = 2;
      break;

    default: throw "unexpected result from dec_solve()";
    }

    if(left + 1 >= right)
      break;
    // The candidate at right is already known to be infeasible, so the next probe stays below it.
    // At the start right is n, which also keeps the index inside the array.
    index = next < right ? next : right - 1;
  }

  // The first infeasible candidate is the one at right. Narrow the
  // explanation: its instruction's condition alone, else one predicate of
  // its state, else all of them (as the search left fail_info). Each probe
  // slices for the constraints it holds.
  const ssa_stept failing = state_array[right];
  // The iterator gives access to the constraints stored in the prefix itself. The slicer, the
  // conversion and get_fail_info read them from there, so changing them through concr is enough to
  // alter a probe.
  auto concr = prefix.concretisation.find(prefix.get_abstract_step(failing));
  assert(concr != prefix.concretisation.end());
  const concretisationt saved = concr->second;

  // true when the probe with the failing step's constraints set so is
  // infeasible, and then fail_info describes it
  auto infeasible_with = [&](const concretisationt &constraints)
  {
    concr->second = constraints;
    prefix_slicer(prefix, equation, failing);
    switch(probe(prefix, failing, dect))
    {
    case decision_proceduret::D_SATISFIABLE: return false;
    case decision_proceduret::D_UNSATISFIABLE:
      get_fail_info(model, abstract_counterexample, *dect, prefix, failing, fail_info);
      return true;
    default: throw "unexpected result from dec_solve()";
    }
  };

  // With a condition of its own and the predicates 2 and 5 at the failing step, the probes hold no
  // predicate, then 2, then 5, and stop at the first infeasible one. If only the probe with 5 is
  // infeasible, fail_info.constraint becomes the literal of 5 alone. If none is, fail_info still
  // holds both from the search, because feasible probes do not write it.
  bool explained = false;
  if(!fail_info.guard.is_nil() && !fail_info.guard.is_true())
    explained = infeasible_with(concretisationt());
  for(auto entry = saved.begin(); !explained && entry != saved.end(); ++entry)
    explained = infeasible_with(concretisationt{*entry});

  // The probes have overwritten the constraints of this step, so the full set is put back before
  // the prefix is used again.
  concr->second = saved;
  return true;
}

// Asks the solver once about the whole equation. A feasible path yields a concrete trace; for an
// infeasible one the failure is placed at a late step without searching for the earliest.
bool qsimulator_symext::check_full_trace(const qabstract_modelt &model,
                                         qabstract_counterexamplet &abstract_counterexample,
                                         prefixt &prefix, goto_symex_statet &,
                                         concrete_counterexamplet &concrete_counterexample,
                                         qfail_infot &fail_info)
{
  symex_target_equationt &equation = prefix.equation;
  assert(!prefix.equation.SSA_steps.empty());
  print(6, "Prefix of size " + i2string(equation.SSA_steps.size()));

  // The equation of a path ends with the location step of its last state;
  // the whole of it is checked at once, without slicing.
  const ssa_stept last = std::prev(equation.SSA_steps.end());
  std::unique_ptr<simulator_sat_dect> dect;
  switch(probe(prefix, last, dect))
  {
  case decision_proceduret::D_SATISFIABLE:
    // The trace is built from the satisfying assignment, so it needs the very solver that has just
    // answered.
    build_goto_trace(equation, *dect, concrete_counterexample.goto_trace);
    return false;

  case decision_proceduret::D_UNSATISFIABLE:
  {
    // the failure lies at the last step that can make a prefix infeasible
    ssa_stept failing = last;
    while(failing != equation.SSA_steps.begin() && failing->guard_expr.is_true() &&
          !is_branch(*failing->source.pc))
      --failing;
    get_fail_info(model, abstract_counterexample, *dect, prefix, failing, fail_info);
    print(6, "Spurious counterexample.");
    return true;
  }

  default: throw "unexpected result from dec_solve()";
  }
}

// Walks the abstract states in path order, recording for each the predicates that hold before its
// instruction and then executing that instruction symbolically. Afterwards each equation step has
// an entry in step_map and each abstract state has one in concretisation, even if it is empty; the
// lookups elsewhere assert this.
void qsimulator_symext::build_equation_prefix(
  const qabstract_modelt &model, const qabstract_counterexamplet &abstract_counterexample,
  prefixt &prefix, goto_symex_statet &state, bool constant_propagation)
{
  prefix.concretisation.clear();

  contextt new_symbols;
  // the constraints recorded so far on the path
  std::set<exprt> seen;
  goto_symext symex(ns, new_symbols, prefix.equation);
  symex.propagate_constants = constant_propagation;
  symex.executor_options.set_option("all-assertions", true);

  // the simulator executes single instructions; calls are inlined
  static const goto_functionst no_functions;

  assert(!abstract_counterexample.steps.empty());

  symex_target_equationt::SSA_stepst &steps = prefix.equation.SSA_steps;
  for(abstract_stept s = abstract_counterexample.steps.begin();
      s != abstract_counterexample.steps.end(); ++s)
  {
    if(s->step_type != qabstract_stept::STATE)
      continue;

    const qabstract_programt::instructiont &abstract_instruction = *s->pc;
    const goto_programt::const_targett concrete = abstract_instruction.code.concrete_pc;

    // Every step's equation steps come from the step's own instruction,
    // also the location step of a step that executes nothing (so that the
    // failure of a prefix can be traced back to that instruction).
    symex_targett::sourcet source(concrete);
    source.thread_nr = s->thread_nr;
    state.source = source;

    // the predicates local here, with the values of the abstract state,
    // over the values before the instruction
    concretisationt concretisation;
    std::vector<exprt> conjuncts;
    // Predicates that are not local here, or that have no value in this state, contribute nothing.
    for(const auto &[nr, local] : abstract_instruction.code.transition_relation.local_predicates)
    {
      if(!local || nr >= s->predicate_values.size())
        continue;
      exprt literal = model.predicates[nr];
      if(!s->predicate_values[nr])
        literal = gen_not(literal);
      // Renaming must come before the instruction is executed, since execution moves the state on
      // to the values after it.
      symex.rename(state, literal);
      // A renamed literal names particular versions of the variables. While these are not assigned
      // again, the same predicate value gives the same literal at a later step and is left out
      // there; after an assignment the literal differs and is recorded anew.
      if(literal.is_true() || !seen.insert(literal).second)
        continue;
      concretisation[nr] = std::make_pair(bool(s->predicate_values[nr]), literal);
      conjuncts.push_back(literal);
    }

    // the equation step before this step's first one
    const std::size_t size_before = steps.size();
    // With an empty equation there is no earlier step to remember; the loop that fills step_map
    // tests size_before for the same reason and then starts at the beginning.
    const ssa_stept before = size_before == 0 ? steps.end() : std::prev(steps.end());

    // The last entry of the path is not executed. A state there contributes its predicates and a
    // location step only.
    if(std::next(s) != abstract_counterexample.steps.end())
    {
      switch(concrete->type)
      {
      case GOTO:
        // The guard of the abstract step gives the direction in which the path leaves the branch.
        if(s->relevant)
          symex.symex_step_goto(state, s->guard);
        break;

      case ASSERT:
        // The path continues behind this assertion, so it is executed like a branch with its
        // condition taken as true.
        if(s->relevant)
          symex.symex_step_goto(state, true);
        break;

      case SYNC:
      case START_THREAD:
      case END_THREAD:
      case END_FUNCTION:
      case ATOMIC_BEGIN:
      case ATOMIC_END: break;

      default:
        if(s->relevant)
          symex.symex_step(no_functions, state);
      }
    }

    // Without a step of its own, an instruction that was skipped or executes nothing would have no
    // place in the equation for its predicates.
    if(steps.size() == size_before)
      prefix.equation.location(state.guard, source);

    prefix.concretisation[s] = concretisation;
    // The conjunction goes to the last equation step of the instruction, while constraints_at
    // hands out the single constraints at the first. A prefix that ends at the marked step thus
    // holds both the constraints and the whole effect of the instruction.
    steps.back().guard_expr = conjunction(conjuncts);

    // An instruction may yield several equation steps (an assignment
    // through a pointer that may point to several objects, for one): each
    // of them belongs to this step.
    for(ssa_stept e = size_before == 0 ? steps.begin() : std::next(before); e != steps.end(); ++e)
      prefix.step_map[e] = s;
  }

  assert(!prefix.equation.SSA_steps.empty());
}

// Sets the ignore flags of the steps up to last, starting afresh on each call because they depend
// on the prefix and on the constraints it holds. The identifiers of the constraints are the seed.
// Constraints themselves are not subject to the flags, so convert asserts them also at ignored
// steps.
void qsimulator_symext::prefix_slicer(prefixt &prefix, symex_target_equationt &equation,
                                      ssa_stept last)
{
  find_symbols_sett relevant_ids;
  const ssa_stept end = std::next(last);

  for(ssa_stept e = equation.SSA_steps.begin(); e != end; ++e)
  {
    e->ignore = true;
    for(const auto &entry : prefix.constraints_at(equation, e))
    {
      exprt constraint = entry.second.second;
      base_type(constraint, ns);
      find_any_nonconst_symbols(constraint, relevant_ids);
    }
  }

  // Steps join while the identifiers grow: the assumptions and assertions
  // that say something, and the assignments (but the last step) of an
  // identifier already relevant.
  std::size_t size_before;
  // A forward pass can meet an assignment before the step that makes it relevant. For x1 = 5, y1 =
  // x1 + 1 and the assumption y1 > 9, the first pass takes the assumption, the second the
  // assignment of y1 and the third that of x1; no identifier is new then, and the loop ends.
  do
  {
    size_before = relevant_ids.size();
    for(ssa_stept e = equation.SSA_steps.begin(); e != end; ++e)
    {
      if(!e->ignore)
        continue;
      bool relevant = false;
      if(e->is_assume() || e->is_assert())
        relevant = !e->cond_expr.is_true();
      else if(e->is_assignment() && e != last)
      {
        find_symbols_sett ids;
        find_any_nonconst_symbols(e->cond_expr, ids);
        for(const irep_idt &id : ids)
          relevant |= relevant_ids.count(id) != 0;
      }
      if(relevant)
      {
        e->ignore = false;
        find_any_nonconst_symbols(e->cond_expr, relevant_ids);
      }
    }
  } while(relevant_ids.size() > size_before);
}

std::string qsimulator_symext::line_start() const
{
  return "[" + i2string(driver.iteration) + "] simulation ";
}

// Hands the prefix up to last to the solver and logs it. Constraints are marked [a] and
// assumptions that say something [c]; ignored steps appear only through their constraints.
void qsimulator_symext::convert(prefixt &prefix, prop_convt &prop_conv,
                                symex_target_equationt &equation, ssa_stept last)
{
  const ssa_stept end = std::next(last);
  for(ssa_stept e = equation.SSA_steps.begin(); e != end; ++e)
  {
    const unsigned pc = prefix.get_abstract_step(e)->pc->location_number;
    for(const auto &[nr, entry] : prefix.constraints_at(equation, e))
    {
      exprt constraint = entry.second;
      // The types are resolved in a copy, so the constraint stored in the prefix keeps its own.
      base_type(constraint, ns);
      prop_conv.set_to(constraint, true);
      std::cout << line_start() << "[a] : " << from_expr(ns, "", constraint) << " [pred=" << nr
                << ", pc=" << pc << "]" << std::endl;
    }

    // The equation describes one fixed path, so the guard of a step is simply true. It is set
    // before the ignore test so that ignored steps have it as well.
    e->guard_literal = const_literal(true);

    if(e->ignore)
      continue;

    if(e->is_assignment() || e->is_assume())
    {
      exprt condition = e->cond_expr;
      base_type(condition, ns);
      if(!condition.is_true())
        prop_conv.set_to(condition, true);
      // The condition has just been forced to hold, or was true anyway, so its literal is
      // constant.
      e->cond_literal = const_literal(true);
      std::cout << line_start() << (e->is_assume() && !condition.is_true() ? "[c]" : "   ") << " : "
                << from_expr(ns, "", condition) << " [pc=" << pc << "]" << std::endl;
    }
    else if(e->is_location() || e->is_output())
      std::cout << line_start() << "    : " << (e->is_location() ? "LOCATION" : "OUTPUT")
                << " [pc=" << pc << "]" << std::endl;
    else
      assert(false);
  }
}

// Writes the prefix in the layout of convert's log but without a solver. Ignored steps are shown
// too, marked with a minus sign; location and output steps appear only through their constraints.
void qsimulator_symext::output(std::ostream &out, const prefixt &prefix,
                               const symex_target_equationt &equation, const_ssa_stept last) const
{
  const const_ssa_stept end = std::next(last);
  for(const_ssa_stept e = equation.SSA_steps.begin(); e != end; ++e)
  {
    const unsigned pc = prefix.get_abstract_step(e)->pc->location_number;
    const char *mark = e->ignore ? "-" : " ";
    for(const auto &[nr, entry] : prefix.constraints_at(equation, e))
    {
      exprt constraint = entry.second;
      base_type(constraint, ns);
      out << line_start() << "[g]" << mark << ": " << from_expr(ns, "", constraint)
          << " [pred=" << nr << ", pc=" << pc << "]" << std::endl;
    }

    if(e->is_assignment() || e->is_assume())
    {
      exprt condition = e->cond_expr;
      base_type(condition, ns);
      out << line_start() << (e->is_assume() && !condition.is_true() ? "[c]" : "   ") << mark
          << ": " << from_expr(ns, "", condition) << " [pc=" << pc << "]" << std::endl;
    }
    else if(!e->is_location() && !e->is_output())
      assert(false);
  }
}

// Describes the failure at the given equation step, which must belong to a branch, an assumption
// or an assertion, or carry a guard other than true. The result depends on the constraints held by
// the prefix at this moment, which is how the narrowing probes obtain a smaller constraint.
void qsimulator_symext::get_fail_info(const qabstract_modelt &model,
                                      const qabstract_counterexamplet &abstract_counterexample,
                                      const simulator_sat_dect &, const prefixt &prefix,
                                      ssa_stept failing, qfail_infot &fail_info)
{
  const ssa_stept c_it = failing;
  fail_info.trace.assign(abstract_counterexample.steps.begin(),
                         abstract_counterexample.steps.end());

  assert(c_it->source.pc->is_assert() || c_it->source.pc->is_assume() ||
         c_it->source.pc->is_goto() || !c_it->guard_expr.is_true());

  const abstract_stept a = prefix.get_abstract_step(failing);
  // The end of a range is exclusive, so it lies one behind the failing step to include it.
  fail_info.steps.assign(abstract_counterexample.steps.begin(), std::next(a));

  fail_info.guard = failing->source.pc->guard;
  if(failing->source.pc->is_goto() && failing->guard_expr.is_false())
    fail_info.guard = gen_not(fail_info.guard);

  auto concr = prefix.concretisation.find(a);
  assert(concr != prefix.concretisation.end());
  std::vector<exprt> literals;
  // The literals are rebuilt from the model's predicates because the recorded ones carry renamed
  // variables. A predicate whose renamed literal was already recorded earlier on the path has no
  // entry here and is therefore missing from the constraint.
  for(const auto &[nr, entry] : concr->second)
    literals.push_back(entry.first ? model.predicates[nr] : gen_not(model.predicates[nr]));
  fail_info.constraint = conjunction(literals);
}

}
