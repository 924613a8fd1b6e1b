// The refiner's one rule for taking an atom apart over what it reads.
// Where some of the leaves an atom reads (variables, cells, pointers,
// Booleans) have few known values, the atom is a function of their values
// and of the rest: it is replaced by the leaves' equalities with each of
// their values and by its instances over each combination of them (s +
// a[0] == 6, a[0] being 0 or 2, gives a[0] == 0, a[0] == 2, s == 6 and s
// == 4). Where the atom reads nothing but those leaves, its instances are
// constants and the equalities alone stand for it. A Boolean's equalities
// are the Boolean itself. The cases of the rule differ in where the values
// come from (see qrefinert::located_atom and atoms_of): counters, few-valued
// cells, scalars with few values at the location, pointers with few
// addresses there, and Booleans.
#ifndef VELMIRA_QCEGAR_QREFINER_INSTANCES_H
#define VELMIRA_QCEGAR_QREFINER_INSTANCES_H

#include <cstddef>
#include <vector>

#include <util/expr.h>
#include <util/namespace.h>
#include <util/replace_expr.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

namespace velmira
{

// a leaf of an atom and the values it can have
struct leaf_valuest
{
  exprt leaf;
  std::vector<exprt> values;
};
typedef std::vector<leaf_valuest> leavest;

// the number of combinations of the leaves' values, or more than most
// where there are more than most
inline std::size_t combinations_of(const leavest &leaves, std::size_t most)
{
  std::size_t n = 1;
  for(const leaf_valuest &l : leaves)
    if((n *= l.values.size()) > most)
      return most + 1;
  return n;
}

// Calls each with the atom with each combination of the leaves' values
// put in (not simplified), counted in mixed radix with the first leaf's
// values the fastest; false where each returned false for one.
template<class F> bool for_each_instance(const exprt &atom, const leavest &leaves, F each)
{
  const std::size_t combinations = combinations_of(leaves, std::size_t(-2));
  for(std::size_t n = 0; n < combinations; n++)
  {
    replace_mapt substitution;
    std::size_t rest = n;
    for(const leaf_valuest &l : leaves)
    {
      substitution.emplace(l.leaf, l.values[rest % l.values.size()]);
      rest /= l.values.size();
    }
    exprt instance = atom;
    replace_expr(substitution, instance);
    if(!each(std::move(instance)))
      return false;
  }
  return true;
}

// The rule: hands add the leaves' equalities with their values, in
// order, and then, unless the leaves are all that the atom reads, the
// atom's instances that are no constant (simplified).
template<class F>
void instantiate(const exprt &atom, const leavest &leaves, bool all_read, const namespacet &ns,
                 F add)
{
  for(const leaf_valuest &l : leaves)
  {
    if(ns.follow(l.leaf.type()).id() == "bool")
    {
      add(l.leaf);
      continue;
    }
    for(const exprt &value : l.values)
      add(equality_exprt(l.leaf, value));
  }
  if(all_read)
    return;
  for_each_instance(atom, leaves,
                    [&](exprt instance)
                    {
                      simplify(instance, ns);
                      if(!instance.is_constant())
                        add(std::move(instance));
                      return true;
                    });
}

}

#endif
