/*******************************************************************\
 The propositional layer of SMT-LIB 1.2 benchmarks.

 smt_propt solves nothing: it writes the benchmark header when it is
 built, a predicate B<n> for every variable, an assumption for every
 gate and clause, and the closing line when it goes. The truth values
 of a solver's model are put into its table by the decision procedure
 that reads the answer.
\*******************************************************************/
#ifndef ZANDRIC_SMT_SMT_PROP_H
#define ZANDRIC_SMT_SMT_PROP_H

#include <ostream>
#include <string>
#include <vector>

#include <solvers/prop/prop.h>

class smt_propt: public propt
{
public:
  // writes the header; the stream is not owned
  smt_propt(const std::string &benchmark, const std::string &source, const std::string &logic,
            std::ostream &_out);

  // writes ") ; benchmark"
  virtual ~smt_propt();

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
  virtual literalt lselect(literalt a, literalt b, literalt c) override; // a?b:c

  virtual void lcnf(const bvt &bv) override;

  virtual literalt new_variable() override;
  virtual unsigned no_variables() const override { return _no_variables; }
  virtual const std::string solver_text() override { return "SMT"; }

  // the answer comes from the decision procedure: always P_ERROR here
  virtual resultt prop_solve() override { return P_ERROR; }

  virtual tvt l_get(literalt a) const override;

  // stores the value of a's variable (a's sign is not looked at); the
  // table must have been sized by reset_assignment
  virtual void set_assignment(literalt a, bool value) override;

  // the count only grows: not supported
  virtual void set_no_variables(unsigned no);

  // empties the table; the count stays
  virtual void clear() { assignment.clear(); }

  // no_variables() entries, all UNKNOWN
  virtual void reset_assignment();

  // "true", "false", "B<n>" or "(not B<n>)"
  std::string smt_literal(literalt l);

  unsigned _no_variables;
  std::ostream &out_stream;
  std::vector<tvt> assignment;

protected:
  // the empty line, the fresh variable and the comment line of a gate;
  // returns the fresh variable
  literalt gate_begin(const char *gate);
  // the gate line " (iff o (<op> a b ...))"
  void gate_line(literalt o, const char *op, const bvt &bv);
};

#endif
