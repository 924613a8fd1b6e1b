// The recurrence solver of the loop-detecting simulation.
#include "recurrence_solver.h"

#include <cassert>
#include <utility>
#include <vector>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/simplify_expr.h>

namespace
{

// Visits expr and its subexpressions with an explicit stack (the order is
// of no consequence to the callers, which collect sets); visit returns
// whether to enter the operands.
template<typename visitT> void visit_subexpressions(const exprt &expr, visitT visit)
{
  // The stack holds pointers into expr, so visit must leave the expression unchanged. Popping
  // before the operands are pushed is harmless: e refers to the expression itself and not to the
  // stack slot.
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    if(visit(e) && e.has_operands())
      for(const exprt &op : e.operands())
        stack.push_back(&op);
  }
}

// the program name of an SSA name (or of every SSA name in expr)
exprt program_name(const goto_symex_statet &state, exprt expr)
{
  // get_original_name rewrites in place; expr is a copy, so the caller keeps its SSA name.
  state.get_original_name(expr);
  return expr;
}

// a typecast's operand, else the expression itself
const exprt &skip_typecast(const exprt &expr)
{
  return expr.id() == "typecast" && expr.operands().size() == 1 ? expr.op0() : expr;
}

// expr, cast to type where its own type differs
exprt cast_to(const exprt &expr, const typet &type)
{
  exprt result = expr;
  if(result.type() != type)
    result.make_typecast(type);
  return result;
}

// The operands are not cast here; callers bring both to type first.
exprt binary(const irep_idt &id, const typet &type, const exprt &a, const exprt &b)
{
  exprt result(id, type);
  result.copy_to_operands(a, b);
  return result;
}

} // namespace

// Solves the assignments in dependency order. With parameter N, i1 = i0 + 1 becomes i0 + N; s1 =
// s0 + i1 then reads s0 + i0 + N, which matches with base s0, increment i0 and factor 1 and
// becomes s0 + i0 * N + N * (N + 1) / 2. A right-hand side that is no recurrence is its own
// solution.
void recurrence_solver::solve_recurrence(const exprt &parameter, const expr_sett &begin_names,
                                         const expr_sett &end_names,
                                         const goto_symex_statet &begin_state,
                                         const goto_symex_statet &end_state,
                                         const problemt &problem, replace_mapt &solution)
{
  sortedt sorted;
  reorder_problem(problem, sorted);
  assert(problem.size() == sorted.size());

  problemt modified_problem = problem;
  // Must precede the loop below: a variable assigned twice in the body is recognised as a
  // recurrence only once its last assignment is written in terms of its begin value.
  substitute_problem(modified_problem, sorted, begin_state, end_state);

  unsigned counter = 0;

  for(sortedt::const_iterator l_it = sorted.begin(); l_it != sorted.end(); l_it++)
  {
    const exprt &lhs = *l_it;
    problemt::const_iterator p_it = modified_problem.find(lhs);
    assert(p_it != modified_problem.end());

    // match_recurrence looks at the operands of a single top-level sum, so nested sums and
    // constants left by the substitutions have to be folded first.
    exprt rhs = p_it->second;
    simplify(rhs);

    exprt closed_form, base, increment, factor;
    if(match_recurrence(lhs, rhs, parameter, begin_state, end_state, begin_names, end_names, base,
                        increment, factor))
      construct_recurrence(lhs, parameter, base, increment, factor, closed_form);
    else if(is_recurrence(lhs, rhs, begin_state, end_state, begin_names, end_names))
    {
      // depends on its own begin value in a way that has no closed form here
      closed_form = exprt("nondet_symbol", lhs.type());
      // The counter gives the unknown values of one call distinct identifiers, so that two
      // unrelated variables are not taken to be equal.
      closed_form.set("identifier", "recurrence$" + i2string(++counter));
    }
    else
      closed_form = rhs;

    solution[lhs] = closed_form;

    // the later assignments read the solution
    for(sortedt::const_iterator later = std::next(l_it); later != sorted.end(); later++)
      replace_expr(lhs, closed_form, modified_problem[*later]);
  }
}

// Repeatedly takes the first entry whose dependencies have all been placed. For a = b + 1 and b =
// 2, a waits because b is still in targets; b is placed, leaves targets, and a follows.
void recurrence_solver::reorder_problem(const problemt &problem, sortedt &sorted)
{
  expr_sett targets;
  for(const auto &entry : problem)
    targets.insert(entry.first);

  // each left-hand side with the left-hand sides its right-hand side reads
  std::list<std::pair<exprt, expr_sett>> remaining;
  for(const auto &entry : problem)
  {
    expr_sett dependencies;
    referenced_subexpressions(entry.second, targets, dependencies);
    // An assignment that reads its own left-hand side would otherwise wait for itself.
    dependencies.erase(entry.first);
    remaining.emplace_back(entry.first, std::move(dependencies));
  }

  while(!remaining.empty())
  {
    std::list<std::pair<exprt, expr_sett>>::iterator it = remaining.begin();
    for(; it != remaining.end(); it++)
    {
      bool free = true;
      for(const exprt &d : it->second)
        if(targets.count(d) != 0)
        {
          free = false;
          break;
        }
      if(free)
        break;
    }

    // One pass of SSA assignments has no cyclic dependencies; should a
    // problem have one, its entries are taken in the expression order, so
    // that every left-hand side is still solved once.
    if(it == remaining.end())
      it = remaining.begin();

    // The name is copied into sorted before the entry is erased, and removing it from targets is
    // what frees the entries that wait for it.
    sorted.push_back(it->first);
    expr_sett::iterator t_it = targets.find(it->first);
    assert(t_it != targets.end());
    targets.erase(t_it);
    remaining.erase(it);
  }
}

// Inlines earlier assignments of a variable into its later ones: x1 = x0 + 1 and x2 = x1 + 2 turn
// the second into x2 = (x0 + 1) + 2. Going forward through sorted means that problem[*a] has
// already had its own predecessors replaced, so longer chains resolve in one pass.
void recurrence_solver::substitute_problem(problemt &problem, const sortedt &sorted,
                                           const goto_symex_statet &,
                                           const goto_symex_statet &end_state)
{
  for(sortedt::const_iterator a = sorted.begin(); a != sorted.end(); a++)
  {
    const exprt variable = program_name(end_state, *a);
    for(sortedt::const_iterator c = std::next(a); c != sorted.end(); c++)
      if(program_name(end_state, *c) == variable)
        replace_expr(*a, problem[*a], problem[*c]);
  }
}

// Splits a sum into the variable's own begin value (base), constants and other begin values
// (increment), and a multiple of the parameter (factor). x0 + 5 + 2 * N gives base x0, increment 5
// and factor 2. When it returns false the three outputs may be partly filled and must not be used.
bool recurrence_solver::match_recurrence(const exprt &lhs, const exprt &rhs, const exprt &parameter,
                                         const goto_symex_statet &begin_state,
                                         const goto_symex_statet &end_state,
                                         const expr_sett &begin_names, const expr_sett &end_names,
                                         exprt &base, exprt &increment, exprt &factor)
{
  base.make_nil();
  increment.make_nil();
  factor.make_nil();

  // An SSA name outside end_names fails here and in is_recurrence too, so solve_recurrence takes
  // its right-hand side as it stands.
  if(end_names.count(lhs) == 0)
    return false;

  const exprt &sum = skip_typecast(rhs);
  if(sum.id() != "+" || sum.operands().size() < 2)
    return false;

  const exprt variable = program_name(end_state, lhs);
  expr_sett others;

  for(const exprt &op : sum.operands())
  {
    const exprt &e = skip_typecast(op);

    if(e.is_constant())
      others.insert(op);
    else if(begin_names.count(e) != 0)
    {
      // SSA names of begin and end differ, so the two are compared by program name to tell the
      // variable's own begin value from another's.
      if(program_name(begin_state, e) == variable)
        base = op;
      else
        others.insert(op);
    }
    else if(e == parameter)
      factor = gen_one(parameter.type());
    else if(e.id() == "*" && e.operands().size() == 2 && e.op0().is_constant() &&
            skip_typecast(e.op1()) == parameter)
    {
      if(factor.is_not_nil())
        return false;
      factor = e.op0();
    }
  }

  // every operand classified once
  if(base.is_nil() || others.size() + (factor.is_not_nil() ? 1 : 0) != sum.operands().size() - 1)
    return false;

  if(others.size() == 1)
    increment = *others.begin();
  else if(others.size() > 1)
  {
    // The terms may differ in type, as typecasts were kept on them; the first one in set order
    // gives the type of the sum.
    const typet &type = others.begin()->type();
    increment = exprt("+", type);
    for(const exprt &term : others)
      increment.copy_to_operands(cast_to(term, type));
  }

  return true;
}

// Builds the value after N iterations. Base x0 and increment 3 give x0 + 3 * N, so x0 + 9 for N =
// 3. A factor of 2 stands for adding 2, 4 and 6 in three iterations, which is 2 * (3 * 4 / 2) =
// 12.
void recurrence_solver::construct_recurrence(const exprt &lhs, const exprt &parameter,
                                             const exprt &base, const exprt &increment,
                                             const exprt &factor, exprt &result)
{
  result = exprt("+", lhs.type());
  result.copy_to_operands(base);

  if(increment.is_not_nil())
  {
    const exprt n = cast_to(parameter, increment.type());
    if(increment.is_one())
      result.copy_to_operands(n);
    else
      result.copy_to_operands(binary("*", increment.type(), increment, n));
  }

  if(factor.is_not_nil())
  {
    // factor * (N * (N + 1) / 2)
    const typet &type = factor.type();
    const exprt n = cast_to(parameter, type);
    // One of N and N + 1 is even, so dividing after the multiplication leaves no remainder as long
    // as the product fits the type; dividing N first would lose a half for odd N.
    const exprt triangle = binary(
      "/", type, binary("*", type, n, binary("+", type, n, gen_one(type))), from_integer(2, type));
    const exprt term = factor.is_one() ? triangle : binary("*", type, factor, triangle);
    result.copy_to_operands(cast_to(term, lhs.type()));
  }
}

// Asked after match_recurrence has refused: x1 = 2 * x0 reads its own begin value and counts as a
// recurrence, whereas x1 = 2 * y0 does not and can be used directly.
bool recurrence_solver::is_recurrence(const exprt &lhs, const exprt &rhs,
                                      const goto_symex_statet &begin_state,
                                      const goto_symex_statet &end_state,
                                      const expr_sett &begin_names, const expr_sett &end_names)
{
  if(end_names.count(lhs) == 0)
    return false;

  expr_sett read;
  referenced_subexpressions(rhs, begin_names, read);

  const exprt variable = program_name(end_state, lhs);
  for(const exprt &name : read)
    if(program_name(begin_state, name) == variable)
      return true;
  return false;
}

void recurrence_solver::referenced_subexpressions(exprt expr, const expr_sett &set,
                                                  expr_sett &result)
{
  visit_subexpressions(expr,
                       [&](const exprt &e)
                       {
                         if(set.count(e) != 0)
                           result.insert(e);
                         // The walk goes on below a match, so that a set holding both a[i] and i
                         // yields both. Matches are added to what result already holds.
                         return true;
                       });
}

void recurrence_solver::referenced_parameters(const goto_symex_statet &state, exprt expr,
                                              expr_sett &result)
{
  visit_subexpressions(expr,
                       [&](const exprt &e)
                       {
                         if(!e.get_bool("induction_symbol"))
                           return true;
                         // under its program name, not an SSA name
                         if(program_name(state, e) == e)
                           result.insert(e);
                         // A flagged expression is treated as a unit: its operands are not
                         // searched, even if it was left out for being an SSA name.
                         return false;
                       });
}

void recurrence_solver::cleanup_recurrence_predicates(
  symex_target_equationt &equation, unsigned first_step, const goto_symex_statet &state,
  const problemt &problem, fail_infot::induction_infot::recurrencest &recurrences,
  std::list<exprt> &predicates)
{
  // the variables the loop modifies
  expr_sett modified;
  // These need their entry values replaced: once SSA names are dropped, the entry value and the
  // later value of such a variable share one name, and x2 == x1 + N would read x == x + N.
  for(const auto &entry : problem)
    modified.insert(program_name(state, entry.first));

  const symex_target_equationt::SSA_stepst::iterator loop_start = equation.get_SSA_step(first_step);
  // first_step must name an existing step, as the walk below starts from it.
  assert(loop_start != equation.SSA_steps.end());

  for(auto &entry : recurrences)
  {
    exprt &predicate = entry.second;

    // the values on entry to the loop by their definitions before it
    for(symex_target_equationt::SSA_stepst::iterator it = loop_start;
        it != equation.SSA_steps.begin();)
    {
      // Stepping back before the look leaves out the loop's first step and reaches the first one
      // of the equation. Going backwards lets older names brought in by a definition be replaced
      // in turn: with x1 = 0 before the loop, x2 == x1 + N becomes x2 == 0 + N.
      it--;
      if(it->lhs.is_not_nil() && modified.count(program_name(state, it->lhs)) != 0)
        replace_expr(it->lhs, it->rhs, predicate);
    }

    // Program names come last because the replacements above match SSA names. predicate refers
    // into recurrences, so the map entry is cleaned along with the copy in the list.
    simplify(predicate);
    state.get_original_name(predicate);
    predicates.push_back(predicate);
  }
}
