/*******************************************************************\
 The in-process SAT back end on CaDiCaL.
\*******************************************************************/
#include "satcheck_minisat2.h"

#include <cassert>
#include <vector>

#include <cadical.hpp>

#include <util/i2string.h>

satcheck_minisat_baset::satcheck_minisat_baset():
    empty_clause(false), inconsistent(false), kept_clauses(0), solver_vars(1)
{
  units.resize(1, 0);
}

satcheck_minisat_baset::~satcheck_minisat_baset()
{
}

namespace
{
// The solvers that an exception left half changed. They stay reachable
// here, so that a leak checker does not count them; the run that lost
// one to an exhausted heap ends soon after.
std::vector<CaDiCaL::Solver *> &abandoned_solvers()
{
  static std::vector<CaDiCaL::Solver *> solvers;
  return solvers;
}
} // namespace

void satcheck_minisat_baset::abandon_solver() noexcept
{
  try
  {
    abandoned_solvers().push_back(solver.get());
  }
  catch(...)
  {
    // no room even for the pointer: the solver is lost, not freed
  }
  (void)solver.release();
}

void satcheck_minisat_baset::create_solver(bool simplifier)
{
  solver = std::make_unique<CaDiCaL::Solver>();

  on_solver(
    [simplifier](CaDiCaL::Solver &s)
    {
      // the solver prints nothing of its own; progress goes through the
      // message handler
      s.set("quiet", 1);
      // The lucky-phase probes at the start of every solve scan the whole
      // clause set; callers solve thousands of times on a growing clause
      // set (all-solutions enumeration), where the probes cost more than
      // they ever find.
      s.set("lucky", 0);

      if(!simplifier)
      {
        bool ok = s.configure("plain");
        assert(ok);
        (void)ok;
      }
    });
}

const std::string satcheck_minisat_baset::solver_text()
{
  return "CaDiCaL (base)";
}

const std::string satcheck_minisat_simpt::solver_text()
{
  return "CaDiCaL with simplifier";
}

const std::string satcheck_minisatt::solver_text()
{
  return "CaDiCaL without simplifier";
}

void satcheck_minisat_baset::add_variables()
{
  if(solver_vars < _no_variables)
  {
    // solver variables are 1..n; variable 0 is never used; the table of
    // units grows first, so that a failure leaves both as they were
    units.resize(_no_variables, 0);
    on_solver([this](CaDiCaL::Solver &s) { s.reserve(static_cast<int>(_no_variables - 1)); });
    solver_vars = _no_variables;
  }
}

signed char satcheck_minisat_baset::unit_value(literalt l) const
{
  signed char v = units[l.var_no()];
  return l.sign() ? static_cast<signed char>(-v) : v;
}

void satcheck_minisat_baset::lcnf(const bvt &bv)
{
  bvt new_bv;

  if(process_clause(bv, new_bv))
    return; // satisfied anyway

  if(new_bv.empty())
  {
    empty_clause = true;
    return;
  }

  add_variables();

  for(const literalt &l : new_bv)
  {
    assert(l.var_no() < solver_vars);
    (void)l;
  }

  clause_counter++;

  if(inconsistent)
    return; // nothing can make the clause set satisfiable again

  // Reduce the clause by the values that unit clauses fixed: a clause
  // satisfied by them is dropped, falsified literals are removed, and a
  // clause left with one literal fixes that literal in turn. A clause
  // left with none shows the clause set contradictory by itself.
  bvt reduced;
  reduced.reserve(new_bv.size());
  for(const literalt &l : new_bv)
  {
    signed char v = unit_value(l);
    if(v > 0)
      return;
    if(v == 0)
      reduced.push_back(l);
  }

  if(reduced.empty())
  {
    inconsistent = true;
    return;
  }

  if(reduced.size() == 1)
    units[reduced[0].var_no()] = reduced[0].sign() ? -1 : 1;
  else
    kept_clauses++;

  on_solver(
    [&reduced](CaDiCaL::Solver &s)
    {
      for(const literalt &l : reduced)
        s.add(l.dimacs());
      s.add(0);
    });
}

void satcheck_minisat_baset::set_assumptions(const bvt &_assumptions)
{
  for(const literalt &l : _assumptions)
  {
    assert(!l.is_constant());
    // an assumption must name a variable that was handed out
    assert(l.var_no() != 0 && l.var_no() < _no_variables);
    (void)l;
  }

  assumptions = _assumptions;
}

propt::resultt satcheck_minisat_baset::prop_solve()
{
  assert(status != ERROR);

  print(6, i2string(_no_variables) + " variables, " + i2string(kept_clauses) + " clauses");

  add_variables();

  if(empty_clause)
  {
    print(6, "empty clause: negated claim is UNSATISFIABLE, i.e., holds");
    status = UNSAT;
    return P_UNSATISFIABLE;
  }

  if(inconsistent)
  {
    print(6,
          "SAT checker inconsistent: negated claim is UNSATISFIABLE, "
          "i.e., holds");
    status = UNSAT;
    return P_UNSATISFIABLE;
  }

  model.clear();
  conflict.clear();

  const int result = on_solver(
    [this](CaDiCaL::Solver &s)
    {
      for(const literalt &l : assumptions)
        s.assume(l.dimacs());
      return s.solve();
    });

  if(result == 10)
  {
    print(6, "SAT checker: negated claim is SATISFIABLE, i.e., does not hold");

    model.assign(solver_vars, -1);
    on_solver(
      [this](CaDiCaL::Solver &s)
      {
        for(unsigned v = 1; v < solver_vars; v++)
          model[v] = s.val(static_cast<int>(v)) > 0 ? 1 : -1;
      });
    assert(model.size() != 0);

    status = SAT;
    return P_SATISFIABLE;
  }

  if(result == 20)
  {
    print(6, "SAT checker: negated claim is UNSATISFIABLE, i.e., holds");

    conflict.assign(solver_vars, false);
    bool assumption_failed = false;
    on_solver(
      [&](CaDiCaL::Solver &s)
      {
        for(const literalt &l : assumptions)
          if(s.failed(l.dimacs()))
          {
            conflict[l.var_no()] = true;
            assumption_failed = true;
          }
      });

    // a verdict that no assumption took part in holds for the clauses
    // alone
    if(!assumption_failed)
      inconsistent = true;

    status = UNSAT;
    return P_UNSATISFIABLE;
  }

  // no verdict: the solver was interrupted or hit a limit
  status = ERROR;
  return P_ERROR;
}

tvt satcheck_minisat_baset::l_get(literalt a) const
{
  if(a.is_constant())
    return tvt(a.is_true());

  if(a.var_no() >= model.size())
    return tvt::unknown();

  signed char v = model[a.var_no()];
  if(v == 0)
    return tvt::unknown();

  return tvt((v > 0) != a.sign());
}

void satcheck_minisat_baset::set_assignment(literalt a, bool value)
{
  assert(!a.is_constant());

  if(model.size() <= a.var_no())
    model.resize(a.var_no() + 1, 0);

  model[a.var_no()] = (value != a.sign()) ? 1 : -1;
}

bool satcheck_minisat_baset::is_in_conflict(literalt a) const
{
  return a.var_no() < conflict.size() && conflict[a.var_no()];
}
