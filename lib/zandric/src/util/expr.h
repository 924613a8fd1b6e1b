/*******************************************************************\
 Expressions: trees whose "type" child is the type, whose operands are
 the children of the "operands" child, and whose location is the
 comment "#location".
\*******************************************************************/
#ifndef ZANDRIC_UTIL_EXPR_H
#define ZANDRIC_UTIL_EXPR_H

#include "location.h"
#include "type.h"

class const_expr_visitort;
class expr_visitort;

// Adds no data members to irept. The accessors cast plain irept children to exprt, typet and
// locationt, so a member added here would break them.
class exprt: public irept
{
public:
  typedef std::vector<exprt> operandst;

  exprt() { }
  explicit exprt(const irep_idt &_id): irept(_id) { }
  exprt(const irep_idt &_id, const typet &_type): irept(_id) { add(ID_type()) = _type; }

  // the type
  typet &type() { return static_cast<typet &>(add(ID_type())); }
  // The constant accessors look a child up and read nil when it is absent. The others go through
  // add, which creates the child, so even a mere read through a non-constant expression can change
  // it.
  const typet &type() const { return static_cast<const typet &>(find(ID_type())); }

  // the operands
  bool has_operands() const { return find(ID_operands()).is_not_nil(); }

  // Views the list of irept children as a list of exprt, which relies on both having the same size
  // and layout.
  operandst &operands() { return reinterpret_cast<operandst &>(add(ID_operands()).get_sub()); }

  const operandst &operands() const
  {
    return reinterpret_cast<const operandst &>(find(ID_operands()).get_sub());
  }

  // op0 to op3 check nothing: the caller has to know that the operand exists.
  exprt &op0() { return operands().front(); }
  exprt &op1() { return operands()[1]; }
  exprt &op2() { return operands()[2]; }
  exprt &op3() { return operands()[3]; }
  const exprt &op0() const { return operands().front(); }
  const exprt &op1() const { return operands()[1]; }
  const exprt &op2() const { return operands()[2]; }
  const exprt &op3() const { return operands()[3]; }

  void reserve_operands(std::size_t n) { operands().reserve(n); }

  void copy_to_operands(const exprt &expr);
  void copy_to_operands(const exprt &e1, const exprt &e2);
  void copy_to_operands(const exprt &e1, const exprt &e2, const exprt &e3);

  // Like copy_to_operands, but the arguments are swapped in and left nil.
  void move_to_operands(exprt &expr);
  void move_to_operands(exprt &e1, exprt &e2);
  void move_to_operands(exprt &e1, exprt &e2, exprt &e3);

  // the location
  locationt &location() { return static_cast<locationt &>(add(ID_location())); }
  const locationt &location() const { return static_cast<const locationt &>(find(ID_location())); }
  // The first location that is not nil, this node before its operands. The reference points into
  // this tree, or to the shared nil when there is none.
  const locationt &find_location() const;

  bool is_constant() const { return id() == ID_constant(); }
  bool is_boolean() const { return type().id() == ID_bool(); }
  bool is_true() const;
  bool is_false() const;

  void make_true();
  void make_false();
  // Replaces the whole node, so its operands and location are lost.
  void make_bool(bool value);
  // Swaps the constants true and false, strips an existing "not" and otherwise wraps the node in a
  // new one.
  void make_not();
  // Adds a node even when the type is already _type.
  void make_typecast(const typet &_type);

  // the tests and arithmetic on constants
  bool is_zero() const;
  // Like is_zero, false for anything that is not a constant, and for constants of type bool.
  bool is_one() const;
  // sum, mul and subtract fold expr into this constant and return false on success. True means
  // that nothing was folded and this expression is unchanged.
  bool sum(const exprt &expr);
  bool mul(const exprt &expr);
  bool subtract(const exprt &expr);
  // Gives nil for types other than bool and integer.
  void negate();

  void visit(expr_visitort &visitor);
  void visit(const_expr_visitort &visitor) const;

  // Each of these names is interned once, on the first call, which spares later uses the lookup in
  // the string table.
  static const irep_namet &ID_type()
  {
    static const irep_namet n("type");
    return n;
  }
  static const irep_namet &ID_operands()
  {
    static const irep_namet n("operands");
    return n;
  }
  static const irep_namet &ID_location()
  {
    static const irep_namet n("#location");
    return n;
  }
  static const irep_idt &ID_constant()
  {
    static const irep_idt n("constant");
    return n;
  }
  static const irep_idt &ID_bool()
  {
    static const irep_idt n("bool");
    return n;
  }
  static const irep_namet &ID_value()
  {
    static const irep_namet n("value");
    return n;
  }
};

typedef exprt::operandst operandst;

class expr_visitort
{
public:
  virtual ~expr_visitort() { }
  virtual void operator()(exprt &expr) = 0;
};

class const_expr_visitort
{
public:
  virtual ~const_expr_visitort() { }
  virtual void operator()(const exprt &expr) = 0;
};

// True when pred holds for expr or for one of its operands at any depth.
// Searched pre-order with an explicit stack, so that the depth of the
// tree does not matter.
template<typename predicatet> bool has_subexpr(const exprt &expr, predicatet pred)
{
  // Operands are popped last one first. That affects only which match ends the search, not the
  // result, provided pred keeps no state.
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    if(pred(e))
      return true;
    if(e.has_operands())
      for(const exprt &op : e.operands())
        stack.push_back(&op);
  }
  return false;
}

#endif
