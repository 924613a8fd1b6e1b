// The numbered predicates of an abstraction, and the canonical form in
// which predicates are stored.
//
// Predicate number i is abstract Boolean variable i ("b" followed by i).
// Numbers are handed out from 0 in the order in which expressions are
// first looked up and are never taken back, so a number denotes one
// predicate for the whole run. The set stores expressions as they are
// given: callers canonicalise them first, so that an atom and its
// negation share one number.
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_PREDICATES_H
#define VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_PREDICATES_H

#include <cstdint>
#include <iosfwd>
#include <map>
#include <vector>

#include <util/expr.h>
#include <util/namespace.h>

class predicatest
{
public:
  predicatest() { }
  // A copy owns its entries and still equals its source (see operator==).
  predicatest(const predicatest &other);
  predicatest &operator=(const predicatest &other);

  // The number of expr, which is added with the next free number (the
  // current size) when it is not in the set yet.
  unsigned lookup(const exprt &expr);

  // The number of expr without adding it: false when expr is not in the
  // set.
  bool find(const exprt &expr, unsigned &nr) const;

  std::size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }

  const exprt &operator[](unsigned nr) const { return entries[nr].it->first; }

  // Two sets are equal when they have the same length and hold, position
  // by position, the very same stored entries: a set equals itself and
  // its copies, but two sets filled apart from the same expressions are
  // different (unless both are empty). Expressions are not compared.
  friend bool operator==(const predicatest &a, const predicatest &b);
  friend bool operator!=(const predicatest &a, const predicatest &b) { return !(a == b); }

protected:
  typedef std::map<exprt, unsigned> predicate_mapt;
  predicate_mapt predicate_map;

  // Position i holds the map entry of number i, and an identity that is
  // handed out once per entry added anywhere and is kept by copies.
  struct entryt
  {
    predicate_mapt::const_iterator it;
    std::uint64_t identity;
  };
  std::vector<entryt> entries;
};

// One line per predicate in number order: "b", the number, " <=> " and
// the predicate as C text.
std::ostream &operator<<(std::ostream &out, const predicatest &predicates);

// Brings the Boolean expr into canonical form in place: base types
// replaced, simplified, outer negations stripped and "notequal" turned
// into "=". negation is set when the result is the negation of the given
// expression. Throws "canonicalize expects expression of Boolean type"
// for any other type.
void canonicalize(exprt &expr, bool &negation, const namespacet &ns);

// The same, but the negation is put back on the result, so that expr
// keeps its meaning.
void canonicalize(exprt &expr, const namespacet &ns);

// The structural step of canonicalize: flips negation (rather than
// setting it) for every negation it strips.
void canonicalize_rec(exprt &expr, bool &negation);

#endif
