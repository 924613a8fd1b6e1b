// The checks of single abstract transitions and the constraints that
// remove the spurious ones.
#include "transition_refiner.h"

#include <cassert>
#include <iostream>
#include <list>
#include <vector>

#include <goto-symex/symex_target_equation.h>
#include <langapi/language_util.h>
#include <cegar/abstractor/predicates/build_equation.h>
#include <solvers/flattening/bv_pointers.h>
#include <solvers/sat/satcheck_minisat2.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/std_expr.h>

namespace
{
// A literal per checked predicate, remembered with its number and the
// value the abstract state gives it.
struct assumptiont
{
  // Index into the predicates, and so also into a step's predicate_values.
  unsigned nr;
  // Kept as made for the predicate itself, whatever value says. The sign goes only into the
  // solver's assumption, and the conflict is later queried with this literal.
  literalt literal;
  bool value;
};

// The from-state and the to-state fill separate lists although their assumptions share one bvt, so
// that each conflicting literal can be traced back to its state.
typedef std::vector<assumptiont> assumptionst;

// l equal to copies[nr] for each nr of numbers, assumed true or false by
// the step's value.
void assume_values(const namespacet &ns, bv_pointerst &solver,
                   const abstract_transition_relationt::predicate_sett &numbers,
                   const std::vector<exprt> &copies, const abstract_stept &step, assumptionst &dest,
                   bvt &assumptions)
{
  for(unsigned nr : numbers)
  {
    // Only copies is checked here; that predicate_values is long enough rests on the assertions in
    // the callers.
    assert(nr < copies.size());
    const literalt l = make_pos(ns, solver, copies[nr]);
    const bool value = step.predicate_values[nr];
    dest.push_back({nr, l, value});
    // Values enter as assumptions and not as fixed constraints, because the final conflict is
    // expressed in assumptions. A predicate that is false in the step adds !l.
    assumptions.push_back(value ? l : !l);
  }
}

// Hands the refiner's message handler and verbosity to the solver before each run, so that its
// output follows the same settings.
decision_proceduret::resultt solve(bv_pointerst &solver, messaget &sender)
{
  solver.set_message_handler(sender.get_message_handler());
  solver.set_verbosity(sender.get_verbosity());
  return solver.dec_solve();
}

// The leaves of the assumptions in the final conflict, each negated when
// negate_true says so and its value is true, or when it does not and its
// value is false.
void conflict_literals(const propt &prop, const assumptionst &assumptions, bool next,
                       bool negate_true, exprt::operandst &dest)
{
  for(const assumptiont &a : assumptions)
    if(prop.is_in_conflict(a.literal))
    {
      exprt leaf = predicate_leaf(a.nr, next);
      // With P0 true and P3 false in the conflict, negate_true gives !P0 and P3, the parts of a
      // clause; without it the result is P0 and !P3, the parts of a cube.
      if(a.value == negate_true)
        leaf.make_not();
      dest.push_back(leaf);
    }
}
} // namespace

bool transition_refinert::refine(predicatest &predicates, abstract_modelt &abstract_model,
                                 const fail_infot &fail_info)
{
  if(prefix_first)
  {
    if(!refine_prefix(predicates, abstract_model, fail_info))
      return false;
    if(!check_transitions(predicates, abstract_model, fail_info))
      return false;
  }
  else
  {
    if(!check_transitions(predicates, abstract_model, fail_info))
      return false;
    if(!refine_prefix(predicates, abstract_model, fail_info))
      return false;
  }

  // Both ways have returned true at this point, so nothing was refined and what follows is only a
  // report before the throw.
  for(const abstract_stept &step : fail_info.steps)
    std::cout << step;
  std::cout << "\n"
            << "Predicates:\n";
  for(unsigned i = 0; i < predicates.size(); i++)
    std::cout << "P" << i << ": " << from_expr(ns, irep_idt(), predicates[i]) << "\n\n";
  // Flushed first, so that the report is out even if the exception ends the program.
  std::cout << std::flush;

  throw "refinement failure";
}

// Walks the steps with from_step trailing behind the iterator, and goes on after a refinement, so
// one pass can constrain several instructions. With states S0 to S4 of which only S2 is not
// relevant, it checks S0 to S1, S1 to S2 and S3 to S4, but not S2 to S3.
bool transition_refinert::check_transitions(predicatest &predicates, abstract_modelt &,
                                            const fail_infot &fail_info)
{
  print(6, "Checking transitions");

  bool refined = false, flag = false;
  const fail_infot::stepst &steps = fail_info.steps;
  // Stays null until the first state is met, which has no predecessor to be checked against.
  const abstract_stept *from_step = nullptr;

  for(fail_infot::stepst::const_iterator it = steps.begin(); it != steps.end();)
  {
    if(!checkable(*it))
    {
      it++;
      continue;
    }

    if(from_step != nullptr && check_transition(predicates, *from_step, *it, flag))
      refined = true;

    if(it->relevant)
    {
      from_step = &*it;
      it++;
      continue;
    }

    // a state that cannot influence the failure starts no transition: the
    // next state does, unchecked
    for(it++; it != steps.end() && !checkable(*it); it++)
    {
    }
    if(it == steps.end())
      break;
    from_step = &*it;
    it++;
  }

  // Inverted, because refine reads true as "nothing changed" and then tries the other way.
  return !refined;
}

bool transition_refinert::check_transition(const predicatest &predicates,
                                           const abstract_stept &from_step,
                                           const abstract_stept &to_step, bool &)
{
  const goto_programt::const_targett c = from_step.pc->code.concrete_pc;

  switch(c->type)
  {
  case OTHER:
  case RETURN:
  case ASSIGN:
  case FUNCTION_CALL:
    // Without a statement there is nothing to build an equation from, so the transition is left as
    // it is.
    if(c->code.is_nil())
      return false;
    return check_assignment_transition(predicates, from_step, to_step);

  // Also receives kinds that are neither goto nor assumption; the guarded check turns those away
  // with false.
  default: return check_guarded_transition(predicates, from_step, to_step);
  }
}

// Encodes the instruction, assumes the values of both states and solves once. The relation is a
// reference reached through the from-step's pc, so a new constraint belongs to the instruction and
// not just to this step.
bool transition_refinert::check_assignment_transition(const predicatest &predicates,
                                                      const abstract_stept &abstract_state_from,
                                                      const abstract_stept &abstract_state_to)
{
  abstract_transition_relationt &relation = abstract_state_from.pc->code.transition_relation;

  if(relation.values.empty())
  {
    if(relation.from_predicates.empty() && relation.to_predicates.empty())
      print(9, "no predicates to check");
    else
      print(9, "Transition is skip");
    return false;
  }

  // Asked before the equation is built, so a hit saves both the construction and the solver run.
  if(transition_cache.in_cache(abstract_state_from, abstract_state_to))
  {
    print(9, "Transition is in cache");
    return false;
  }

  std::list<exprt> constraints;
  symex_target_equationt equation(ns);
  std::vector<exprt> curr, next, wp;
  build_equation(ns, predicates, concrete_model, abstract_state_from.pc->code.concrete_pc,
                 constraints, equation, curr, next, wp);

  satcheck_minisat_simpt satcheck;
  bv_pointerst solver(satcheck);
  solver.set_namespace(ns);
  // Arrays are left to the array theory instead of being flattened into bits, whatever their size.
  solver.unbounded_array = boolbvt::UNBOUNDED_ALL;

  equation.convert(solver);

  assert(abstract_state_from.predicate_values.size() == predicates.size());
  assert(abstract_state_to.predicate_values.size() == predicates.size());

  assumptionst from_literals, to_literals;
  bvt assumptions;
  // curr goes with the from-state and next with the to-state: the same predicate can have a
  // different value on each side of the instruction.
  assume_values(ns, solver, relation.from_predicates, curr, abstract_state_from, from_literals,
                assumptions);
  assume_values(ns, solver, relation.to_predicates, next, abstract_state_to, to_literals,
                assumptions);
  satcheck.set_assumptions(assumptions);

  if(!transition_spurious(solver, abstract_state_from, abstract_state_to))
    return false;

  // the clause that excludes the conflicting values
  exprt constraint("or", typet("bool"));
  // Both calls negate the observed values. If P0 true before and P2 false after are in conflict,
  // the clause is !P0 or next P2. Predicates outside the conflict stay out, so one clause can
  // exclude many pairs of states.
  conflict_literals(satcheck, from_literals, false, true, constraint.operands());
  conflict_literals(satcheck, to_literals, true, true, constraint.operands());
  gen_or(constraint);
  relation.constraints.push_back(constraint);
  return true;
}

// Runs one solver twice: first on the from-values alone, then with the guard added. The to-state's
// values play no part in the formula.
bool transition_refinert::check_guarded_transition(const predicatest &predicates,
                                                   const abstract_stept &abstract_state_from,
                                                   const abstract_stept &abstract_state_to)
{
  const goto_programt::const_targett c_instruction = abstract_state_from.pc->code.concrete_pc;
  abstract_transition_relationt &relation = abstract_state_from.pc->code.transition_relation;

  if(!c_instruction->is_goto() && !c_instruction->is_assume())
    return false;

  exprt guard = c_instruction->guard;
  // Tested before the negation below, so an unconditional goto never reaches the solver.
  if(guard.is_true())
    return false;

  // The formula must state what held on the path: a goto on x > 0 that was not taken is checked
  // with !(x > 0).
  if(c_instruction->is_goto() && !abstract_state_from.guard)
    guard.make_not();

  if(relation.from_predicates.empty() && relation.to_predicates.empty() && relation.values.empty())
  {
    print(9, "no predicates to check");
    return false;
  }

  if(transition_cache.in_cache(abstract_state_from, abstract_state_to))
  {
    print(9, "Transition is in cache");
    return false;
  }

  satcheck_minisat_simpt satcheck;
  bv_pointerst solver(satcheck);
  solver.set_namespace(ns);

  assert(abstract_state_from.predicate_values.size() == predicates.size());

  // No assignment happens here, so the predicates are used as they are, merely copied into the
  // vector type that assume_values takes.
  std::vector<exprt> own(predicates.size());
  for(unsigned i = 0; i < predicates.size(); i++)
    own[i] = predicates[i];

  assumptionst from_literals;
  bvt assumptions;
  assume_values(ns, solver, relation.from_predicates, own, abstract_state_from, from_literals,
                assumptions);
  satcheck.set_assumptions(assumptions);

  // If the from-values contradict each other, say x > 5 and x < 3 both true, the second run would
  // fail under any guard and the guard would be blamed for it. That case ends here without a
  // constraint.
  switch(solve(solver, *this))
  {
  case decision_proceduret::D_SATISFIABLE: break;

  case decision_proceduret::D_UNSATISFIABLE:
    print(9, "Guarded transition spurious due to invalid abstract state.");
    return false;

  default: throw "unexpected result from dec_solve()";
  }

  base_type(guard, ns);
  // Added only after the first run and as a fixed constraint, so the conflict of the second run
  // consists of from-values alone.
  solver.set_to(guard, true);

  if(!transition_spurious(solver, abstract_state_from, abstract_state_to))
    return false;

  // the observed values of the conflicting predicates
  exprt cube("and", typet("bool"));
  // Observed values are kept this time: P1 true and P4 false in the conflict give the cube P1 and
  // !P4.
  conflict_literals(satcheck, from_literals, false, false, cube.operands());
  gen_and(cube);

  if(c_instruction->is_goto())
    constrain_goto_transition(relation, cube, abstract_state_from.guard);
  else
  {
    assert(c_instruction->is_assume() && abstract_state_from.guard);
    constrain_assume_transition(relation, cube);
  }
  return true;
}

bool transition_refinert::transition_spurious(bv_pointerst &solver, const abstract_stept &from_step,
                                              const abstract_stept &to_step)
{
  switch(solve(solver, *this))
  {
  case decision_proceduret::D_SATISFIABLE:
    // Only a satisfiable check is recorded; a spurious transition is answered by a constraint from
    // the caller instead.
    transition_cache.insert(from_step, to_step);
    print(9, "Transition is OK");
    return false;

  case decision_proceduret::D_UNSATISFIABLE:
    print(9, "Transition is spurious, refining");
    return true;

  default: throw "unexpected result from dec_solve()";
  }
}

void transition_refinert::constrain_goto_transition(
  abstract_transition_relationt &abstract_transition_relation, const exprt &cube, bool branch)
{
  // The first cube creates the expression with both operands false, which means no cube for either
  // direction yet.
  if(abstract_transition_relation.constraints.empty())
  {
    exprt choose("bp_schoose", typet("bool"));
    choose.copy_to_operands(false_exprt(), false_exprt());
    abstract_transition_relation.constraints.push_back(choose);
  }

  // All cubes of a goto share this one expression, so a constraint of another form in the list
  // would break the scheme.
  assert(abstract_transition_relation.constraints.size() == 1);

  exprt &choose = abstract_transition_relation.constraints.front();
  assert(choose.operands().size() == 2);
  exprt &operand = branch ? choose.op1() : choose.op0();

  // A plain false has no operands to append to, so it is first wrapped in a disjunction. With
  // branch true, cube A gives bp_schoose(false, or(false, A)), and a later cube B extends that to
  // or(false, A, B).
  if(operand.is_false())
  {
    exprt disjunction("or", typet("bool"));
    disjunction.copy_to_operands(false_exprt());
    operand.swap(disjunction);
  }

  operand.copy_to_operands(cube);
}

void transition_refinert::constrain_assume_transition(abstract_transition_relationt &relation,
                                                      const exprt &cube)
{
  // Works on a copy, as cube is const. For the cube P1 and !P4 the relation gains !(P1 and !P4), a
  // separate constraint for each cube.
  exprt constraint = cube;
  constraint.make_not();
  relation.constraints.push_back(constraint);
}
