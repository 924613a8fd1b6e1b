/*******************************************************************\
 Building and-inverter graphs through the propositional interface.
\*******************************************************************/
#include "aig_prop.h"

#include <cassert>

// The literal addresses the node by its index, while the node stores that index plus one: in an
// empty graph the literal has number 0 and the node names variable 1.
literalt aig_propt::new_variable()
{
  const unsigned n = dest.number_of_nodes();
  aig_nodet node;
  node.make_var(n + 1);
  dest.nodes.push_back(node);
  return literalt(n, false);
}

// Constant, equal and opposite operands are settled without a node. Other pairs always get a new
// one, even if the same pair was joined before.
literalt aig_propt::land(literalt a, literalt b)
{
  if(a.is_true())
    return b;
  if(b.is_true())
    return a;
  if(a.is_false() || b.is_false())
    return const_literal(false);
  if(a == lnot(b))
    return const_literal(false);
  if(a == b)
    return a;

  // Appends a variable node and then turns it into the conjunction. The operands already exist, so
  // their indices are smaller, as aigt::convert asserts.
  const literalt l = new_variable();
  const unsigned n = l.var_no();
  assert(n < dest.number_of_nodes() && "n<dest.number_of_nodes()");
  dest.nodes[n].make_and(a, b);
  return l;
}

// Uses De Morgan's law, so a disjunction costs at most one and-node, with the negations on the
// edges.
literalt aig_propt::lor(literalt a, literalt b)
{
  return lnot(land(lnot(a), lnot(b)));
}

literalt aig_propt::lnot(literalt a)
{
  return !a;
}

literalt aig_propt::lnand(literalt a, literalt b)
{
  return lnot(land(a, b));
}

literalt aig_propt::lnor(literalt a, literalt b)
{
  return lnot(lor(a, b));
}

literalt aig_propt::lequal(literalt a, literalt b)
{
  return lnot(lxor(a, b));
}

literalt aig_propt::limplies(literalt a, literalt b)
{
  return lor(lnot(a), b);
}

literalt aig_propt::lxor(literalt a, literalt b)
{
  if(a.is_false())
    return b;
  if(b.is_false())
    return a;
  if(a.is_true())
    return lnot(b);
  if(b.is_true())
    return lnot(a);
  if(a == b)
    return const_literal(false);
  if(a == lnot(b))
    return const_literal(true);

  // (a and not b) or (not a and b), the second conjunction built first
  const literalt first = land(lnot(a), b);
  // Kept in named locals because the order in which call arguments are evaluated is unspecified,
  // and that order decides the node numbers.
  const literalt second = land(a, lnot(b));
  return lor(second, first);
}

literalt aig_propt::lselect(literalt a, literalt b, literalt c)
{
  if(a.is_true())
    return b;
  if(a.is_false())
    return c;
  // With equal branches the condition does not matter, so no node is built.
  if(b == c)
    return b;

  const literalt first = land(lnot(a), c);
  const literalt second = land(a, b);
  return lor(second, first);
}

literalt aig_propt::land(const bvt &bv)
{
  // True is neutral for land: an empty vector yields true, and the first literal costs no node.
  literalt result = const_literal(true);
  for(const literalt &l : bv)
    result = land(l, result);
  return result;
}

literalt aig_propt::lor(const bvt &bv)
{
  literalt result = const_literal(false);
  for(const literalt &l : bv)
    result = lor(l, result);
  return result;
}

literalt aig_propt::lxor(const bvt &bv)
{
  // An empty vector yields false; otherwise the result is true when an odd number of literals are
  // true.
  literalt result = const_literal(false);
  for(const literalt &l : bv)
    result = lxor(l, result);
  return result;
}

void aig_propt::lcnf(const bvt &)
{
  assert(0);
}

propt::resultt aig_propt::prop_solve()
{
  assert(0);
  return P_ERROR;
}

tvt aig_propt::l_get(literalt) const
{
  assert(0);
  return tvt::unknown();
}
