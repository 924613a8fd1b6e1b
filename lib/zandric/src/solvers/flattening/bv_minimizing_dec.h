/*******************************************************************\
 The bit-vector and pointer decision procedure over its own SAT back
 end, with one more operation: after a satisfiable solve, minimize
 gives a set of unsigned bit-vector symbols the smallest values the
 constraints allow, the first symbol of the set first.

 It decides the bits of each symbol from the most significant one down
 by solving under assumptions; the assumptions accumulate over the
 symbols and stay in the back end afterwards, so a later solve keeps
 the minimized values.
\*******************************************************************/
#ifndef ZANDRIC_FLATTENING_BV_MINIMIZING_DEC_H
#define ZANDRIC_FLATTENING_BV_MINIMIZING_DEC_H

#include <set>
#include <string>

#include <solvers/sat/satcheck.h>

#include "bv_pointers.h"

// the back end, constructed before the decision procedure that is
// bound to it
class bv_minimizing_dec_satt
{
protected:
  satcheck_minisat_simpt satcheck;
};

class bv_minimizing_dect: private bv_minimizing_dec_satt, public bv_pointerst
{
public:
  bv_minimizing_dect(): bv_pointerst(satcheck) { }

  using bv_minimizing_dec_satt::satcheck;

  // To be called after dec_solve found the constraints satisfiable: the
  // model then gives each symbol (of type unsignedbv) its smallest value
  // under the constraints and the values of the symbols before it.
  // Returns true.
  bool minimize(const std::set<exprt> &symbols);

  virtual std::string description() { return "Bit vector miminizing SAT"; }
};

#endif
