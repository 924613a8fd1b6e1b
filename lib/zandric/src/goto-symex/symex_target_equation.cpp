/*******************************************************************\
 The SSA equation: recording, conversion and text output.
\*******************************************************************/
#include "symex_target_equation.h"

#include <algorithm>
#include <cassert>
#include <ostream>

#include <langapi/language_util.h>
#include <util/base_type.h>
#include <util/i2string.h>
#include <util/std_expr.h>

// Records what an executor reports as steps at the end of one list, then turns the list into
// constraints in separate passes. The recording methods share new_step for kind, guard and source
// and fill in the fields of their kind; the rest keep their defaults. The assertion pass reads
// literals that the assumption pass stored, so the order in convert matters. Each pass hands
// base_type a copy of the expression, so the steps keep the form in which they were recorded, and
// the text output shows that form.
symex_target_equationt::SSA_stept &
symex_target_equationt::new_step(const guardt &guard, const sourcet &source, SSA_stept::kindt kind)
{
  // A std::list does not move its elements when it grows, so the reference returned here stays
  // valid after later steps are added.
  SSA_steps.push_back(SSA_stept());
  SSA_stept &step = SSA_steps.back();
  step.kind = kind;
  step.guard_expr = guard.as_expr();
  step.source = source;
  return step;
}

void symex_target_equationt::assignment(const guardt &guard, const exprt &lhs,
                                        const exprt &original_lhs, const exprt &rhs,
                                        const sourcet &source, assignment_typet assignment_type)
{
  // A nil lhs is what the other kinds of step carry, so an assignment has to name a symbol.
  assert(lhs.is_not_nil());

  SSA_stept &step = new_step(guard, source, SSA_stept::ASSIGNMENT);
  step.lhs = lhs;
  step.rhs = rhs;
  step.original_lhs = original_lhs;
  step.assignment_type = assignment_type;
  // The guard is not part of the equation. convert_assignments asserts it outright, so an effect
  // that depends on a condition has to be spelled out in rhs, as in a#1 = (c#0 ? y#0 : a#0).
  step.cond_expr = equality_exprt(lhs, rhs);
}

void symex_target_equationt::location(const guardt &guard, const sourcet &source)
{
  SSA_stept &step = new_step(guard, source, SSA_stept::LOCATION);
  step.lhs.make_nil();
}

void symex_target_equationt::output(const guardt &guard, const sourcet &source,
                                    const std::string &fmt, const std::list<exprt> &args)
{
  SSA_stept &step = new_step(guard, source, SSA_stept::OUTPUT);
  step.lhs.make_nil();
  step.io_args = args;
  step.format = fmt;
}

// The condition has to arrive already guarded: the conversion uses cond_expr alone and does not
// combine it with the guard of the step.
void symex_target_equationt::assumption(const guardt &guard, const exprt &cond,
                                        const sourcet &source)
{
  SSA_stept &step = new_step(guard, source, SSA_stept::ASSUME);
  step.lhs.make_nil();
  step.cond_expr = cond;
}

void symex_target_equationt::assertion(const guardt &guard, const exprt &cond,
                                       const std::string &msg, const sourcet &source)
{
  SSA_stept &step = new_step(guard, source, SSA_stept::ASSERT);
  step.lhs.make_nil();
  step.cond_expr = cond;
  step.comment = msg;
}

void symex_target_equationt::convert(prop_convt &prop_conv)
{
  convert_guards(prop_conv);
  convert_assignments(prop_conv);
  convert_assumptions(prop_conv);
  convert_assertions(prop_conv);
  convert_output(prop_conv);
}

void symex_target_equationt::convert_guards(prop_convt &prop_conv)
{
  for(SSA_stept &step : SSA_steps)
  {
    // An ignored step counts as not executed, and its guard never reaches the solver.
    if(step.ignore)
      step.guard_literal = const_literal(false);
    else
    {
      exprt tmp(step.guard_expr);
      base_type(tmp, ns);
      step.guard_literal = prop_conv.convert(tmp);
    }
  }
}

void symex_target_equationt::convert_assignments(decision_proceduret &decision_procedure) const
{
  for(const SSA_stept &step : SSA_steps)
  {
    if(step.is_assignment() && !step.ignore)
    {
      exprt tmp(step.cond_expr);
      base_type(tmp, ns);
      decision_procedure.set_to(tmp, true);
    }
  }
}

void symex_target_equationt::convert_assumptions(prop_convt &prop_conv)
{
  for(SSA_stept &step : SSA_steps)
  {
    if(!step.is_assume())
      continue;

    // True is neutral in a conjunction. convert_assertions joins the literals of all assumptions
    // without looking at the flag, so an ignored one needs a literal that changes nothing.
    if(step.ignore)
      step.cond_literal = const_literal(true);
    else
    {
      exprt tmp(step.cond_expr);
      base_type(tmp, ns);
      step.cond_literal = prop_conv.convert(tmp);
    }
  }
}

void symex_target_equationt::convert_assertions(prop_convt &prop_conv)
{
  // without an assertion the conjunction of the assumptions below serves
  // nothing, and over a decision-diagram back end it can be huge (the
  // facts of many pointers that name different objects)
  if(std::none_of(SSA_steps.begin(), SSA_steps.end(),
                  [](const SSA_stept &step) { return step.is_assert(); }))
    return;

  propt &prop = prop_conv.prop;

  bvt failures;
  // The number of steps is an upper bound for the number of assertions.
  failures.reserve(SSA_steps.size());

  // each assertion is judged under the assumptions recorded before it
  literalt assumptions = const_literal(true);

  for(SSA_stept &step : SSA_steps)
  {
    if(step.is_assert())
    {
      exprt tmp(step.cond_expr);
      base_type(tmp, ns);
      literalt condition = prop_conv.convert(tmp);
      // For the steps assume a, assert p, assume b, assert q the literals are a => p and (a and b)
      // => q, so b has no influence on p. The final clause holds the negations of both: a solution
      // makes at least one of them true and so describes a run that violates an assertion.
      step.cond_literal = prop.limplies(assumptions, condition);
      failures.push_back(prop.lnot(step.cond_literal));
    }
    else if(step.is_assume())
      assumptions = prop.land(assumptions, step.cond_literal);
  }

  // some assertion fails
  if(!failures.empty())
    prop.lcnf(failures);
}

void symex_target_equationt::convert_output(decision_proceduret &decision_procedure)
{
  // The counter runs on across all steps of the call, so two arguments never share a symbol name.
  unsigned output_count = 0;

  for(SSA_stept &step : SSA_steps)
  {
    if(!step.is_output() || step.ignore)
      continue;

    for(const exprt &arg : step.io_args)
    {
      exprt tmp(arg);
      base_type(tmp, ns);

      // Constants are kept as they are; other values get a symbol set equal to them, through which
      // the solution can be read. The arguments 5 and x#1 + 1 become 5 and symex::output::0, in
      // the same order.
      if(tmp.is_constant() || tmp.id() == "string-constant")
        step.converted_io_args.push_back(tmp);
      else
      {
        symbol_exprt symbol("symex::output::" + i2string(output_count++), tmp.type());
        decision_procedure.set_to(equality_exprt(tmp, symbol), true);
        step.converted_io_args.push_back(symbol);
      }
    }
  }
}

// Walks from the front, so the cost grows with n. With 3 steps, n = 3 stops at the end, while n =
// 4 meets the end before its fourth increment and trips the assertion.
symex_target_equationt::SSA_stepst::iterator symex_target_equationt::get_SSA_step(unsigned n)
{
  SSA_stepst::iterator it = SSA_steps.begin();
  for(; n != 0; --n)
  {
    assert(it != SSA_steps.end());
    ++it;
  }
  return it;
}

void symex_target_equationt::SSA_stept::output(const namespacet &ns, std::ostream &out) const
{
  // A default source has no instruction, so its pc must not be dereferenced.
  if(source.is_set)
  {
    out << "Thread " << source.thread_nr;
    if(source.pc->location.is_not_nil())
      out << " " << source.pc->location;
    out << '\n';
  }

  switch(kind)
  {
  case ASSIGNMENT:
    out << "ASSIGNMENT (";
    switch(assignment_type)
    {
    case STATE: out << "STATE"; break;
    case HIDDEN: out << "HIDDEN"; break;
    }
    out << ")\n";
    break;
  case ASSUME: out << "ASSUME\n"; break;
  case ASSERT: out << "ASSERT\n"; break;
  case LOCATION: out << "LOCATION\n"; break;
  case OUTPUT: out << "OUTPUT\n"; break;
  default: assert(false);
  }

  // Location and output steps keep a nil cond_expr, so there is nothing to print for them.
  if(is_assignment() || is_assume() || is_assert())
    out << from_expr(ns, irep_idt(), cond_expr) << '\n';

  if(is_assert())
    out << comment << '\n';

  out << "Guard: " << from_expr(ns, irep_idt(), guard_expr) << '\n';
}

void symex_target_equationt::output(std::ostream &out) const
{
  for(const SSA_stept &step : SSA_steps)
  {
    step.output(ns, out);
    out << "--------------" << '\n';
  }
}

std::ostream &operator<<(std::ostream &out, const symex_target_equationt &equation)
{
  equation.output(out);
  return out;
}
