/*******************************************************************\
 Invariant sets: conjunctions of simple facts about numbered objects
 (equalities, <= and != between two objects, constant bounds of one
 object), the abstract state of the invariant propagation. Objects
 are variables and members of integer, pointer or Boolean type,
 integer constants, the null pointer and addresses of fixed objects;
 an object store shared by all sets of one analysis numbers them.

 A wrong fact here lets the propagation discharge a failing
 assertion, so every rule keeps only what holds on every execution:
 casts are looked through only where they keep every value, and a
 write forgets everything it may change.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_INVARIANT_SET_H
#define ZANDRIC_GOTO_PROGRAMS_INVARIANT_SET_H

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <util/dstring.h>
#include <util/expr.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/numbering.h>
#include <util/std_code.h>
#include <util/threeval.h>
#include <util/union_find.h>

#include "interval.h"

class value_setst;

// The numbering of the objects an invariant set can talk about, keyed
// by a canonical text. Only what was registered with add is tracked;
// constants are numbered on first lookup.
class inv_object_storet
{
public:
  explicit inv_object_storet(const namespacet &_ns): ns(_ns) { }

  // registers the expression (whose key must not be empty); the first
  // expression of a key stays its representative
  unsigned add(const exprt &expr);

  // false and the number when the expression is an object; constants
  // are registered on the way, variables only found
  bool get(const exprt &expr, unsigned &n);

  bool is_constant(unsigned n) const;
  bool is_constant(const exprt &expr) const;

  // &x, &s.f or &a[3]: the address of a fixed object
  static bool is_constant_address(const exprt &expr);

  const exprt &get_expr(unsigned n) const;

  std::string to_string(unsigned n, const irep_idt &identifier) const;

  // the key of an expression; empty when it is not an object
  std::string build_string(const exprt &expr) const;

  // "STORE n: key" lines
  void output(std::ostream &out) const;

  std::size_t size() const { return entries.size(); }

protected:
  const namespacet &ns;
  hash_numbering<irep_idt, dstring_hash> keys;

  struct entryt
  {
    bool constant;
    exprt expr;
  };
  std::vector<entryt> entries;

  static bool is_constant_address_rec(const exprt &expr);
  std::string address_key(const exprt &expr) const;
};

class invariant_sett
{
public:
  typedef std::pair<unsigned, unsigned> unsigned_pairt;
  typedef std::set<unsigned_pairt> ineq_sett;
  typedef interval<mp_integer> boundst;
  typedef std::map<unsigned, boundst> bounds_mapt;

  // two numbers in one class are equal
  unsigned_union_find eq_classes;
  // (a, b): a <= b, and a != b; saturated over the classes
  ineq_sett le_pairs;
  ineq_sett ne_pairs;
  bounds_mapt bounds_map;

  bool threaded_flag = false;
  // the contradiction: no execution gets here
  bool false_flag = false;

  // the pointer analysis of the program; consulted by no operation here
  value_setst *value_sets = nullptr;
  inv_object_storet *object_store = nullptr;
  const namespacet *ns = nullptr;

  void set_value_sets(value_setst &_value_sets) { value_sets = &_value_sets; }
  void set_object_store(inv_object_storet &_object_store) { object_store = &_object_store; }
  void set_namespace(const namespacet &_ns) { ns = &_ns; }

  // the relations go; the bounds stay
  void make_true();
  void make_false();
  // no facts at all, and no merge changes the set any more
  void mark_threaded();

  bool get_object(const exprt &expr, unsigned &n) const;
  std::string to_string(unsigned n, const irep_idt &identifier) const;

  void add_eq(const unsigned_pairt &p);
  void add_eq(ineq_sett &dest, const unsigned_pairt &eq, const unsigned_pairt &ineq);
  void add(const unsigned_pairt &p, ineq_sett &dest);
  void add_le(const unsigned_pairt &p) { add(p, le_pairs); }
  void add_ne(const unsigned_pairt &p) { add(p, ne_pairs); }
  void add_type_bounds(const exprt &expr, const typet &type);

  // adds the facts of a Boolean condition
  void strengthen(const exprt &expr);

  // forgets everything about the object, or everything that a write to
  // the left-hand side may change
  void modifies(unsigned n);
  void modifies(const exprt &lhs);

  void assignment(const exprt &lhs, const exprt &rhs);
  void apply_code(const codet &code);

  // joins the set of another path into this one; true on change
  bool make_union(const invariant_sett &other);
  bool make_union_bounds_map(const bounds_mapt &other_bounds);

  tvt is_eq(unsigned_pairt p) const;
  tvt is_le(unsigned_pairt p) const;
  void get_bounds(unsigned n, boundst &bounds) const;

  // a constant equal to expr in every state of the set, or nil
  exprt get_constant(const exprt &expr) const;

  // replaces the variables and members the set knows to be constant
  void simplify(exprt &expr) const;

  // in place: negation normal form, negated when negate is set
  static void nnf(exprt &expr, bool negate);

  // whether every state of the set satisfies the condition
  tvt implies(const exprt &expr) const;

  void output(const irep_idt &identifier, std::ostream &out) const;

protected:
  void strengthen_rec(const exprt &expr);
  tvt implies_rec(const exprt &expr) const;

  void intersect_bounds(unsigned n, const boundst &bounds);
  bool in_one_class(unsigned a, unsigned b) const
  {
    return eq_classes.find(a) == eq_classes.find(b);
  }
  bool has_ne(unsigned a, unsigned b) const
  {
    return ne_pairs.count(unsigned_pairt(a, b)) != 0 || ne_pairs.count(unsigned_pairt(b, a)) != 0;
  }

  // two constants of the store that no execution can make equal
  bool constants_differ(unsigned a, unsigned b) const;

  // forgets the object and every tracked member inside it
  void forget(const exprt &object);

  const typet &follow(const typet &type) const;
  inv_object_storet &store() const;
};

#endif
