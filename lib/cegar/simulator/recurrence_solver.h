// Closed forms of the variables that one loop iteration assigns: given the
// SSA assignments of one pass through a loop body (the problem), the value
// of every assigned variable after N iterations, N being the loop's
// induction parameter.
//
// Each variable has a begin name (its SSA name on entry to the loop) and an
// end name (its SSA name after the last assignment of the iteration). The
// solver orders the assignments by dependency, folds repeated assignments
// of one variable, recognises additive recurrences
//   x_end = x_begin + d + c*N
// whose closed form is x_begin + d*N + c*(N*(N+1)/2), and gives every other
// variable that depends on its own begin value a fresh non-deterministic
// value. The symbolic states at the loop's begin and end are only asked for
// the program names of SSA names.
//
// Induction parameters carry the attribute "induction_symbol".
#ifndef CEGAR_SIMULATOR_RECURRENCE_SOLVER_H
#define CEGAR_SIMULATOR_RECURRENCE_SOLVER_H

#include <list>
#include <map>
#include <set>

#include <goto-symex/goto_symex_state.h>
#include <goto-symex/symex_target_equation.h>
#include <util/expr.h>
#include <util/replace_expr.h>

#include "fail_info.h"

class recurrence_solver
{
public:
  // SSA left-hand side -> its right-hand side, one per assignment of the
  // loop body
  typedef std::map<exprt, exprt> problemt;
  typedef std::set<exprt> expr_sett;
  typedef std::list<exprt> sortedt;

  // The closed form of every left-hand side of the problem into solution.
  static void solve_recurrence(const exprt &parameter, const expr_sett &begin_names,
                               const expr_sett &end_names, const goto_symex_statet &begin_state,
                               const goto_symex_statet &end_state, const problemt &problem,
                               replace_mapt &solution);

  // The left-hand sides so that each comes after those its right-hand side
  // reads; ties in the expression order.
  static void reorder_problem(const problemt &problem, sortedt &sorted);

  // Every later definition of a variable is rewritten over the earlier ones,
  // so that its last definition reads its begin name, not its intermediate
  // names.
  static void substitute_problem(problemt &problem, const sortedt &sorted,
                                 const goto_symex_statet &begin_state,
                                 const goto_symex_statet &end_state);

  // Whether rhs is begin + increment + factor*parameter for the end name
  // lhs (the three outputs nil where absent).
  static bool match_recurrence(const exprt &lhs, const exprt &rhs, const exprt &parameter,
                               const goto_symex_statet &begin_state,
                               const goto_symex_statet &end_state, const expr_sett &begin_names,
                               const expr_sett &end_names, exprt &base, exprt &increment,
                               exprt &factor);

  // base + increment*parameter + factor*(parameter*(parameter+1)/2)
  static void construct_recurrence(const exprt &lhs, const exprt &parameter, const exprt &base,
                                   const exprt &increment, const exprt &factor, exprt &result);

  // Whether the end name lhs depends on its variable's begin name.
  static bool is_recurrence(const exprt &lhs, const exprt &rhs,
                            const goto_symex_statet &begin_state,
                            const goto_symex_statet &end_state, const expr_sett &begin_names,
                            const expr_sett &end_names);

  // Adds every subexpression of expr, expr included, that is in set.
  static void referenced_subexpressions(exprt expr, const expr_sett &set, expr_sett &result);

  // Adds the induction parameters that expr reads under their program names
  // (not as SSA names).
  static void referenced_parameters(const goto_symex_statet &state, exprt expr, expr_sett &result);

  // Rewrites each recurrence over the definitions before the loop (whose
  // first SSA step has index first_step) of the loop-modified variables,
  // back to their first definitions, into program names, and appends it to
  // predicates; afterwards both speak of program variables and parameters
  // only.
  static void cleanup_recurrence_predicates(symex_target_equationt &equation, unsigned first_step,
                                            const goto_symex_statet &state, const problemt &problem,
                                            fail_infot::induction_infot::recurrencest &recurrences,
                                            std::list<exprt> &predicates);
};

#endif
