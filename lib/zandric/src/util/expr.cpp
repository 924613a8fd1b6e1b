/*
 * Appends operands, rewrites Boolean nodes in place and walks expression trees. Wrapping a node
 * moves it into a fresh parent and swaps the parent back into its place, so references to the node
 * then see the parent. The walks keep their own stack of pointers, so the depth of a tree costs no
 * call stack.
 */
#include "expr.h"

void exprt::copy_to_operands(const exprt &expr)
{
  operands().push_back(expr);
}

void exprt::copy_to_operands(const exprt &e1, const exprt &e2)
{
  operandst &op = operands();
  op.reserve(op.size() + 2);
  op.push_back(e1);
  op.push_back(e2);
}

void exprt::copy_to_operands(const exprt &e1, const exprt &e2, const exprt &e3)
{
  operandst &op = operands();
  op.reserve(op.size() + 3);
  op.push_back(e1);
  op.push_back(e2);
  op.push_back(e3);
}

// A nil entry is appended and swapped with expr, so nothing is copied and the caller is left with
// nil. expr must not be an operand of this node, as growing the list may relocate it.
void exprt::move_to_operands(exprt &expr)
{
  operandst &op = operands();
  op.push_back(static_cast<const exprt &>(get_nil_irep()));
  op.back().swap(expr);
}

void exprt::move_to_operands(exprt &e1, exprt &e2)
{
  operandst &op = operands();
  op.reserve(op.size() + 2);
  op.push_back(static_cast<const exprt &>(get_nil_irep()));
  op.back().swap(e1);
  op.push_back(static_cast<const exprt &>(get_nil_irep()));
  op.back().swap(e2);
}

void exprt::move_to_operands(exprt &e1, exprt &e2, exprt &e3)
{
  operandst &op = operands();
  op.reserve(op.size() + 3);
  op.push_back(static_cast<const exprt &>(get_nil_irep()));
  op.back().swap(e1);
  op.push_back(static_cast<const exprt &>(get_nil_irep()));
  op.back().swap(e2);
  op.push_back(static_cast<const exprt &>(get_nil_irep()));
  op.back().swap(e3);
}

// Any value but "false" counts as true, so the "1" that gen_one gives for bool passes as well as
// "true".
bool exprt::is_true() const
{
  return is_constant() && type().id() == ID_bool() && get(ID_value()) != "false";
}

bool exprt::is_false() const
{
  return is_constant() && type().id() == ID_bool() && get(ID_value()) == "false";
}

void exprt::make_bool(bool value)
{
  *this = exprt(ID_constant(), typet(ID_bool()));
  set(ID_value(), value ? "true" : "false");
}

void exprt::make_true()
{
  make_bool(true);
}

void exprt::make_false()
{
  make_bool(false);
}

void exprt::make_not()
{
  if(is_true())
  {
    make_false();
    return;
  }

  if(is_false())
  {
    make_true();
    return;
  }

  // The constant view lets the operands be counted without adding an operand list to a node that
  // has none.
  const exprt &self = *this;

  if(id() == "not" && self.operands().size() == 1)
  {
    // The operand lives inside this node, so it is detached before the node is overwritten.
    exprt tmp;
    tmp.swap(op0());
    swap(tmp);
    return;
  }

  // The type is copied here because the move on the next line leaves this node nil.
  exprt new_expr("not", self.type());
  new_expr.move_to_operands(*this);
  swap(new_expr);
}

void exprt::make_typecast(const typet &_type)
{
  exprt new_expr("typecast", _type);
  new_expr.move_to_operands(*this);
  swap(new_expr);
}

const locationt &exprt::find_location() const
{
  // pre-order, first operand first, with an explicit stack
  std::vector<const exprt *> stack;
  stack.push_back(this);

  while(!stack.empty())
  {
    const exprt *e = stack.back();
    stack.pop_back();

    const locationt &l = e->location();
    if(l.is_not_nil())
      return l;

    if(e->has_operands())
    {
      // Pushed in reverse, so that of operands a and b, a is popped first and its whole subtree is
      // searched before b.
      const operandst &op = e->operands();
      for(operandst::const_reverse_iterator it = op.rbegin(); it != op.rend(); it++)
        stack.push_back(&*it);
    }
  }

  return static_cast<const locationt &>(get_nil_irep());
}

void exprt::visit(expr_visitort &visitor)
{
  std::vector<exprt *> stack;
  stack.push_back(this);

  while(!stack.empty())
  {
    exprt &expr = *stack.back();
    stack.pop_back();

    // The operands are collected after this call, so those the visitor has just put in are visited
    // too. The last operand is visited first.
    visitor(expr);

    if(expr.has_operands())
      for(exprt &op : expr.operands())
        stack.push_back(&op);
  }
}

void exprt::visit(const_expr_visitort &visitor) const
{
  std::vector<const exprt *> stack;
  stack.push_back(this);

  while(!stack.empty())
  {
    const exprt &expr = *stack.back();
    stack.pop_back();

    visitor(expr);

    if(expr.has_operands())
      for(const exprt &op : expr.operands())
        stack.push_back(&op);
  }
}
