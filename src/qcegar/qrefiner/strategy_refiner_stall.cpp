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

// The values that the instructions of an abstract path give its
// variables, as far as the path decides them: the constants assigned (and
// computed from constants), and the Boolean variables and the equalities
// with a constant that its branches decide; a choice, a declaration or a
// value computed from an unknown one is unknown. Arrays of at most
// max_cells cells are followed cell by cell.
class path_valuest
{
public:
  path_valuest(const namespacet &_ns, unsigned _max_cells): ns(_ns), max_cells(_max_cells) { }

  void instruction(const goto_programt::instructiont &concrete, bool taken)
  {
    if(concrete.is_assign())
    {
      const codet &code = to_code(concrete.code);
      if(code.operands().size() == 2)
        assign(code.op0(), code.op1());
    }
    else if(concrete.is_other())
    {
      const codet &code = to_code(concrete.code);
      if(code.get_statement() == "decl" && code.operands().size() >= 1)
        forget(code.op0());
    }
    else if(concrete.is_goto() || concrete.is_assume())
      decide(concrete.guard, concrete.is_goto() ? taken : true);
  }

  // each known value of a variable of relevant as a predicate: x == c, x
  // or !x for a Boolean, a[k] == c for each cell of a known array
  void facts(const find_symbols_sett &relevant, std::set<exprt> &dest) const
  {
    for(const auto &[id, known] : scalars)
      if(relevant.count(id) != 0)
      {
        const auto &[symbol, value] = known;
        if(value.type().id() == "bool")
          dest.insert(value.is_true() ? exprt(symbol) : gen_not(symbol));
        else
          dest.insert(equality_exprt(symbol, value));
      }
    for(const auto &[id, array] : arrays)
      if(relevant.count(id) != 0)
        for(unsigned k = 0; k < array.size; k++)
        {
          const exprt value = cell(array, k);
          if(value.is_not_nil())
            dest.insert(equality_exprt(
              index_exprt(array.symbol, from_integer(k, array.index_type), value.type()), value));
        }
  }

private:
  const namespacet &ns;
  const unsigned max_cells;
  // the variable as the program has it, and its value
  std::map<irep_idt, std::pair<exprt, exprt>> scalars;
  struct arrayt
  {
    symbol_exprt symbol;
    unsigned size = 0;
    typet index_type;
    // the value of the cells not in cells (nil: unknown), and the cells
    // set since (nil: unknown)
    exprt rest;
    std::map<unsigned, exprt> cells;
  };
  std::map<irep_idt, arrayt> arrays;

  static exprt cell(const arrayt &array, unsigned k)
  {
    auto found = array.cells.find(k);
    return found != array.cells.end() ? found->second : array.rest;
  }

  // the constant e is under the values, or nil
  exprt evaluate(const exprt &e) const
  {
    exprt result = substitute(e);
    simplify(result);
    if(!result.is_constant())
      result.make_nil();
    return result;
  }

  exprt substitute(const exprt &e) const
  {
    if(e.id() == "symbol")
    {
      auto found = scalars.find(e.get("identifier"));
      return found != scalars.end() ? found->second.second : e;
    }
    if(e.id() == "index" && e.operands().size() == 2 && e.op0().id() == "symbol")
    {
      auto array = arrays.find(e.op0().get("identifier"));
      mp_integer k;
      const exprt index = evaluate(e.op1());
      if(array != arrays.end() && index.is_not_nil() && !to_integer(index, k) && k >= 0 &&
         k < array->second.size)
      {
        const exprt value = cell(array->second, unsigned(k.to_ulong()));
        if(value.is_not_nil())
          return value;
      }
    }
    // (an operand list asked of a leaf would be made, empty, and the
    // leaf would differ from its copies without one)
    if(e.id() == "side_effect" || !e.has_operands())
      return e;
    exprt result = e;
    for(exprt &op : result.operands())
      op = substitute(op);
    return result;
  }

  // the array's size when it is one of at most max_cells cells
  bool small_array(const typet &type, unsigned &size, typet &index_type) const
  {
    const typet &t = ns.follow(type);
    mp_integer n;
    if(t.id() != "array")
      return false;
    const exprt &size_expr = static_cast<const exprt &>(t.find("size"));
    if(to_integer(size_expr, n) || n < 0 || n > max_cells)
      return false;
    size = unsigned(n.to_ulong());
    index_type = size_expr.type();
    return true;
  }

  void forget(const exprt &lhs)
  {
    const exprt *root = &assigned_root(lhs);
    if(root->id() != "symbol")
    {
      // a write through a pointer may change anything
      scalars.clear();
      arrays.clear();
      return;
    }
    scalars.erase(root->get("identifier"));
    arrays.erase(root->get("identifier"));
  }

  void assign(const exprt &lhs, const exprt &rhs)
  {
    if(lhs.id() == "symbol")
    {
      const irep_idt &id = lhs.get("identifier");
      unsigned size;
      typet index_type;
      if(small_array(lhs.type(), size, index_type))
      {
        arrays.erase(id);
        if(rhs.id() == "array_of" && rhs.operands().size() == 1)
        {
          arrayt array;
          array.symbol = to_symbol_expr(lhs);
          array.size = size;
          array.index_type = index_type;
          array.rest = evaluate(rhs.op0());
          arrays.emplace(id, array);
        }
        return;
      }
      const exprt value = evaluate(rhs);
      if(value.is_nil())
        scalars.erase(id);
      else
        scalars[id] = {lhs, value};
      return;
    }
    if(lhs.id() == "index" && lhs.operands().size() == 2 && lhs.op0().id() == "symbol")
    {
      auto array = arrays.find(lhs.op0().get("identifier"));
      if(array == arrays.end())
        return;
      mp_integer k;
      const exprt index = evaluate(lhs.op1());
      if(index.is_nil() || to_integer(index, k) || k < 0 || k >= array->second.size)
      {
        arrays.erase(array);
        return;
      }
      array->second.cells[unsigned(k.to_ulong())] = evaluate(rhs);
      return;
    }
    forget(lhs);
  }

  // the condition has the value the path gives it
  void decide(const exprt &condition, bool value)
  {
    if(condition.id() == "not" && condition.operands().size() == 1)
      return decide(condition.op0(), !value);
    if(condition.id() == "symbol" && condition.type().id() == "bool")
      scalars[condition.get("identifier")] = {condition,
                                              value ? exprt(true_exprt()) : exprt(false_exprt())};
    else if(value && condition.id() == "=" && condition.operands().size() == 2 &&
            condition.op0().id() == "symbol" && condition.op1().is_constant())
      scalars[condition.op0().get("identifier")] = {condition.op0(), condition.op1()};
  }
};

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
  for(const auto &[nr, local] : instruction->code.transition_relation.local_predicates)
    if(local)
      find_any_nonconst_symbols(model.predicates[nr], relevant);
  for(const exprt &e : found)
    find_any_nonconst_symbols(e, relevant);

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

  // the values the path gives the variables at its end
  path_valuest values(ns, driver.options.limits.stall_cells);
  for(std::size_t k = 0; k + 1 < prefix.size(); k++)
    if(prefix[k]->step_type == qabstract_stept::STATE && prefix[k]->has_pc)
      values.instruction(*prefix[k]->pc->code.concrete_pc, prefix[k]->guard);
  values.facts(relevant, candidates);
}

}
