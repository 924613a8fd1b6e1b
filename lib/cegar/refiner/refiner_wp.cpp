// The backward walk of the weakest-precondition refiner, and the lifting
// refiner's prefix refinement.
#include "refiner_wp.h"

#include <cassert>
#include <iterator>
#include <vector>

#include <cegar/abstractor/predicates/build_equation.h>
#include <util/expr_util.h>
#include <util/i2string.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

bool refiner_wpt::refine_prefix(predicatest &predicates, abstract_modelt &abstract_model,
                                const fail_infot &fail_info)
{
  print(6, "Refining set of predicates according to counterexample (WP)");
  return refine_prefix_async(predicates, abstract_model, fail_info);
}

bool refiner_wpt::refine_prefix_async(predicatest &predicates, abstract_modelt &abstract_model,
                                      const fail_infot &fail_info)
{
  const bool use_invariants = fail_info.use_invariants;
  if(use_invariants)
    print(6, "Using recurrence predicates detected by loop detection.");

  const fail_infot::stepst &steps = fail_info.steps;
  if(steps.empty())
    return true;

  bool changed = false;
  exprt wp = fail_info.guard;
  simplify(wp);

  const fail_infot::stepst::const_iterator last = std::prev(steps.end());
  if(checkable(*last))
    add_predicates(last->pc, predicates, wp, changed, FROM);

  // The summaries of the loops the walk is in, innermost last, and per
  // loop marker passed, whether its LOOP_END pushed one: a loop without
  // summary, or a LOOP_BEGIN whose loop end lies after the prefix, is a
  // plain marker.
  induction_stackt induction_stack;
  std::vector<bool> pushed;
  exprt loop_condition = static_cast<const exprt &>(get_nil_irep());

  for(fail_infot::stepst::const_iterator it = last; it != steps.begin();)
  {
    it--;
    if(it == steps.begin())
      break;

    if(use_invariants)
    {
      if(it->is_loop_end())
      {
        pushed.push_back(push_induction_info(fail_info, it, induction_stack));
        if(pushed.back())
          loop_condition = true_exprt();
      }
      else if(it->is_loop_begin() && !pushed.empty())
      {
        const bool had_summary = pushed.back();
        pushed.pop_back();
        if(had_summary)
        {
          induction_stack.pop_back();
          // a condition left empty by an inner loop counts as true
          wp = gen_and(loop_condition.is_nil() ? exprt(true_exprt()) : loop_condition, wp);
          loop_condition.make_nil();
        }
      }
    }

    if(!checkable(*it))
      continue;

    if(wp.is_true() && changed)
      break;

    const abstract_programt::targett pc = it->pc;
    const goto_programt::const_targett c_pc = pc->code.concrete_pc;

    add_predicates(pc, predicates, wp, changed, TO);

    switch(pc->type)
    {
    case GOTO:
    case ASSUME:
      if(it->relevant && (!changed || pc->is_goto()))
      {
        exprt guard = c_pc->guard;
        if(!it->guard)
          guard.make_not();
        wp = gen_implies(guard, wp);
        simplify(wp);
      }
      break;

    case OTHER:
    case ASSIGN:
      // an OTHER without statement changes nothing
      if(it->relevant && c_pc->code.is_not_nil())
      {
        codet code = to_code(c_pc->code);
        if(use_invariants)
          get_instruction(c_pc, induction_stack, code, loop_condition);
        wp = code_precondition(ns, concrete_model.value_set_analysis, c_pc, code, wp);
        simplify(wp);
      }
      break;

    default: break;
    }

    add_predicates(pc, predicates, wp, changed, FROM);
  }

  if(!wp.is_true() && fail_info.warn_on_failure)
    print(2, "Failed to refute spurious trace with WPs");

  if(changed && use_invariants)
    add_induction_predicates(fail_info, abstract_model, predicates);

  return !changed;
}

bool refiner_wpt::get_instruction(goto_programt::const_targett c_pc,
                                  const induction_stackt &induction_stack, codet &code,
                                  exprt &loop_condition)
{
  exprt recurrence;
  if(!get_recurrence(c_pc, induction_stack, recurrence))
    return false;

  const fail_infot::induction_infot &induction_info = induction_stack.back();
  const fail_infot::induction_infot::instructionst::const_iterator c_it =
    induction_info.instructions.find(c_pc);
  assert(c_it != induction_info.instructions.end());

  code = c_it->second;
  assert(code.operands().size() == 2);

  // the variable takes an arbitrary value on the walk through the loop
  exprt &rhs = code.op1();
  const typet type = rhs.type().is_nil() ? code.op0().type() : rhs.type();
  exprt arbitrary("nondet_symbol", type);
  arbitrary.set("identifier",
                "loop$" + code.op0().get_string("identifier") + "_" +
                  i2string(unsigned(induction_stack.size())));
  rhs.swap(arbitrary);

  // a condition left empty by an inner loop counts as true
  const exprt old_condition = loop_condition.is_nil() ? exprt(true_exprt()) : loop_condition;
  loop_condition = gen_and(recurrence, old_condition);
  return true;
}

bool refiner_liftert::refine_prefix(predicatest &, abstract_modelt &, const fail_infot &)
{
  print(6, "Refining set of predicates according to counterexample");
  return true;
}
