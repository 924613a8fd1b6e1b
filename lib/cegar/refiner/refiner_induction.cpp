// Induction over the loops that the simulation summarised: the recurrence
// predicates P of a loop, in its iteration count n, hold for n = 0 after
// the steps before the loop, carry over from n to n + 1 along one
// iteration, and give P itself after the loop.
#include <cassert>
#include <iterator>

#include <util/arith_tools.h>
#include <util/expr_util.h>
#include <util/replace_expr.h>
#include <util/std_code.h>

#include "refiner_wp.h"

// Turns the recurrence predicates of summarised loops into predicates of the abstract model. For
// each loop, add_induction_predicates runs refine_prefix_async over the prefix, loop and suffix
// steps, each time with another form of the predicates as the guard, and records these forms for
// the head and tail of the loop in two maps, which it clears at the start of each call.
// push_induction_info and get_recurrence work on a stack that their caller owns: the first pushes
// the info of the loop that ends at a step, the second looks up a recurrence in the top entry.
bool refiner_wpt::push_induction_info(const fail_infot &fail_info,
                                      fail_infot::stepst::const_iterator c_it,
                                      induction_stackt &stack)
{
  assert(fail_info.use_invariants);
  assert(c_it->is_loop_end());
  assert(c_it != fail_info.steps.begin());

  // The loop is recognised by the step just before its end, whose pc must be the tail_pc of an
  // info; the first match is taken.
  const abstract_stept &tail = *std::prev(c_it);
  assert(tail.has_pc);

  for(const fail_infot::induction_infot &info : fail_info.induction_infos)
    if(info.tail_pc == tail.pc)
    {
      stack.push_back(info);
      return true;
    }

  return false;
}

bool refiner_wpt::get_recurrence(goto_programt::const_targett c_pc, const induction_stackt &stack,
                                 exprt &recurrence)
{
  // Only the top of the stack is asked, so a recurrence of an outer loop is not found while an
  // inner one is on top.
  if(stack.empty())
    return false;

  const fail_infot::induction_infot::recurrencest &recurrences = stack.back().recurrences;
  const fail_infot::induction_infot::recurrencest::const_iterator it = recurrences.find(c_pc);
  if(it == recurrences.end())
    return false;

  recurrence = it->second;
  return true;
}

void refiner_wpt::initialize_from_to_predicates(abstract_programt::targett head_pc,
                                                abstract_programt::targett tail_pc)
{
  // Indexing a map creates an empty set where there is none and leaves an existing one as it is,
  // so both ends of the loop have entries in both maps.
  for(induction_predicatest *map : {&from_induction_predicates, &to_induction_predicates})
  {
    (*map)[head_pc];
    (*map)[tail_pc];
  }
}

namespace
{
// one more than the parameter: "+"(1, parameter)
exprt successor(const exprt &parameter)
{
  exprt sum("+", parameter.type());
  sum.copy_to_operands(from_integer(1, parameter.type()), parameter);
  return sum;
}

exprt replaced(const exprt &parameter, const exprt &by, const exprt &expr)
{
  exprt result = expr;
  replace_expr(parameter, by, result);
  return result;
}

exprt parameter_assignment(const exprt &parameter, const exprt &value)
{
  exprt code("code", typet("code"));
  code.set("statement", "assign");
  code.copy_to_operands(parameter, value);
  return code;
}
} // namespace

void refiner_wpt::add_induction_predicates(const fail_infot &fail_info,
                                           abstract_modelt &abstract_model, predicatest &predicates)
{
  from_induction_predicates.clear();
  to_induction_predicates.clear();

  for(const fail_infot::induction_infot &info : fail_info.induction_infos)
  {
    initialize_from_to_predicates(info.head_pc, info.tail_pc);

    exprt p("and", typet("bool"));
    for(const exprt &predicate : info.recurrence_predicates)
      p.copy_to_operands(predicate);

    // With the predicate x = 2 * n, p_next is x = 2 * (1 + n) and p_zero is x = 2 * 0; p itself
    // stays unchanged for the third walk.
    const exprt p_next = replaced(info.parameter, successor(info.parameter), p);
    const exprt p_zero = replaced(info.parameter, from_integer(0, info.parameter.type()), p);

    // the three walks neither go into further induction nor warn
    fail_infot walk;
    walk.all_steps = fail_info.all_steps;
    walk.use_invariants = false;
    walk.warn_on_failure = false;

    walk.guard = p_zero;
    walk.steps = info.prefix_steps;
    refine_prefix_async(predicates, abstract_model, walk);

    walk.guard = p_next;
    walk.steps = info.loop_steps;
    refine_prefix_async(predicates, abstract_model, walk);

    walk.guard = p;
    walk.steps = info.suffix_steps;
    refine_prefix_async(predicates, abstract_model, walk);

    // At the head n starts from 0, so p after it corresponds to p_zero before it; at the tail n
    // goes on to 1 + n, so p after it corresponds to p_next before it.
    from_induction_predicates[info.head_pc].insert(p_zero);
    to_induction_predicates[info.head_pc].insert(p);
    from_induction_predicates[info.tail_pc].insert(p_next);
    to_induction_predicates[info.tail_pc].insert(p);
  }

  add_induction_transitions(fail_info, abstract_model, predicates);
}

void refiner_wpt::add_induction_transitions(const fail_infot &fail_info,
                                            abstract_modelt &abstract_model,
                                            predicatest &predicates)
{
  for(const fail_infot::induction_infot &info : fail_info.induction_infos)
  {
    if(info.parameter_is_variable)
      continue;

    exprt start = parameter_assignment(info.parameter, gen_zero(info.parameter.type()));
    add_induction_instruction(info.head_pc, start, abstract_model, predicates);

    exprt step = parameter_assignment(info.parameter, successor(info.parameter));
    add_induction_instruction(info.tail_pc, step, abstract_model, predicates);
  }
}

void refiner_wpt::add_induction_instruction(abstract_programt::targett, exprt &, abstract_modelt &,
                                            predicatest &)
{
}
