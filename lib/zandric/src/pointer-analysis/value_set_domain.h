/*******************************************************************\
 The domain of the flow-sensitive value-set analysis: one value set
 per instruction.
\*******************************************************************/
#ifndef ZANDRIC_POINTER_ANALYSIS_VALUE_SET_DOMAIN_H
#define ZANDRIC_POINTER_ANALYSIS_VALUE_SET_DOMAIN_H

#include <goto-programs/static_analysis.h>

#include "value_set.h"

class value_set_domaint: public abstract_domain_baset
{
public:
  value_sett value_set;

  // an empty value set that names the dynamic objects of the
  // instruction after its location number
  void initialize(const namespacet &, locationt l) override
  {
    value_set.clear();
    value_set.location_number = l->location_number;
  }

  void transform(const namespacet &ns, locationt from, locationt to) override;

  void output(const namespacet &ns, std::ostream &out) const override { value_set.output(ns, out); }

  void get_reference_set(const namespacet &ns, const exprt &expr, expr_listt &dest) override
  {
    value_set.get_reference_set(expr, dest, ns);
  }

  virtual bool merge(const value_set_domaint &other)
  {
    return value_set.make_union(other.value_set.values);
  }
};

#endif
