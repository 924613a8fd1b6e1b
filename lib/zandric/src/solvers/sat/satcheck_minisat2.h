/*******************************************************************\
 The in-process SAT back end, driving CaDiCaL.

 Clauses and variables are added incrementally; assumptions are set
 again before every solve; the model of a satisfiable solve and the
 failed assumptions of an unsatisfiable one are kept until the next
 solve. Back-end variable v is solver variable v, so literals pass to
 the solver unchanged apart from the sign convention.

 As with the classic in-process solvers, a clause set found
 contradictory by itself (on adding clauses, or by a solve whose
 verdict did not depend on the assumptions) leaves the checker
 inconsistent: every later solve answers unsatisfiable without
 searching.

 The solver does not keep its own data whole when an exception (an
 exhausted heap) leaves one of its operations: the enlargement of its
 variable tables replaces them one by one, and its destructor would then
 free pointers the interrupted enlargement left invalid. Every operation
 on the solver therefore goes through on_solver, which abandons a solver
 that an exception left (it is kept, never destroyed) and makes the
 checker refuse every later use with std::bad_alloc.
\*******************************************************************/
#ifndef ZANDRIC_SAT_SATCHECK_MINISAT2_H
#define ZANDRIC_SAT_SATCHECK_MINISAT2_H

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include <solvers/prop/cnf.h>

namespace CaDiCaL
{
class Solver;
}

class satcheck_minisat_baset: public cnf_solvert
{
public:
  virtual ~satcheck_minisat_baset();

  virtual void lcnf(const bvt &bv) override;
  virtual void set_assumptions(const bvt &_assumptions) override;
  virtual bool has_set_assumptions() const override { return true; }
  virtual const std::string solver_text() override;
  virtual resultt prop_solve() override;
  virtual tvt l_get(literalt a) const override;
  virtual void set_assignment(literalt a, bool value) override;
  virtual bool is_in_conflict(literalt a) const override;
  virtual bool has_is_in_conflict() const override { return true; }

  // the number of clauses of two or more literals the solver keeps;
  // unit clauses become fixed values, as in the classic solvers
  unsigned solver_clauses() const { return kept_clauses; }

protected:
  // only the two variants below create a solver
  satcheck_minisat_baset();

  // creates the solver; without the simplifier all pre- and
  // inprocessing of the solver is switched off
  void create_solver(bool simplifier);

  // creates the solver variables up to no_variables()
  void add_variables();

  // Runs `step` with the solver and gives its result; see the top of this
  // file for what an exception leaving it does.
  template<typename Step> decltype(auto) on_solver(Step &&step)
  {
    if(!solver)
      throw std::bad_alloc(); // abandoned by an earlier failure
    try
    {
      return step(*solver);
    }
    catch(...)
    {
      abandon_solver();
      throw;
    }
  }

  bvt assumptions;
  bool empty_clause;

private:
  std::unique_ptr<CaDiCaL::Solver> solver;

  // gives up the solver without destroying it
  void abandon_solver() noexcept;

  // value of each variable as fixed by unit clauses: 0 unknown,
  // 1 true, -1 false (indexed by variable number)
  std::vector<signed char> units;
  bool inconsistent;
  unsigned kept_clauses;
  unsigned solver_vars; // variables the solver knows, counting variable 0

  // the model of the last satisfiable solve: 0 unknown, 1 true, -1 false
  std::vector<signed char> model;
  // the variables of the failed assumptions of the last unsatisfiable solve
  std::vector<bool> conflict;

  signed char unit_value(literalt l) const;
};

class satcheck_minisat_simpt: public satcheck_minisat_baset
{
public:
  satcheck_minisat_simpt() { create_solver(true); }
  virtual const std::string solver_text() override;
};

class satcheck_minisatt: public satcheck_minisat_baset
{
public:
  satcheck_minisatt() { create_solver(false); }
  virtual const std::string solver_text() override;
};

#endif
