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
 line after the last. A checker is used for one enumeration.
\*******************************************************************/
#ifndef ZANDRIC_SATQE_SATQE_SATCHECK_H
#define ZANDRIC_SATQE_SATQE_SATCHECK_H

#include <vector>

#include <solvers/sat/satcheck_minisat2.h>

#include "cube_set.h"

class satqe_satcheckt: public satcheck_minisat_simpt
{
public:
  satqe_satcheckt(): cube_set(nullptr), second_cube_set(nullptr), frozen(0) { }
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

protected:
  // the important variables frozen in the solver so far
  std::size_t frozen;

  void freeze_important_variables();
};

#endif
