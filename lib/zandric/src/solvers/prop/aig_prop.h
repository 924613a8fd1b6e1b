/*******************************************************************\
 A propositional back end that builds an and-inverter graph instead of
 clauses: every gate becomes and-nodes of the graph, with negation on
 the edges. It takes no constraints and cannot solve.

 Every variable node carries its own propositional variable number,
 its node index plus one, so that a graph built here can be translated
 into a clause-based back end (aigt::convert) with distinct variables.
\*******************************************************************/
#ifndef ZANDRIC_PROP_AIG_PROP_H
#define ZANDRIC_PROP_AIG_PROP_H

#include "aig.h"

class aig_propt: public propt
{
public:
  // the graph is not owned and must outlive the back end
  explicit aig_propt(aigt &_dest): dest(_dest) { }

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

  // a graph holds no clauses and has no model: these must not be called
  virtual void lcnf(const bvt &bv) override;
  virtual bool has_set_to() const override { return false; }
  virtual resultt prop_solve() override;
  virtual tvt l_get(literalt a) const override;

  // a new variable node
  virtual literalt new_variable() override;
  // the number of nodes
  virtual unsigned no_variables() const override { return dest.number_of_nodes(); }

  virtual const std::string solver_text() override { return "conversion into and-inverter graph"; }

protected:
  aigt &dest;
};

#endif
