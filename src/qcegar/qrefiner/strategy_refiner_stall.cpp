// The stall watcher of the strategy refiner and the conditions of an
// abstract path that a stalled refinement adds.
#include "strategy_refiner.h"

#include <algorithm>
#include <cmath>

#include <gamechecker/qresults.h>
#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/std_code.h>
#include <util/std_expr.h>
#include <util/symbol_finders.h>
#include <velmira/base/velmira.h>

namespace velmira
{

namespace
{

// Bounds that differ only in the last bits of their computation are the
// same: a game that grew by states that do not matter may give its values
// in another order of operations.
bool same_bound(double a, double b)
{
  if(a == b || (std::isnan(a) && std::isnan(b)))
    return true;
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// the variable under the selections of a left-hand side (a, for a[i].m);
// a dereference, which may write anything, is returned as it is
const exprt &assigned_root(const exprt &lhs)
{
  const exprt *e = &lhs;
  while((e->id() == "index" || e->id() == "member" || e->id() == "typecast") && e->has_operands())
    e = &e->op0();
  return *e;
}

// Each value that the state s of a path gives one of the variables, as a
// predicate: x == c, x or !x for a Boolean, a[k] == c for each cell of an
// array of at most max_cells cells whose value s knows. (A pointer's
// constant address is no predicate; null is.)
void known_values(const program_factst &facts, const program_factst::statet &s,
                  const namespacet &ns, const std::vector<exprt> &variables, unsigned max_cells,
                  std::set<exprt> &dest)
{
  auto one_value = [&](const exprt &place)
  {
    const std::optional<std::set<exprt>> values = facts.place_values(place, s);
    if(!values || values->size() != 1 || !values->begin()->is_constant())
      return;
    const exprt &value = *values->begin();
    if(value.type().id() == "bool")
      dest.insert(value.is_true() ? place : gen_not(place));
    else
      dest.insert(equality_exprt(place, value));
  };
  for(const exprt &variable : variables)
  {
    const typet &type = ns.follow(variable.type());
    if(type.id() != "array")
    {
      one_value(variable);
      continue;
    }
    const exprt &size_expr = to_array_type(type).size();
    mp_integer size;
    if(to_integer(size_expr, size) || size < 0 || size > max_cells)
      continue;
    for(mp_integer k = 0; k < size; k += 1)
      one_value(index_exprt(variable, from_integer(k, size_expr.type()), type.subtype()));
  }
}

} // namespace

strategy_refinert::escalationt strategy_refinert::watch_stall(qresultst &results)
{
  const unsigned stall_rounds = driver.options.limits.stall_rounds;
  const double lower = results.get_min_init_lb(), upper = results.get_max_init_ub(),
               difference = results.get_max_init_diff();
  // A refinement after which the game's reachable part grew by half for
  // each state it refined separated states that the program reaches: one
  // that unrolls a loop or follows a list node by node does so in every
  // pass until its bounds move, where a stalled one adds predicates that
  // only split states it never reaches (one more value above a loop's
  // range). (An escalated refinement of many states grows the game by
  // their number alone; one that followed a spurious path, unrolling a
  // loop once more, grows it too, also where it stalls.)
  const double states = results.get_num_reachable_states();
  const bool grew = stall.seen && !stall.spurious && states > 0 &&
    states >= stall.states * std::pow(growth_factor, double(stall.refined));
  const bool unchanged = stall.seen && same_bound(stall.lower, lower) &&
    same_bound(stall.upper, upper) && same_bound(stall.difference, difference);
  // (bounds that crawl start an escalation, but do not keep one going:
  // an escalated refinement that moves them at all has done its work)
  const bool crawled = stall.seen && stall.unchanged < stall_rounds && std::isfinite(difference) &&
    difference > 0 && difference > crawl_factor * stall.difference;
  // (before the escalation a growth only holds the count: a loop that
  // needs a few unrollings before it stalls has grown the game; once
  // escalated, a growth ends the escalation)
  stall.unchanged = !unchanged && !crawled ? 0
    : !grew                                ? stall.unchanged + 1
    : stall.unchanged < stall_rounds       ? stall.unchanged
                                           : 0;
  stall.seen = true;
  stall.lower = lower;
  stall.upper = upper;
  stall.difference = difference;
  stall.states = states;

  escalationt escalation;
  stall.refined = std::max(refinements_per_abstraction, 1u);
  if(stall.unchanged < stall_rounds)
    return escalation;

  const unsigned level = stall.unchanged - stall_rounds;
  escalation.active = true;
  escalation.coarsest_first = level >= 1;
  if(level >= 2)
    escalation.states =
      std::min(driver.options.limits.stalled_states, 1u << std::min(level - 1, 31u));
  stall.refined = std::max(stall.refined, escalation.states);
  print(8,
        "the bounds at the initial states have not moved (or hardly) for " +
          std::to_string(stall.unchanged) + " refinements: refining " +
          std::to_string(escalation.states) + (escalation.states == 1 ? " state" : " states") +
          " with the conditions of its path");
  return escalation;
}

void strategy_refinert::path_facts(const qabstract_modelt &model,
                                   const qabstract_counterexamplet &counterexample, stept last,
                                   const candidatest &found, candidatest &candidates) const
{
  const locationt instruction = last->pc;
  find_symbols_sett relevant;
  // the relevant variables as the predicates have them
  std::map<irep_idt, exprt> variables;
  auto add_relevant = [&](const exprt &e)
  {
    find_any_nonconst_symbols(e, relevant);
    has_subexpr(e,
                [&](const exprt &x)
                {
                  if(x.id() == "symbol" && relevant.count(x.get("identifier")) != 0)
                    variables.emplace(x.get("identifier"), x);
                  return false;
                });
  };
  for(const auto &[nr, local] : instruction->code.transition_relation.local_predicates)
    if(local)
      add_relevant(model.predicates[nr]);
  for(const exprt &e : found)
    add_relevant(e);

  // Walked from the chosen state back to the start: what the path decided
  // or tracked at a step still holds at the end where nothing after it
  // assigns its variables.
  find_symbols_sett assigned;
  auto holds = [&](const exprt &e)
  {
    find_symbols_sett own;
    find_any_nonconst_symbols(e, own);
    bool shares = false;
    for(const irep_idt &symbol : own)
    {
      if(assigned.count(symbol) != 0)
        return false;
      shares |= relevant.count(symbol) != 0;
    }
    return shares;
  };

  // the steps up to last, from last backwards
  std::vector<const qabstract_stept *> prefix;
  for(auto step = counterexample.steps.begin();; ++step)
  {
    prefix.push_back(&*step);
    if(step == last)
      break;
  }
  // (the last step's own instruction has not run yet, and what it tracks
  // is tracked there already)
  for(auto it = std::next(prefix.rbegin()); it != prefix.rend(); ++it)
  {
    const qabstract_stept *step = *it;
    if(step->step_type != qabstract_stept::STATE || !step->has_pc)
      continue;
    const locationt at = step->pc;
    const goto_programt::instructiont &concrete = *at->code.concrete_pc;

    if((at->is_goto() || at->is_assume()) && step->relevant)
    {
      const exprt &guard = concrete.guard;
      if(!guard.is_true() && !guard.is_false() && !guard.is_nil() && holds(guard))
        candidates.insert(guard);
    }

    // a step's state is the one before its instruction
    if(concrete.is_assign() || concrete.is_other())
    {
      const codet &code = to_code(concrete.code);
      if((concrete.is_assign() || code.get_statement() == "decl") && code.operands().size() >= 1)
      {
        const exprt &root = assigned_root(code.op0());
        if(root.id() != "symbol")
          break;
        assigned.insert(root.get("identifier"));
      }
    }

    for(const auto &[nr, local] : at->code.transition_relation.local_predicates)
      if(local && holds(model.predicates[nr]))
        candidates.insert(model.predicates[nr]);
  }

  // The values the path gives the variables at its end: the program
  // facts' step along its instructions, from a state that knows nothing
  // (a jump where the path takes it, the fall-through elsewhere). A
  // branch or an assumption that the values so far contradict (the path
  // is spurious there) narrows nothing: the step is passed over.
  const program_factst *program = facts.program();
  if(program == nullptr)
    return;
  program_factst::statet s = program_factst::statet::everything();
  for(std::size_t k = 0; k + 1 < prefix.size(); k++)
  {
    if(prefix[k]->step_type != qabstract_stept::STATE || !prefix[k]->has_pc)
      continue;
    const goto_programt::const_targett from = prefix[k]->pc->code.concrete_pc;
    const bool jumps = from->is_goto() && prefix[k]->guard && !from->targets.empty();
    program_factst::statet next =
      program->step(s, from, jumps ? from->targets.front() : std::next(from));
    if(next.reached())
      s = std::move(next);
  }
  std::vector<exprt> relevant_variables;
  for(const auto &[id, variable] : variables)
    relevant_variables.push_back(variable);
  known_values(*program, s, ns, relevant_variables, driver.options.limits.stall_cells, candidates);
}

}
