// Two rewritings of expressions for the abstraction: a Boolean expression
// over program variables into one over the predicates' values, and
// dereferences of pointers into case splits over abstract objects.
#ifndef VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_ABSTRACT_EXPRESSION_H
#define VELMIRA_QCEGAR_QABSTRACTOR_PREDICATES_ABSTRACT_EXPRESSION_H

#include <unordered_set>
#include <utility>
#include <vector>

#include <util/expr.h>
#include <util/expr_util.h>
#include <util/namespace.h>

#include "predicates.h"

// Rewrites the Boolean expr in place: every atom that is a known predicate
// i becomes "predicate_symbol" i (negated when its canonical form is the
// negation of the atom), every other atom a "nondet_symbol" whose
// "expression" is the canonical atom. The connectives stay; a Boolean
// "if" becomes (c && a) || (!c && b). Throws "abstract_expression expects
// expression of type Boolean" for another type, and the id followed by
// " takes two operands" for an "=" or "notequal" of another arity.
void abstract_expression(const predicatest &predicates, exprt &expr, const namespacet &ns);

// The rewriting of one atom; predicates are only read.
void make_it_a_predicate(const predicatest &predicates, exprt &expr, const namespacet &ns);

// The quantitative abstractor's form of abstract_expression: the same,
// except that an implication a => b becomes !a || b (over the rewritten
// operands; an implication of another arity is left as it is) and "xor"
// is an atom. Its abstract conditions thus hold "and", "or", "not", "="
// and "notequal" only.
void qabstract_expression(const predicatest &predicates, exprt &expr, const namespacet &ns);

// make_it_a_predicate under the quantitative abstractor's name
void qmake_predicate(const predicatest &predicates, exprt &expr, const namespacet &ns);

// The identifier of abstract object k: "tembix::dynamic_object" and k.
irep_idt abstract_dynamic_object_identifier(unsigned k);

// The identifier of the value of pointer k: "tembix::pointer" and k.
irep_idt abstract_pointer_identifier(unsigned k);

// Replaces dereferences by case splits over abstract objects, one object
// per pointer expression collected: collect everything that will be
// rewritten first, then replace.
//
// A case split compares pointer values. A pointer that is itself read
// through a dereference (a->next) is compared by a symbol that stands for
// its value, the pointer with its own dereferences replaced (the member
// of a's case split): a decision procedure that reads the replaced
// expressions assumes the definitions of these symbols too, over the
// same state. (Compared as a raw dereference, the pointer would be a value
// of its own to the decision procedure, and cells read through equal
// pointers would differ; compared by its replaced form, the splits of a
// chain of such pointers would grow as a power of its length.)
class abstract_dynamic_objectst
{
public:
  // adds the operand of every "dereference" in expr
  void collect(const exprt &expr);

  // replaces every "dereference" in expr by the case split of its operand
  void replace(exprt &expr) const;
  // the same in the object of an address: the dereference that gives the
  // object stays, its pointer replaced
  void replace_in_address(exprt &expr) const;

  // The case split for the dereference of p: for the collected pointers
  // q of p's type after p in the order of the tests, the last one
  // outermost, p = q ? object(q) : ..., around p's own object (or the
  // first object of p's type when p was not collected). Object k is the
  // pointer collected k-th from the last, whatever its type. In the order
  // of the tests the pointers in which dereferences nest more deeply come
  // first, and otherwise the reverse order of collection holds: the
  // pointers collected first (those of the instruction) are tested by all
  // the others.
  exprt build_case_split(const exprt &p) const;
  // the same with the objects of the given type
  exprt build_case_split(const exprt &p, const typet &object_type) const;

  // The symbols that the case splits compare for the collected pointers
  // read through a dereference, each with its value over the symbols of
  // pointers that nest less deeply, which come earlier in the list.
  std::vector<std::pair<exprt, exprt>> definitions() const;
  // the definitions as one conjunction of equations (true without any)
  exprt definitions_hold() const;

  // The collected pointers in the order of their first collection (the
  // instruction, then the predicates by number), so that the objects'
  // numbers and the order of the tests follow the program, not where its
  // names were interned.
  typedef std::vector<exprt> pointerst;
  pointerst pointers;

private:
  std::unordered_set<exprt, irep_hash> collected;

  // a collected pointer, the number of its object (its position counted
  // from the last collected) and how deeply dereferences nest in it
  struct testedt
  {
    const exprt *pointer;
    unsigned number;
    unsigned nesting;
  };
  // the collected pointers in the order of the tests, built on the first
  // case split after a collection
  mutable std::vector<testedt> tests;

  const std::vector<testedt> &test_order() const;
  const testedt *find(const exprt &raw) const;
  // what a split compares for the pointer: itself, or the symbol of its
  // value where a dereference is nested in it
  exprt compared_value(const testedt &tested) const;
  // replace (in_address false) or replace_in_address, walked with a stack
  // of its own
  void replace(exprt &expr, bool in_address) const;
};

#endif
