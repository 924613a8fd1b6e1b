/*******************************************************************\
 Resolution proofs and their cores.

 A proof is a vector of clauses, indexed by clause number: input
 clauses of the formula, and derived clauses that start from one
 earlier clause and resolve with further earlier clauses step by step.
 The last clause is the empty clause the proof derives.
\*******************************************************************/
#ifndef ZANDRIC_SAT_RESOLUTION_PROOF_H
#define ZANDRIC_SAT_RESOLUTION_PROOF_H

#include <cstdint>
#include <vector>

#include <solvers/prop/literal.h>

class clauset
{
public:
  bool is_input = false;
  // the literals of an input clause
  bvt bv;
  // a derived clause: the clause it starts from
  std::uint32_t first_clause_id = 0;

  struct stept
  {
    // the pivot; the core does not read it
    std::uint32_t pivot_var_no = 0;
    // the clause resolved with in this step
    std::uint32_t clause_id = 0;
  };

  std::vector<stept> steps;
};

template<class T> class resolution_prooft
{
public:
  typedef std::vector<T> clausest;
  clausest clauses;

  // marks in in_core (indexed by variable number, sized by the caller)
  // the variables of the input clauses that the proof of the last
  // clause uses; entries already set stay set
  void build_core(std::vector<bool> &in_core);
};

typedef resolution_prooft<clauset> simple_prooft;

#endif
