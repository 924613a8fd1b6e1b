/*******************************************************************\
 A pre-order rewrite of an expression's operands with an explicit
 stack, so that the depth of the tree does not limit it.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_REWRITE_PREORDER_H
#define ZANDRIC_UTIL_REWRITE_PREORDER_H

#include <utility>
#include <vector>

#include "expr.h"

enum class rewrite_stept
{
  DESCEND,  // nothing done here; visit the operands
  SKIP,     // nothing done here; leave the operands alone
  REWRITTEN // rewritten here; the result is not entered
};

// Visits expr and its operands, first operand first, with
// visit(exprt &) returning a rewrite_stept. True when no visit
// rewrote anything.
template<typename visitt> bool rewrite_preorder(exprt &expr, visitt visit)
{
  bool result = true;
  std::vector<exprt *> stack;
  stack.push_back(&expr);

  while(!stack.empty())
  {
    exprt &e = *stack.back();
    stack.pop_back();

    rewrite_stept step = visit(e);
    if(step == rewrite_stept::REWRITTEN)
    {
      result = false;
      continue;
    }

    if(step == rewrite_stept::SKIP || !e.has_operands())
      continue;

    exprt::operandst &ops = e.operands();
    for(std::size_t i = ops.size(); i > 0; i--)
      stack.push_back(&ops[i - 1]);
  }

  return result;
}

// Visits the operands of expr, first operand first, each before the
// expression above it, with visit(exprt &); the operands of an
// expression for which descend(const exprt &) is false are left alone
// (the expression itself is still visited). An explicit stack keeps the
// depth of the tree off the call stack.
template<typename descendt, typename visitt>
void visit_postorder_if(exprt &expr, descendt descend, visitt visit)
{
  // each expression with whether its operands are on the stack already
  std::vector<std::pair<exprt *, bool>> stack;
  stack.emplace_back(&expr, false);

  while(!stack.empty())
  {
    exprt *e = stack.back().first;
    if(stack.back().second || !e->has_operands() || !descend(*e))
    {
      stack.pop_back();
      visit(*e);
      continue;
    }

    stack.back().second = true;
    exprt::operandst &ops = e->operands();
    for(std::size_t i = ops.size(); i > 0; i--)
      stack.emplace_back(&ops[i - 1], false);
  }
}

// visit_postorder_if over every operand
template<typename visitt> void visit_postorder(exprt &expr, visitt visit)
{
  visit_postorder_if(
    expr, [](const exprt &) { return true; }, visit);
}

// replaces expr by part, a sub-tree of it, without copying
inline void replace_by_part(exprt &expr, exprt &part)
{
  exprt tmp;
  tmp.swap(part);
  expr.swap(tmp);
}

#endif
