/*
 * Rewrites formula trees by swapping nodes instead of copying them, in two passes that must run in
 * this order: pushing a negation inward turns "and" into "or" and so creates nesting that the
 * second pass can join. With a, b and c as atoms, or(not(and(a, b)), c) first becomes or(or(not a,
 * not b), c) and then or(not a, not b, c).
 */
#include "cnf_simplify.h"

#include <cassert>

namespace
{

// replaces expr by its operand n, without copying
void lift_operand(exprt &expr, std::size_t n)
{
  exprt tmp;
  // The operand is taken out first, as swapping expr with its own descendant would tie the tree
  // into itself.
  tmp.swap(expr.operands()[n]);
  expr.swap(tmp);
}

} // namespace

void cnf_simplify(exprt &expr)
{
  cnf_propagate_not(expr);
  cnf_join_binary(expr);
}

void propagate_not(exprt &expr)
{
  const irep_idt id = expr.id();

  if(id == "and" || id == "or")
  {
    expr.id(id == "and" ? "or" : "and");
    if(expr.has_operands())
      for(exprt &op : expr.operands())
        propagate_not(op);
  }
  else if(id == "nor")
    expr.id("or");
  else if(id == "nand")
    expr.id("and");
  else if(id == "not")
  {
    assert(expr.operands().size() == 1);
    lift_operand(expr, 0);
  }
  else if(id == "=")
    expr.id("notequal");
  else if(id == "notequal")
    expr.id("=");
  else
  {
    // The type is read before expr is moved into the new node.
    exprt negation("not", expr.type());
    negation.move_to_operands(expr);
    expr.swap(negation);
  }
}

void cnf_propagate_not(exprt &expr)
{
  const irep_idt id = expr.id();

  if(id == "not")
  {
    if(expr.operands().size() == 1)
    {
      lift_operand(expr, 0);
      propagate_not(expr);
    }
  }
  else if(id == "nor")
  {
    expr.id("or");
    propagate_not(expr);
  }
  else if(id == "nand")
  {
    expr.id("and");
    propagate_not(expr);
  }
  else if(id == "=>")
  {
    if(expr.operands().size() == 2)
    {
      // a => b is the same as or(not a, b), so just the first operand is negated.
      expr.id("or");
      propagate_not(expr.op0());
    }
  }

  if(expr.has_operands())
    for(exprt &op : expr.operands())
      cnf_propagate_not(op);
}

void cnf_join_binary(exprt &expr)
{
  const irep_idt id = expr.id();

  if(id == "and" || id == "or" || id == "xor" || id == "bitand" || id == "bitor" || id == "bitxor")
  {
    exprt::operandst leaves;
    cnf_join_binary_collect(expr, leaves);

    if(leaves.size() == 1)
    {
      exprt tmp;
      tmp.swap(leaves.front());
      expr.swap(tmp);
    }
    else
      expr.operands().swap(leaves);
  }

  if(expr.has_operands())
    for(exprt &op : expr.operands())
      cnf_join_binary(op);
}

void cnf_join_binary_collect(exprt &expr, exprt::operandst &dest)
{
  if(!expr.has_operands())
    return;

  for(exprt &op : expr.operands())
  {
    // Nodes of another type stay separate leaves even when the id agrees.
    if(op.id() == expr.id() && op.type() == expr.type())
      cnf_join_binary_collect(op, dest);
    else
    {
      dest.push_back(exprt());
      dest.back().swap(op);
    }
  }
}
