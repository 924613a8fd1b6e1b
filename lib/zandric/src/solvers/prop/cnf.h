/*******************************************************************\
 Tseitin encoding: the propositional back end of every clause-based
 solver. Gates fold constants and equal operands and otherwise get a
 fresh output variable tied to the operands by the standard clauses,
 which go to the back end through lcnf.
\*******************************************************************/
#ifndef ZANDRIC_PROP_CNF_H
#define ZANDRIC_PROP_CNF_H

#include "prop.h"

class cnft: public propt
{
public:
  cnft(): _no_variables(1) { }
  virtual ~cnft() { }

  virtual literalt land(literalt a, literalt b) override;
  virtual literalt lor(literalt a, literalt b) override;
  virtual literalt land(const bvt &bv) override;
  virtual literalt lor(const bvt &bv) override;
  virtual literalt lnot(literalt a) override;
  virtual literalt lxor(literalt a, literalt b) override;
  virtual literalt lxor(const bvt &bv) override;
  virtual literalt lnand(literalt a, literalt b) override;
  virtual literalt lnor(literalt a, literalt b) override;
  virtual literalt lequal(literalt a, literalt b) override;
  virtual literalt limplies(literalt a, literalt b) override;
  virtual literalt lselect(literalt a, literalt b, literalt c) override;

  virtual literalt new_variable() override;
  virtual unsigned no_variables() const override { return _no_variables; }

  // every allocation goes through here, so a back end can follow it
  virtual void set_no_variables(unsigned no) { _no_variables = no; }
  virtual unsigned no_clauses() const = 0;

  // clauses defining o as the gate of a and b, for callers that own o
  void gate_and(literalt a, literalt b, literalt o);
  void gate_or(literalt a, literalt b, literalt o);
  void gate_xor(literalt a, literalt b, literalt o);
  void gate_nand(literalt a, literalt b, literalt o);
  void gate_nor(literalt a, literalt b, literalt o);
  void gate_equal(literalt a, literalt b, literalt o);
  void gate_implies(literalt a, literalt b, literalt o);

  // appends each literal of clause at its first occurrence
  static void eliminate_duplicates(const bvt &clause, bvt &dest);

  // True when the clause is satisfied anyway (it holds TRUE or a literal
  // and its negation) and must be dropped; otherwise dest receives the
  // clause without FALSE literals and repeats, in order of first
  // occurrence.
  bool process_clause(const bvt &clause, bvt &dest);

protected:
  unsigned _no_variables;

private:
  literalt wide_gate(const bvt &bv, bool is_or);
  void add_clause(literalt a, literalt b);
  void add_clause(literalt a, literalt b, literalt c);
};

// a clause-based back end that solves: the solve status and the count of
// clauses handed to the solver
class cnf_solvert: public cnft
{
public:
  cnf_solvert(): status(INIT), clause_counter(0) { }

  virtual unsigned no_clauses() const override { return clause_counter; }

protected:
  typedef enum
  {
    INIT = 0,
    SAT = 1,
    UNSAT = 2,
    ERROR = 3
  } statust;
  statust status;
  unsigned clause_counter;
};

#endif
