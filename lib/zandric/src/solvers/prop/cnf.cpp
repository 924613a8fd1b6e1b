/*******************************************************************\
 Tseitin encoding: constant folding, gate clauses and clause clean-up.
\*******************************************************************/
#include "cnf.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <set>

// Turns Boolean gates over literals into clauses and cleans clauses up for storage. The operations
// such as land and lor first try to return an operand, its negation or a constant. Otherwise they
// take a number from new_variable and tie it to the operands through gate_and, gate_or, gate_xor
// or wide_gate. Those clauses leave through the virtual lcnf, whose implementation can call
// process_clause to clean them. The shared state is the variable count, which must already cover a
// variable when a clause mentions it.
void cnft::add_clause(literalt a, literalt b)
{
  bvt clause(2);
  clause[0] = a;
  clause[1] = b;
  lcnf(clause);
}

void cnft::add_clause(literalt a, literalt b, literalt c)
{
  bvt clause(3);
  clause[0] = a;
  clause[1] = b;
  clause[2] = c;
  lcnf(clause);
}

void cnft::gate_and(literalt a, literalt b, literalt o)
{
  // o -> a, o -> b, (a and b) -> o
  add_clause(a, !o);
  add_clause(b, !o);
  add_clause(!a, !b, o);
}

void cnft::gate_or(literalt a, literalt b, literalt o)
{
  // a -> o, b -> o, o -> (a or b)
  add_clause(!a, o);
  add_clause(!b, o);
  add_clause(a, b, !o);
}

void cnft::gate_xor(literalt a, literalt b, literalt o)
{
  add_clause(!a, !b, !o);
  add_clause(a, b, !o);
  add_clause(!a, b, o);
  add_clause(a, !b, o);
}

void cnft::gate_nand(literalt a, literalt b, literalt o)
{
  add_clause(a, o);
  add_clause(b, o);
  add_clause(!a, !b, !o);
}

void cnft::gate_nor(literalt a, literalt b, literalt o)
{
  add_clause(!a, !o);
  add_clause(!b, !o);
  add_clause(a, b, o);
}

void cnft::gate_equal(literalt a, literalt b, literalt o)
{
  // o is (a equals b) exactly when !o is (a xor b), so the xor clauses serve with the output
  // negated.
  gate_xor(a, b, lnot(o));
}

void cnft::gate_implies(literalt a, literalt b, literalt o)
{
  gate_or(lnot(a), b, o);
}

literalt cnft::land(literalt a, literalt b)
{
  if(a.is_true())
    return b;
  if(b.is_true())
    return a;
  if(a.is_false())
    return a;
  if(b.is_false())
    return b;
  if(a == b)
    return a;

  // Only differing, non-constant operands get here. For a and !a a variable is still made, and its
  // clauses force it to false.
  literalt o = new_variable();
  gate_and(a, b, o);
  return o;
}

literalt cnft::lor(literalt a, literalt b)
{
  if(a.is_false())
    return b;
  if(b.is_false())
    return a;
  if(a.is_true())
    return a;
  if(b.is_true())
    return b;
  if(a == b)
    return a;

  literalt o = new_variable();
  gate_or(a, b, o);
  return o;
}

literalt cnft::lxor(literalt a, literalt b)
{
  if(a.is_false())
    return b;
  if(b.is_false())
    return a;
  if(a.is_true())
    return lnot(b);
  if(b.is_true())
    return lnot(a);

  literalt o = new_variable();
  gate_xor(a, b, o);
  return o;
}

literalt cnft::land(const bvt &bv)
{
  if(bv.empty())
    return const_literal(true);
  if(bv.size() == 1)
    return bv[0];
  if(bv.size() == 2)
    return land(bv[0], bv[1]);
  return wide_gate(bv, false);
}

literalt cnft::lor(const bvt &bv)
{
  if(bv.empty())
    return const_literal(false);
  if(bv.size() == 1)
    return bv[0];
  if(bv.size() == 2)
    return lor(bv[0], bv[1]);
  return wide_gate(bv, true);
}

// A conjunction (is_or false) or disjunction of three or more operands
// with a single output variable. The disjunction is the dual: every
// literal of its clauses is the negation of the conjunction's.
literalt cnft::wide_gate(const bvt &bv, bool is_or)
{
  // TRUE alone decides a disjunction and FALSE a conjunction; the negation is the neutral
  // constant, which leaves the result unchanged.
  const literalt dominant = const_literal(is_or);

  bool all_neutral = true;
  for(const literalt &l : bv)
  {
    if(l == dominant)
      return dominant;
    if(l != !dominant)
      all_neutral = false;
  }
  if(all_neutral)
    return !dominant;

  bvt new_bv;
  // Neutral constants mixed with other operands stay in new_bv. process_clause removes their
  // effect: their two-literal clause holds TRUE and is dropped, and in the long clause they appear
  // as FALSE.
  eliminate_duplicates(bv, new_bv);

  // and: o -> l for each l, and (all l) -> o
  // or:  l -> o for each l, and o -> (some l)
  literalt o = new_variable();
  bvt lits(2);
  for(const literalt &l : new_bv)
  {
    lits[0] = l ^ is_or;
    lits[1] = (!o) ^ is_or;
    lcnf(lits);
  }

  bvt last;
  last.reserve(new_bv.size() + 1);
  for(const literalt &l : new_bv)
    last.push_back((!l) ^ is_or);
  last.push_back(o ^ is_or);
  lcnf(last);

  return o;
}

literalt cnft::lxor(const bvt &bv)
{
  if(bv.empty())
    return const_literal(false);
  if(bv.size() == 1)
    return bv[0];
  if(bv.size() == 2)
    return lxor(bv[0], bv[1]);

  // Starting from FALSE, the first step returns the operand itself, so four non-constant operands
  // take three new variables.
  literalt r = const_literal(false);
  for(const literalt &l : bv)
    r = lxor(l, r);
  return r;
}

literalt cnft::lnot(literalt a)
{
  a.invert();
  return a;
}

literalt cnft::lnand(literalt a, literalt b)
{
  return lnot(land(a, b));
}

literalt cnft::lnor(literalt a, literalt b)
{
  return lnot(lor(a, b));
}

literalt cnft::lequal(literalt a, literalt b)
{
  return lnot(lxor(a, b));
}

literalt cnft::limplies(literalt a, literalt b)
{
  return lor(lnot(a), b);
}

literalt cnft::lselect(literalt a, literalt b, literalt c)
{
  if(a.is_true())
    return b;
  if(a.is_false())
    return c;
  if(b == c)
    return b;

  // The inner gates fold as well: with c FALSE the second product is FALSE, and lor returns
  // land(a, b) without a further variable.
  bvt bv(2);
  bv[0] = land(a, b);
  bv[1] = land(lnot(a), c);
  return lor(bv);
}

literalt cnft::new_variable()
{
  // The old count becomes the new number: from the initial count of 1, the first call returns
  // variable 1 and leaves 2. process_clause relies on this when it rejects number 0 and numbers
  // from the count upward.
  unsigned v = _no_variables;
  set_no_variables(v + 1);
  literalt l(v, false);
  l.aux = 0;
  return l;
}

void cnft::eliminate_duplicates(const bvt &clause, bvt &dest)
{
  std::set<literalt> seen;
  for(const literalt &l : clause)
    if(seen.insert(l).second)
      dest.push_back(l);
}

bool cnft::process_clause(const bvt &clause, bvt &dest)
{
  // clause and dest must be different vectors, since this would empty the input too. After a true
  // return dest may hold part of the clause.
  dest.clear();

  // An empty clause cannot be satisfied, so it is kept, not dropped; a clause of FALSE literals
  // only ends the same way.
  if(clause.empty())
    return false;

  // Short clauses are checked against dest itself, which holds exactly
  // the literals seen so far; long ones use an ordered set.
  const bool use_set = clause.size() > 16;
  std::set<literalt> seen;
  dest.reserve(clause.size());

  for(const literalt &l : clause)
  {
    assert(l.var_no() != 0);

    // The constants are handled before the range check because their variable number, 0x7FFFFFFF,
    // would normally fail it.
    if(l.is_true())
      return true; // satisfied

    if(l.is_false())
      continue;

    if(l.var_no() >= _no_variables)
    {
      std::cout << "l.var_no()=" << l.var_no() << " _no_variables=" << _no_variables << std::endl;
      assert(l.var_no() < _no_variables);
    }

    // For (x, y, !x) the third literal finds x among those seen, and the whole clause is dropped.
    const literalt negation = lnot(l);
    if(use_set)
    {
      if(seen.insert(l).second)
        dest.push_back(l);
      if(seen.find(negation) != seen.end())
        return true; // tautology
    }
    else
    {
      if(std::find(dest.begin(), dest.end(), l) == dest.end())
        dest.push_back(l);
      if(std::find(dest.begin(), dest.end(), negation) != dest.end())
        return true; // tautology
    }
  }

  return false;
}
