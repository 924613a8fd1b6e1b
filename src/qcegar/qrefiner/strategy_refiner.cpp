// The passes of the strategy refiner and its statistics.
#include "strategy_refiner.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <cegar/simulator/concrete_counterexample.h>
#include <gamechecker/qresults.h>
#include <langapi/language_util.h>
#include <cegar/abstractor/predicates/discover_predicates.h>
#include <qcegar/qabstractor/transitions.h>
#include <qcegar/qsimulator/qfail_info.h>
#include <util/simplify_expr.h>
#include <velmira/base/velmira.h>

namespace velmira
{

strategy_refinert::strategy_refinert(const argst &_args, velmirat &_driver,
                                     qsimulatort &_simulator):
    qrefinert(_args, _driver, _simulator),
    simulation_timer("velmira_simulation_time"), path_generation_timer("path_generation_time"),
    refinements_per_abstraction(driver.options.refinements), simulations(0), spurious_traces(0)
{
}

strategy_refinert::~strategy_refinert()
{
}

void strategy_refinert::do_refinement(qabstract_modelt &model, qresultst &results)
{
  std::set<unsigned> failures;
  refinement_passes(model, results, failures);
  fill_gaps(model, failures);
  share_among_copies(model);
}

void strategy_refinert::refinement_passes(qabstract_modelt &model, qresultst &results,
                                          std::set<unsigned> &failures)
{
  const bool no_simulation = driver.options.no_simulation;
  const bool mix = driver.options.mix;

  const escalationt escalation = watch_stall(results);
  stall.spurious = false;
  const unsigned passes = std::max(refinements_per_abstraction, escalation.states);

  // the candidates set aside as out of bounds (the first pass's that has
  // any), with the path and the instruction they were found at
  struct set_asidet
  {
    candidatest candidates;
    locationt instruction;
    std::unique_ptr<qabstract_counterexamplet> counterexample;
    stept step;
  } aside;
  out_of_bounds.clear();

  unsigned i = 0;
  // the refinable states whose passes added nothing, for the message of a
  // refinement that ends without progress
  unsigned idle_passes = 0;
  std::string first_idle;
  while(i < passes)
  {
    path_generation_timer.start();
    const int chosen = !escalation.active
      ? results.choose_refinement_state()
      : results.choose_refinement_state(i == 0 && escalation.coarsest_first ? qresultst::coarsest
                                                                            : qresultst::nearest);
    path_generation_timer.stop();
    if(chosen != 0)
    {
      // no refinable state is left: what was set aside is all there is
      if(!progress && !aside.candidates.empty())
      {
        print(6, "taking the candidates set aside");
        propagate(model, aside.instruction, *aside.counterexample, aside.step, aside.candidates);
      }
      return;
    }

    std::unique_ptr<qabstract_counterexamplet> counterexample = results.get_counterexample();
    assert(counterexample != nullptr && !counterexample->steps.empty());
    stept step = std::prev(counterexample->steps.end());
    print(8, path_generation_timer.output_latest_time());

    const unsigned pc = results.get_instruction();
    locationt instr_it = model.goto_program.instructions.begin();
    while(instr_it != model.goto_program.instructions.end() && instr_it->location_number != pc)
      ++instr_it;
    assert(instr_it != model.goto_program.instructions.end());

    // A stalled refinement, or one that split many values, adds the
    // path's facts to what it finds, at the step it refines: the chosen
    // state, or the failing step of a spurious path.
    split_values = false;
    auto escalate = [&](const candidatest &found)
    {
      if(!escalation.active && !split_values)
        return;
      candidatest facts;
      path_facts(model, *counterexample, step, found, facts);
      propagate(model, step->pc, *counterexample, step, facts);
    };

    const unsigned pass_start = i;
    // the predicates of a spurious path's failure, for the fallback below
    candidatest failing;

    if(!no_simulation)
    {
      concrete_counterexamplet concrete_counterexample;
      qfail_infot fail_info;

      simulations++;
      simulation_timer.start();
      const bool spurious =
        simulator.do_simulation(model, *counterexample, concrete_counterexample, fail_info);
      simulation_timer.stop();
      print(8, simulation_timer.output_latest_time());

      if(!spurious)
        print(6, "Trace to refinable state is genuine");
      else
      {
        print(6, "Trace to refinable state is spurious");
        spurious_traces++;
        stall.spurious = true;

        // the failing step is the last one the failure record copied
        assert(!fail_info.steps.empty());
        assert(fail_info.steps.size() <= counterexample->steps.size());
        step = std::next(counterexample->steps.begin(), long(fail_info.steps.size()) - 1);

        // (what the failure adds has its gaps closed at the end)
        recorded = &failures;

        for(const exprt &predicate : predicates_of(fail_info.guard, ns, driver.options.limits))
        {
          if(predicate.is_nil() || predicate.is_true())
            continue;
          std::cout << "calling trace_propagation from strategy_refiner [c] with "
                    << from_expr(ns, "", predicate) << std::endl;
          trace_propagation(model, *counterexample, step, predicate, false);
          failing.insert(predicate);
        }
        for(const exprt &predicate : predicates_of(fail_info.constraint, ns, driver.options.limits))
          if(!predicate.is_nil() && !predicate.is_true())
          {
            trace_propagation(model, *counterexample, step, predicate, false);
            failing.insert(predicate);
          }
        share_failing_condition(model, step->pc, fail_info.guard);
        recorded = nullptr;

        // A spurious path whose failure every location on it already
        // tracks says nothing new: while the refinement has added nothing,
        // it does not count, and the strategies at the chosen state are
        // compared as with --mix.
        if(mix)
          i++;
        else
        {
          escalate(failing);
          if(progress)
          {
            i++;
            continue;
          }
          print(6, "the spurious path adds no predicate: refining by the strategies");
        }
      }
    }

    candidatest candidates;
    const qabstract_transition_relationt &relation = instr_it->code.transition_relation;
    typedef qabstract_transition_relationt relationt;

    // An explicit transition object, or none, leaves the choice to the
    // kind of transition.
    transition_typet type = relation.transition_type;
    if(relation.transition != nullptr)
    {
      const transitiont &transition = *relation.transition;
      type = transition.type;
      if(transition.method == relationt::SYMBOLIC)
      {
        if(type != relationt::PROB_ASSIGN && type != relationt::NONDET_ASSIGN)
          throw std::runtime_error("unsupported symbolic transition type");
      }
      else if(transition.method != relationt::EXPLICIT)
        throw std::runtime_error("unknown abstraction method");
      else if(type != relationt::NORMAL_ASSIGN && type != relationt::PROB_ASSIGN &&
              type != relationt::NONDET_ASSIGN)
        throw std::runtime_error("unsupported explicit transition type");
    }

    if(relation.transition != nullptr && relation.transition->method == relationt::SYMBOLIC)
      refine_quant_symbolic_assign(model, instr_it, results, candidates);
    else
      switch(type)
      {
      case relationt::ASSUME_TRANSITION:
      case relationt::ASSERT_TRANSITION:
      case relationt::GOTO_TRANSITION:
        refine_conditional(model, instr_it, results, candidates);
        break;
      case relationt::NORMAL_ASSIGN:
        refine_normal_explicit_assign(model, instr_it, results, candidates);
        break;
      case relationt::PROB_ASSIGN: refine_prob_assign(model, instr_it, results, candidates); break;
      case relationt::NONDET_ASSIGN:
        refine_nondet_assign(model, instr_it, results, candidates);
        break;
      default:
        // a refinable state has more than one player-1 choice, which an
        // instruction of no kind never offers
        assert(false);
      }

    propagate(model, instr_it, *counterexample, step, candidates);
    // a test whose condition the strategies disagree on lacked it as a
    // failing one does
    if((instr_it->is_goto() || instr_it->is_assume()) &&
       candidates.count(instr_it->code.concrete_pc->guard) != 0)
      share_failing_condition(model, instr_it, instr_it->code.concrete_pc->guard);
    escalate(candidates);
    i++;

    // Nothing yet: the failure's predicates go back over every path to the
    // failing step's location, reaching the locations off this path.
    if(!progress)
      for(const exprt &predicate : failing)
        predecessor_propagation(model, step->pc, predicate);

    if(!out_of_bounds.empty())
    {
      if(aside.candidates.empty())
        aside = {std::move(out_of_bounds), instr_it, std::move(counterexample), step};
      out_of_bounds.clear();
    }

    // While the refinement has added nothing, a pass does not count: the
    // next refinable state is tried, until one adds a predicate or none is
    // left.
    if(!progress)
    {
      if(idle_passes++ == 0)
        first_idle = describe_chosen_state(model, instr_it, results);
      print(6, "no predicate for the refinable state: choosing another one");
      i = pass_start;
      no_progress_detail = first_idle;
      if(idle_passes > 1)
        no_progress_detail += " and " + std::to_string(idle_passes - 1) + " other refinable state" +
          (idle_passes > 2 ? "s" : "");
    }
  }
}

void strategy_refinert::share_failing_condition(qabstract_modelt &model, locationt failing,
                                                const exprt &guard)
{
  if(!failing->is_goto() && !failing->is_assume())
    return;
  // the predicates of the condition at the failing step whose gaps are
  // closed: those that the program decides step by step
  std::vector<exprt> shared;
  for(const exprt &predicate : located_atoms(failing, guard))
    if(fills_gaps(predicate))
      shared.push_back(predicate);
  if(shared.empty())
    return;
  for(locationt l = model.goto_program.instructions.begin();
      l != model.goto_program.instructions.end(); ++l)
  {
    if(l == failing || (!l->is_goto() && !l->is_assume()) ||
       l->code.transition_relation.reach == false_exprt())
      continue;
    for(const exprt &predicate : located_atoms(l, l->code.concrete_pc->guard))
      if(std::find(shared.begin(), shared.end(), predicate) != shared.end())
        add_predicate_locally(model, l, register_predicate(model, predicate));
  }
}

std::string strategy_refinert::describe_chosen_state(const qabstract_modelt &model,
                                                     locationt instruction, qresultst &results)
{
  std::string state;
  for(const auto &[nr, local] : instruction->code.transition_relation.local_predicates)
    if(local)
    {
      const std::string p = from_expr(ns, "", model.predicates[nr]);
      state += (state.empty() ? "" : " && ") +
        (results.get_refinable_state_value(nr) ? p : "!(" + p + ")");
    }
  const std::string where = instruction->location.as_string();
  return "the refinable state " + (state.empty() ? std::string("TRUE") : state) + " of location " +
    std::to_string(instruction->location_number) + (where.empty() ? "" : " (" + where + ")");
}

void strategy_refinert::propagate(qabstract_modelt &model, locationt instruction,
                                  qabstract_counterexamplet &counterexample, stept step,
                                  const candidatest &candidates)
{
  typedef velmira_optionst::propagationt propagationt;
  const propagationt p = driver.options.propagation;
  for(const exprt &candidate : candidates)
    for(const exprt &predicate : atoms_of(candidate))
    {
      if(p == propagationt::none)
        no_propagation(model, instruction, predicate);
      else if(p == propagationt::global)
        global_propagation(model, predicate);
      else if(p == propagationt::trace)
        trace_propagation(model, counterexample, step, predicate, false);
      else
        predecessor_propagation(model, instruction, predicate);
    }
}

void strategy_refinert::print_statistics(std::ostream &out)
{
  const bool no_simulation = driver.options.no_simulation;
  if(no_simulation && driver.options.propagation != velmira_optionst::propagationt::trace)
    return;
  if(get_verbosity() > 7)
    out << "[end] " << path_generation_timer.output_total_time() << '\n';
  if(no_simulation)
    return;
  out << "[end] " << simulation_timer.output_total_time() << '\n';
  out << "[end] spurious_traces: " << spurious_traces << " (out of " << simulations << ")\n";
}

}
