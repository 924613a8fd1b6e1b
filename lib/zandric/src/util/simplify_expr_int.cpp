/*******************************************************************\
 The simplifier's arithmetic rules: sums and differences, products,
 quotients, remainders and negations.
\*******************************************************************/
#include "simplify_expr_class.h"

#include <deque>
#include <unordered_map>

#include "arith_tools.h"
#include "expr_util.h"
#include "fixedbv.h"
#include "ieee_float.h"
#include "rewrite_preorder.h"

namespace
{

bool is_integer_valued(const irep_idt &id)
{
  return id == "signedbv" || id == "unsignedbv" || id == "natural" || id == "integer";
}

// hashing and tree equality of the expressions pointed to
struct pointee_hash
{
  std::size_t operator()(const exprt *e) const { return e->hash(); }
};

struct pointee_equal
{
  bool operator()(const exprt *a, const exprt *b) const { return *a == *b; }
};

// Cancels terms of the integer sum `ops` (of type `type`) against their
// negations: each operand t meets at most one operand "unary-" t, and both
// go. Only operands of the sum's own type take part, negations and their
// operands alike, so that the cancellation is exact: in "integer" addition
// by its laws, and in a bit-vector type because addition and negation both
// wrap around modulo the same power of two (t + -t is 0 for every t, the
// smallest signed value included). Terms that hold a side effect (a call,
// a non-deterministic choice) are left alone: two equal trees of them need
// not have equal values. The operands keep their order. True when nothing
// was cancelled.
bool cancel_negations(exprt::operandst &ops, const typet &type)
{
  const irep_idt &type_id = type.id();
  if(type_id != "signedbv" && type_id != "unsignedbv" && type_id != "integer")
    return true;

  auto is_term = [&](const exprt &e) { return e.type() == type; };

  // the negations that may cancel, by the term they negate, in order
  std::unordered_map<const exprt *, std::deque<std::size_t>, pointee_hash, pointee_equal> negations;
  for(std::size_t i = 0; i < ops.size(); i++)
  {
    const exprt &op = ops[i];
    if(op.id() == "unary-" && op.operands().size() == 1 && is_term(op) && is_term(op.op0()) &&
       !has_subexpr(op.op0(), [](const exprt &e) { return e.id() == "sideeffect"; }))
      negations[&op.op0()].push_back(i);
  }
  if(negations.empty())
    return true;

  std::vector<bool> cancelled(ops.size(), false);
  bool any = false;
  for(std::size_t j = 0; j < ops.size(); j++)
  {
    if(cancelled[j] || !is_term(ops[j]))
      continue;
    auto found = negations.find(&ops[j]);
    if(found == negations.end())
      continue;
    std::deque<std::size_t> &pending = found->second;
    // a negation may have gone as the term of another one
    while(!pending.empty() && cancelled[pending.front()])
      pending.pop_front();
    if(pending.empty())
      continue;
    cancelled[j] = true;
    cancelled[pending.front()] = true;
    pending.pop_front();
    any = true;
  }
  if(!any)
    return true;

  std::size_t kept = 0;
  for(std::size_t i = 0; i < ops.size(); i++)
    if(!cancelled[i])
    {
      if(kept != i)
        ops[kept].swap(ops[i]);
      kept++;
    }
  ops.resize(kept);
  return false;
}

}

bool simplify_exprt::simplify_addition_substraction(exprt &expr, modet mode)
{
  const exprt &c = expr; // reads must not add children
  if(!is_number(c.type()) && c.type().id() != "pointer")
    return true;

  if(expr.id() == "+")
  {
    exprt::operandst &ops = expr.operands();

    // one compacting pass: zeros go, later constants are added into
    // the first one
    const std::size_t none = static_cast<std::size_t>(-1);
    std::size_t accumulator = none, kept = 0;
    bool removed = false;

    for(std::size_t i = 0; i < ops.size(); i++)
    {
      bool keep = true;
      bool first_constant = false;
      exprt &op = ops[i];

      if(is_number(static_cast<const exprt &>(op).type()))
      {
        if(op.is_zero())
          keep = false;
        else if(op.is_constant())
        {
          if(accumulator == none)
            first_constant = true;
          else if(!ops[accumulator].sum(op))
            keep = false;
        }
      }

      if(keep)
      {
        if(kept != i)
          ops[kept].swap(op);
        if(first_constant)
          accumulator = kept;
        kept++;
      }
      else
        removed = true;
    }

    ops.resize(kept);

    if(!cancel_negations(ops, c.type()))
      removed = true;

    if(ops.empty())
    {
      exprt zero = gen_zero(c.type());
      expr.swap(zero);
      return false;
    }

    if(ops.size() == 1)
    {
      replace_by_part(expr, ops.front());
      return false;
    }

    return !removed;
  }
  else if(expr.id() == "-")
  {
    if(expr.operands().size() != 2 || !is_number(c.type()) || !is_number(c.op0().type()) ||
       !is_number(c.op1().type()))
      return true;

    exprt negation("unary-", c.type());
    negation.move_to_operands(expr.op1());
    simplify_node(negation, mode);

    exprt sum("+", c.type());
    sum.move_to_operands(expr.op0(), negation);
    sum.location() = expr.location();
    expr.swap(sum);
    simplify_node(expr, mode);
    return false;
  }

  return true;
}

bool simplify_exprt::simplify_multiplication(exprt &expr)
{
  const exprt &c = expr; // reads must not add children
  if(!is_number(c.type()))
    return true;

  exprt::operandst &ops = expr.operands();
  const std::size_t none = static_cast<std::size_t>(-1);
  std::size_t accumulator = none, kept = 0, i = 0;
  bool merged = false, stopped = false;

  for(; i < ops.size(); i++)
  {
    exprt &op = ops[i];
    const typet &op_type = static_cast<const exprt &>(op).type();

    if(!is_number(op_type))
    {
      stopped = true;
      break;
    }

    if(op.is_zero() && op_type.id() != "floatbv")
    {
      exprt zero = gen_zero(c.type());
      expr.swap(zero);
      return false;
    }

    bool keep = true, first_constant = false;

    if(op.is_constant() && op_type == c.type())
    {
      if(accumulator == none)
        first_constant = true;
      else if(!ops[accumulator].mul(op))
      {
        keep = false;
        merged = true;
      }
    }

    if(keep)
    {
      if(kept != i)
        ops[kept].swap(op);
      if(first_constant)
        accumulator = kept;
      kept++;
    }
  }

  // the operands after a stop stay as they are
  for(; i < ops.size(); i++, kept++)
    if(kept != i)
      ops[kept].swap(ops[i]);
  ops.resize(kept);

  if(stopped)
    return !merged;

  if(ops.size() == 1)
  {
    replace_by_part(expr, ops.front());
    return false;
  }

  if(accumulator != none && ops[accumulator].is_one())
  {
    ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(accumulator));
    if(ops.size() == 1)
      replace_by_part(expr, ops.front());
    return false;
  }

  return !merged;
}

bool simplify_exprt::simplify_division(exprt &expr)
{
  const exprt &c = expr; // reads must not add children
  if(!is_number(c.type()) || expr.operands().size() != 2 || c.op0().type() != c.type() ||
     c.op1().type() != c.type())
    return true;

  const irep_idt &type_id = c.type().id();

  if(is_integer_valued(type_id))
  {
    mp_integer dividend, divisor;
    bool no_dividend = to_integer(expr.op0(), dividend);
    bool no_divisor = to_integer(expr.op1(), divisor);

    if(!no_divisor)
    {
      if(divisor == 0)
        return true; // a division by zero remains
      if(divisor == 1)
      {
        replace_by_part(expr, expr.op0());
        return false;
      }
    }

    if(!no_dividend && dividend == 0)
    {
      replace_by_part(expr, expr.op0());
      return false;
    }

    if(!no_dividend && !no_divisor)
    {
      exprt result = from_integer(dividend / divisor, c.type());
      if(result.is_nil())
        return true;
      expr.swap(result);
      return false;
    }

    return true;
  }
  else if(type_id == "fixedbv")
  {
    if(expr.op1().is_constant() && expr.op1().is_one())
    {
      replace_by_part(expr, expr.op0());
      return false;
    }

    if(expr.op0().is_constant() && expr.op1().is_constant())
    {
      fixedbvt dividend(expr.op0()), divisor(expr.op1());
      if(divisor.get_value() == 0)
        return true;
      dividend /= divisor;
      exprt result = dividend.to_expr();
      expr.swap(result);
      return false;
    }

    return true;
  }
  else if(type_id == "floatbv")
  {
    if(expr.op1().is_constant() && expr.op1().is_one())
    {
      replace_by_part(expr, expr.op0());
      return false;
    }

    if(expr.op0().is_constant() && expr.op1().is_constant())
    {
      ieee_floatt dividend, divisor;
      dividend.rounding_mode = ieee_floatt::ROUND_TO_EVEN;
      divisor.rounding_mode = ieee_floatt::ROUND_TO_EVEN;
      dividend.from_expr(expr.op0());
      divisor.from_expr(expr.op1());
      if(divisor.get_exponent() == 0 && divisor.get_fraction() == 0)
        return true; // a zero or a NaN
      dividend /= divisor;
      exprt result = dividend.to_expr();
      expr.swap(result);
      return false;
    }

    return true;
  }

  return true;
}

bool simplify_exprt::simplify_modulo(exprt &expr)
{
  const exprt &c = expr; // reads must not add children
  if(!is_number(c.type()) || !is_integer_valued(c.type().id()) || expr.operands().size() != 2 ||
     c.op0().type() != c.type() || c.op1().type() != c.type())
    return true;

  mp_integer dividend, divisor;
  bool no_dividend = to_integer(expr.op0(), dividend);
  bool no_divisor = to_integer(expr.op1(), divisor);

  if(!no_divisor)
  {
    if(divisor == 0)
      return true;
    if(divisor == 1)
    {
      exprt zero = gen_zero(c.type());
      expr.swap(zero);
      return false;
    }
  }

  if(!no_dividend && dividend == 0)
  {
    exprt zero = gen_zero(c.type());
    expr.swap(zero);
    return false;
  }

  if(!no_dividend && !no_divisor)
  {
    exprt result = from_integer(dividend % divisor, c.type());
    if(result.is_nil())
      return true;
    expr.swap(result);
    return false;
  }

  return true;
}

bool simplify_exprt::simplify_unary_minus(exprt &expr)
{
  const exprt &c = expr; // reads must not add children
  if(expr.operands().size() != 1 || !is_number(c.type()) || c.op0().type() != c.type())
    return true;

  exprt &op = expr.op0();

  if(op.id() == "unary-")
  {
    if(c.op0().operands().size() != 1 || !is_number(c.op0().op0().type()))
      return true;
    replace_by_part(expr, op.op0());
    return false;
  }

  if(!op.is_constant())
    return true;

  const irep_idt &type_id = c.type().id();

  if(type_id == "integer" || type_id == "signedbv" || type_id == "unsignedbv")
  {
    mp_integer value;
    if(to_integer(op, value))
      return true;
    exprt result = from_integer(-value, c.type());
    if(result.is_nil())
      return true;
    expr.swap(result);
    return false;
  }
  else if(type_id == "fixedbv")
  {
    fixedbvt f(op);
    f.negate();
    exprt result = f.to_expr();
    expr.swap(result);
    return false;
  }
  else if(type_id == "floatbv")
  {
    ieee_floatt f;
    f.from_expr(op);
    f.negate();
    exprt result = f.to_expr();
    expr.swap(result);
    return false;
  }

  return true;
}

bool simplify_exprt::eliminate_common_addends(exprt &op0, exprt &op1)
{
  if(op0.is_zero() || op1.is_zero())
    return true;

  if(op0.id() == "+")
  {
    bool result = true;
    for(exprt &op : op0.operands())
      if(!eliminate_common_addends(op, op1))
        result = false;
    return result;
  }
  else if(op1.id() == "+")
  {
    bool result = true;
    for(exprt &op : op1.operands())
      if(!eliminate_common_addends(op0, op))
        result = false;
    return result;
  }
  else if(op0 == op1)
  {
    exprt zero0 = gen_zero(static_cast<const exprt &>(op0).type());
    exprt zero1 = gen_zero(static_cast<const exprt &>(op1).type());
    op0.swap(zero0);
    op1.swap(zero1);
    return false;
  }

  return true;
}
