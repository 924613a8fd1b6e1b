/*******************************************************************\
 Guards: the path condition under which something happens, kept as a
 list of conjuncts so that guards of related paths share a prefix that
 can be found and cut off cheaply.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_GUARD_H
#define ZANDRIC_UTIL_GUARD_H

#include <iosfwd>
#include <list>

#include "expr.h"

class guardt
{
public:
  typedef std::list<exprt> conjunctst;

  // the guard is the conjunction of these; an empty list is true
  conjunctst conjuncts;

  // adds a copy of e, flattening Boolean conjunctions; true is dropped
  void add(const exprt &e);

  // appends e without copying, leaving e empty; true is dropped and e
  // then left as it was
  void move(exprt &e);

  bool is_false() const;

  // the guard becomes false: the single conjunct false
  void make_false();

  // the conjunction of the conjuncts from it to the end; throws
  // "guard is expected to be Boolean" when several conjuncts have to be
  // joined and one of them is not Boolean
  exprt as_expr(conjunctst::const_iterator it) const;
  // the whole conjunction
  exprt as_expr() const { return as_expr(conjuncts.begin()); }

  // dest becomes guard => dest, unless the guard is empty
  void guard_expr(exprt &dest) const;
};

// removes from g1 the prefix that it shares with g2
guardt &operator-=(guardt &g1, const guardt &g2);

// g1 becomes the disjunction of g1 and g2
guardt &operator|=(guardt &g1, const guardt &g2);

std::ostream &operator<<(std::ostream &out, const guardt &g);

#endif
