/*
 * Builds, compares and joins path conditions held as ordered lists of conjuncts. Conditions enter
 * through add, which flattens them, or move, which takes them as they are; as_expr turns a tail of
 * the list back into one expression. Subtraction and disjunction compare lists from the front, so
 * the order of conjuncts matters: equal conditions in a different order are not recognised as
 * shared.
 */
#include "guard.h"

#include <iterator>
#include <ostream>
#include <vector>

#include "std_expr.h"

void guardt::add(const exprt &e)
{
  // conjunctions nest as deep as the input makes them: their operands
  // are taken in order with a work list
  std::vector<const exprt *> work{&e};

  while(!work.empty())
  {
    const exprt &c = *work.back();
    work.pop_back();

    if(c.id() == "and" && c.type().id() == "bool")
    {
      const exprt::operandst &ops = c.operands();
      // Pushed in reverse so that the first operand is popped first and the conjuncts keep their
      // source order.
      for(auto it = ops.rbegin(); it != ops.rend(); ++it)
        work.push_back(&*it);
    }
    else if(!c.is_true())
      conjuncts.push_back(c);
  }
}

void guardt::move(exprt &e)
{
  if(e.is_true())
    return;

  conjuncts.push_back(exprt());
  conjuncts.back().swap(e);
}

bool guardt::is_false() const
{
  for(const exprt &c : conjuncts)
    if(c.is_false())
      return true;
  return false;
}

void guardt::make_false()
{
  conjuncts.clear();
  conjuncts.push_back(false_exprt());
}

exprt guardt::as_expr(conjunctst::const_iterator it) const
{
  if(it == conjuncts.end())
    return true_exprt();

  if(std::next(it) == conjuncts.end())
    return *it;

  exprt result("and", typet("bool"));
  exprt::operandst &operands = result.operands();

  for(; it != conjuncts.end(); ++it)
  {
    if(!it->is_boolean())
      throw "guard is expected to be Boolean";
    operands.push_back(*it);
  }

  return result;
}

void guardt::guard_expr(exprt &dest) const
{
  if(conjuncts.empty())
    return;

  exprt implication("=>", typet("bool"));
  exprt::operandst &operands = implication.operands();
  // Both slots exist before dest is swapped in, so its tree is moved and not copied.
  operands.resize(2);
  operands[0] = as_expr(conjuncts.begin());
  operands[1].swap(dest);
  dest.swap(implication);
}

guardt &operator-=(guardt &g1, const guardt &g2)
{
  for(const exprt &c : g2.conjuncts)
  {
    // Stops at the first difference: {a, b, c} minus {a, c} leaves {b, c}, although c occurs in
    // both.
    if(g1.conjuncts.empty() || !(c == g1.conjuncts.front()))
      break;
    g1.conjuncts.pop_front();
  }

  return g1;
}

guardt &operator|=(guardt &g1, const guardt &g2)
{
  if(g2.is_false())
    return g1;

  // False is the neutral element of a disjunction, so the other guard is the whole result.
  if(g1.is_false())
  {
    g1.conjuncts = g2.conjuncts;
    return g1;
  }

  // the common prefix
  guardt::conjunctst::iterator it1 = g1.conjuncts.begin();
  guardt::conjunctst::const_iterator it2 = g2.conjuncts.begin();

  while(it1 != g1.conjuncts.end() && it2 != g2.conjuncts.end() && *it1 == *it2)
  {
    ++it1;
    ++it2;
  }

  if(it1 == g1.conjuncts.end() && it2 == g2.conjuncts.end())
    return g1;

  // both are computed before g1 changes, so that a failure leaves g1
  // as it was
  exprt a = g1.as_expr(it1);
  exprt b = g2.as_expr(it2);

  g1.conjuncts.erase(it1, g1.conjuncts.end());

  exprt not_b = b;
  not_b.make_not();

  // The shared prefix alone is the result when the tails cover every case: {x, not y} or {x, y}
  // gives {x}. A tail is also true when one guard is a prefix of the other.
  if(not_b == a || a.is_true() || b.is_true())
    return g1;

  exprt disjunction("or", typet("bool"));
  disjunction.move_to_operands(a, b);
  g1.move(disjunction);

  return g1;
}

std::ostream &operator<<(std::ostream &out, const guardt &g)
{
  for(const exprt &c : g.conjuncts)
    out << "*** " << c.pretty(0) << '\n';
  return out;
}
