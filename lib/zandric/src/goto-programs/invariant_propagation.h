/*******************************************************************\
 Invariant propagation: for every instruction an invariant set that
 holds whenever execution reaches it, computed with the flow-sensitive
 framework, and the discharge of the assertions that these sets imply.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_INVARIANT_PROPAGATION_H
#define ZANDRIC_GOTO_PROGRAMS_INVARIANT_PROPAGATION_H

#include <list>

#include "invariant_set.h"
#include "static_analysis.h"

class invariant_set_domaint: public abstract_domain_baset
{
public:
  invariant_sett invariant_set;

  void initialize(const namespacet &, locationt) override { invariant_set.make_true(); }

  void transform(const namespacet &ns, locationt from, locationt to) override;

  void output(const namespacet &, std::ostream &out) const override
  {
    invariant_set.output("", out);
  }

  bool merge(const invariant_set_domaint &other)
  {
    return invariant_set.make_union(other.invariant_set);
  }
};

class invariant_propagationt: public static_analysist<invariant_set_domaint>
{
public:
  invariant_propagationt(const namespacet &_ns, value_setst &_value_sets):
      static_analysist<invariant_set_domaint>(_ns), value_sets(_value_sets), object_store(_ns)
  {
  }

  // before the fixpoint only the first instruction of a body is reachable
  void initialize(const goto_programt &goto_program) override;
  void initialize(const goto_functionst &goto_functions) override;

  // the guard of every assertion that its set implies becomes true
  void simplify(goto_programt &goto_program);
  void simplify(goto_functionst &goto_functions);

  void make_all_true();
  void make_all_false();

  // registers the objects of the globals and of the locals of the program
  void add_objects(const goto_programt &goto_program);
  void add_objects(const goto_functionst &goto_functions);

  typedef std::list<unsigned> object_listt;
  typedef std::list<exprt> expr_listt;

  void get_objects(const symbolt &symbol, object_listt &dest);
  void get_objects_rec(const exprt &expr, expr_listt &dest);
  void get_globals(object_listt &dest);
  bool check_type(const typet &type) const;

  const inv_object_storet &get_object_store() const { return object_store; }

protected:
  value_setst &value_sets;
  inv_object_storet object_store;
};

#endif
