/*******************************************************************\
 The all-solutions SAT checker: prop_solve enumerates every model of
 the formula projected onto the important variables. Each projection
 becomes a full minterm in the cube set (and in the second one, when
 set) and is then forbidden by a blocking clause, on the same solver,
 until the formula is unsatisfiable; all widening of the cubes comes
 from the cube set's merging. Position i of every cube is the i-th
 variable marked with quantify.

 The important variables are frozen in the solver, so that its
 simplifier never eliminates a variable that the blocking clauses
 mention. One "." per model goes to standard output, and an end of
 line after the last.

 A checker serves one enumeration, or many on one solver: each of those
 starts with restart and assumes an activation literal of its own (set
 in activation); its blocking clauses then hold only under that
 literal, so the caller retires them by fixing the literal false
 afterwards, while the clauses the solver learnt stay.
\*******************************************************************/
#ifndef ZANDRIC_SATQE_SATQE_SATCHECK_H
#define ZANDRIC_SATQE_SATQE_SATCHECK_H

#include <vector>

#include <solvers/sat/satcheck_minisat2.h>

#include "cube_set.h"

class satqe_satcheckt: public satcheck_minisat_simpt
{
public:
  satqe_satcheckt():
      cube_set(nullptr), second_cube_set(nullptr), models(nullptr), activation(const_literal(true)),
      frozen(0)
  {
  }
  ~satqe_satcheckt() override { }

  // Enumerates the models; unsatisfiable once all are blocked, error
  // when the solver gives no verdict (the cubes found so far stay).
  resultt prop_solve() override;

  // marks the variable of the positive literal l as important
  void quantify(literalt l);

  // receive the enumerated cubes; set by the caller
  cube_sett *cube_set;
  cube_sett *second_cube_set;
  // in the order of marking: position i of a cube is variable i
  std::vector<unsigned> important_variables;
  // receives the bits of every model in the order found; set by the
  // caller
  std::vector<cubest::bitvt> *models;
  // added, negated, to every blocking clause unless it is true
  literalt activation;

  // for the next enumeration on the same solver: no important variable,
  // no cube set, no model list, no activation literal
  void restart();

  // keeps the variable of l from the solver's elimination, for a literal
  // that later enumerations assume or mark again
  void freeze(literalt l);

protected:
  // the important variables frozen in the solver so far
  std::size_t frozen;

  void freeze_important_variables();
};

#endif
