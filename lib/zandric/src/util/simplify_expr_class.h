/*******************************************************************\
 The simplifier class. Every rule rewrites its argument in place and
 returns true when it left it unchanged, false when it rewrote it.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_SIMPLIFY_EXPR_CLASS_H
#define ZANDRIC_UTIL_SIMPLIFY_EXPR_CLASS_H

#include <set>

#include "mp_arith.h"
#include "std_expr.h"

class namespacet;
class tvt;

class simplify_exprt
{
public:
  // VALUE_MODE: the expression is used for its value; OBJECT_MODE: it
  // lies inside the operand of an "address_of" and designates an object
  typedef enum
  {
    VALUE_MODE,
    OBJECT_MODE
  } modet;

  simplify_exprt(): extended_if_rules(true), ns(nullptr) { }
  // with a namespace, the sizes of the pointer rules follow symbol types
  // (a pointer to a struct by its tag) to their definitions
  explicit simplify_exprt(const namespacet &_ns): extended_if_rules(true), ns(&_ns) { }

  // the extra conditional rules of simplify_if
  bool extended_if_rules;

  // one node, its operands already simplified
  virtual bool simplify_node(exprt &expr, modet mode);
  // the whole tree, post-order
  virtual bool simplify_rec(exprt &expr, modet mode);
  virtual bool simplify(exprt &expr);
  virtual ~simplify_exprt() { }

  // flattening and sorting of associative, commutative operators
  bool sort_and_join(exprt &expr);

  // arithmetic
  bool simplify_addition_substraction(exprt &expr, modet mode);
  bool simplify_multiplication(exprt &expr);
  bool simplify_division(exprt &expr);
  bool simplify_modulo(exprt &expr);
  bool simplify_unary_minus(exprt &expr);
  bool eliminate_common_addends(exprt &op0, exprt &op1);

  // conversions
  bool simplify_typecast(exprt &expr, modet mode);

  // Booleans and conditionals
  bool simplify_boolean(exprt &expr, modet mode);
  bool simplify_not(exprt &expr, modet mode);
  bool simplify_if(exprt &expr);
  bool simplify_if_branch(exprt &trueexpr, exprt &falseexpr, const exprt &cond, modet mode);
  bool simplify_if_cond(exprt &expr, modet mode);
  bool simplify_if_recursive(exprt &expr, const exprt &cond, bool truth);
  bool simplify_if_implies(exprt &expr, const exprt &cond, bool truth, bool &new_truth);
  bool simplify_if_conj(exprt &expr, const exprt &cond);
  bool simplify_if_disj(exprt &expr, const exprt &cond);

  // relations
  bool simplify_relation(exprt &expr, modet mode);
  bool simplify_inequality(exprt &expr, modet mode);
  bool simplify_inequality_constant(exprt &expr, modet mode);
  bool simplify_inequality_not_constant(exprt &expr, modet mode);
  bool simplify_ieee_float_relation(exprt &expr);
  // the values of a constant or of an "if" tree with constant leaves;
  // true on failure
  bool get_values(const exprt &expr, std::set<mp_integer> &values);

  // bit level
  bool simplify_extractbit(exprt &expr);
  bool simplify_extractbits(exprt &expr);
  bool simplify_bitnot(exprt &expr);
  bool simplify_shifts(exprt &expr);
  bool simplify_bitwise(exprt &expr);
  bool simplify_concatenation(exprt &expr);

  // pointers and objects
  bool simplify_dereference(exprt &expr, modet mode);
  bool simplify_address_of(exprt &expr);
  bool simplify_pointer_offset(exprt &expr);
  bool simplify_pointer_relation(exprt &expr);
  bool simplify_object(exprt &expr);
  bool simplify_pointer_object(exprt &expr);
  bool simplify_is_dynamic_object(exprt &expr);
  bool simplify_dynamic_size(exprt &expr);
  bool simplify_valid_object(exprt &expr);
  bool simplify_same_object(exprt &expr);
  // the byte offset of an object designator as an expression of type,
  // or nil
  exprt pointer_offset(const exprt &expr, const typet &type);
  static tvt objects_equal(const exprt &a, const exprt &b);
  static tvt objects_equal_address_of(const exprt &a, const exprt &b);

  // aggregates
  bool simplify_member(member_exprt &expr);
  bool simplify_with(exprt &expr);
  bool simplify_index(index_exprt &expr, modet mode);

  // nothing to do for these
  bool simplify_lambda(exprt &) { return true; }
  bool simplify_switch(exprt &) { return true; }

protected:
  const namespacet *ns;

  // the size of an object of the type in bytes (pointer_offset_size,
  // through the namespace when there is one); 0 when it is not known
  mp_integer object_size(const typet &type) const;

  // A simplifier that meets shared trees again and again may remember
  // what they became. The walk asks known() of every tree before it
  // enters it: true means that the tree has been replaced by what it
  // became before, and tells whether that was unchanged. remember() is
  // told the result of every tree the walk entered, by the node the
  // tree had before known() was asked. Simplifying a node whose operands
  // were simplified before gives what simplifying it whole gives, so
  // such a simplifier gives the same results. The walk flattens a long
  // chain of one operator at its top only when flatten_chain_of()
  // agrees, as a remembered chain is better continued than flattened.
  virtual bool known(exprt &, modet, bool &) { return false; }
  virtual void remember(const void *, modet, const exprt &, bool) { }
  virtual bool flatten_chain_of(const exprt &) { return true; }
};

// whether the pair (operator id, type id) is flattened and sorted
bool sort_and_join(const irep_idt &id, const irep_idt &type_id);

// sorts into ascending tree order; true when already in order
bool sort_operands(exprt::operandst &operands);

#endif
