/*******************************************************************\
 The simplifier's rules for comparisons.
\*******************************************************************/
#include "simplify_expr_class.h"

#include <cassert>

#include "arith_tools.h"
#include "config.h"
#include "expr_util.h"
#include "fixedbv.h"
#include "ieee_float.h"
#include "mp_arith.h"
#include "std_types.h"
#include "threeval.h"

namespace
{

bool is_null_constant(const exprt &expr)
{
  return expr.is_constant() && expr.get(exprt::ID_value()) == "NULL";
}

// Types whose values are totally ordered, so that a < b is the same as
// not (a >= b). Floating-point values are not: a NaN is neither below
// nor above nor equal to anything.
bool is_totally_ordered(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "signedbv" || id == "unsignedbv" || id == "integer" || id == "natural" ||
    id == "c_enum" || id == "incomplete_c_enum" || id == "bv" || id == "pointer";
}

// the outcome of a relation between two integers
bool compare(const irep_idt &id, const mp_integer &a, const mp_integer &b)
{
  if(id == "=")
    return a == b;
  if(id == "notequal")
    return a != b;
  if(id == ">=")
    return a >= b;
  if(id == "<=")
    return a <= b;
  if(id == ">")
    return a > b;
  assert(id == "<");
  return a < b;
}

}

bool simplify_exprt::simplify_relation(exprt &expr, modet mode)
{
  const exprt &c = expr;
  const irep_idt &id = c.id();

  if((id == "=" || id == "notequal") && c.operands().size() == 2 &&
     c.op0().type().id() == "pointer")
  {
    const exprt *other = nullptr;
    if(is_null_constant(c.op0()))
      other = &c.op1();
    else if(is_null_constant(c.op1()))
      other = &c.op0();

    // the address of a variable, a member, a string or an element of one
    // of them is never null
    const exprt *object =
      other != nullptr && other->id() == "address_of" && other->operands().size() == 1
      ? &other->op0()
      : nullptr;
    while(object != nullptr && object->id() == "index" && object->operands().size() == 2)
      object = &object->op0();
    if(object != nullptr &&
       (object->id() == "symbol" || object->id() == "member" || object->id() == "string-constant"))
    {
      expr.make_bool(id != "=");
      return false;
    }
  }

  if(id == "=" || id == "notequal" || id == ">=" || id == "<=" || id == ">" || id == "<")
  {
    if(!simplify_pointer_relation(expr))
      return false;
    return simplify_inequality(expr, mode);
  }

  return true;
}

bool simplify_exprt::simplify_pointer_relation(exprt &expr)
{
  // Two pointers into one object compare as their offsets do (the decision
  // procedure orders pointers by object, then by offset). Where both offsets
  // are known, as for `&a[0] + 1 >= &a[0] + 4`, the comparison is a constant.
  const exprt &c = expr;
  if(c.operands().size() != 2 || c.op0().type().id() != "pointer" ||
     c.op1().type().id() != "pointer")
    return true;

  // the pointer that a sum or difference with integers moves
  auto object_of = [this](exprt e)
  {
    while(true)
    {
      simplify_object(e);
      if(e.id() != "-" || e.operands().size() != 2 || e.op0().type().id() != "pointer" ||
         e.op1().type().id() == "pointer")
        return e;
      exprt moved = e.op0();
      e.swap(moved);
    }
  };
  // (only addresses of variables have offsets that can be known)
  const exprt object0 = object_of(c.op0()), object1 = object_of(c.op1());
  if(object0.id() != "address_of" || object1.id() != "address_of")
    return true;
  // pointers into two variables are never equal: the decision procedure
  // tells their objects apart (the strcmp of two buffers asks whether
  // they are one)
  auto variable_of = [](const exprt &address)
  {
    const exprt *e = &address.op0();
    while((e->id() == "index" && e->operands().size() == 2) ||
          (e->id() == "member" && e->operands().size() == 1))
      e = &e->op0();
    return e->id() == "symbol" ? e->get("identifier") : irep_idt();
  };
  if(c.id() == "=" || c.id() == "notequal")
  {
    const irep_idt variable0 = variable_of(object0), variable1 = variable_of(object1);
    if(!variable0.empty() && !variable1.empty() && variable0 != variable1)
    {
      expr.make_bool(c.id() == "notequal");
      return false;
    }
  }
  if(!objects_equal(object0, object1).is_true())
    return true;

  const typet offset_type = signedbv_typet(config.ansi_c.pointer_width);
  mp_integer offsets[2];
  for(unsigned i = 0; i < 2; i++)
  {
    exprt offset("pointer_offset", offset_type);
    offset.copy_to_operands(c.operands()[i]);
    simplify_rec(offset, VALUE_MODE);
    // a negative offset is a large one in the unsigned order of the
    // decision procedure: such comparisons stay as they are
    if(to_integer(offset, offsets[i]) || offsets[i] < 0)
      return true;
  }

  expr.make_bool(compare(c.id(), offsets[0], offsets[1]));
  return false;
}

bool simplify_exprt::simplify_inequality(exprt &expr, modet mode)
{
  const exprt &c = expr;

  if(c.type().id() != "bool" || c.operands().size() != 2 || c.op0().type() != c.op1().type())
    return true;

  const irep_idt id = c.id();
  const exprt &op0 = c.op0(), &op1 = c.op1();

  if(op0.is_constant() && op1.is_constant())
  {
    const irep_idt &type_id = op0.type().id();
    bool outcome;

    if(type_id == "bool")
    {
      if(id == "=")
        outcome = op0.is_true() == op1.is_true();
      else if(id == "notequal")
        outcome = op0.is_true() != op1.is_true();
      else
        return true; // no order on Booleans
    }
    else if(type_id == "fixedbv")
    {
      fixedbvt a(op0), b(op1);
      outcome = compare(id, a.get_value(), b.get_value());
    }
    else if(type_id == "floatbv" && (id == "=" || id == "notequal"))
    {
      // "=" is the equality of the bit patterns, as in the decision
      // procedure: a NaN equals its own pattern, +0 and -0 differ; the
      // IEEE equality of C's == is ieee_float_equal
      const bool same = binary2integer(op0.get_string(exprt::ID_value()), false) ==
        binary2integer(op1.get_string(exprt::ID_value()), false);
      outcome = id == "=" ? same : !same;
    }
    else if(type_id == "floatbv")
    {
      ieee_floatt a, b;
      a.from_expr(op0);
      b.from_expr(op1);
      if(id == ">=")
        outcome = a >= b;
      else if(id == "<=")
        outcome = a <= b;
      else if(id == ">")
        outcome = a > b;
      else
        outcome = a < b;
    }
    else
    {
      mp_integer a, b;
      if(to_integer(op0, a) || to_integer(op1, b))
        return true;
      outcome = compare(id, a, b);
    }

    expr.make_bool(outcome);
    return false;
  }

  if(op0.is_constant())
  {
    // the constant goes to the right
    if(id == ">=")
      expr.id("<=");
    else if(id == "<=")
      expr.id(">=");
    else if(id == ">")
      expr.id("<");
    else if(id == "<")
      expr.id(">");
    expr.op0().swap(expr.op1());
    simplify_inequality_constant(expr, mode);
    return false;
  }

  if(op1.is_constant())
    return simplify_inequality_constant(expr, mode);

  return simplify_inequality_not_constant(expr, mode);
}

bool simplify_exprt::simplify_inequality_constant(exprt &expr, modet mode)
{
  const exprt &c = expr;
  assert(c.op1().is_constant());

  if(c.op1().type().id() == "pointer")
    return true;

  const irep_idt id = c.id();

  // constant addends move to the constant side
  if(c.op0().id() == "+" && (id == "=" || id == "notequal") && c.op0().has_operands())
  {
    mp_integer sum = 0, value;
    bool found = false;

    // a null pointer among the addends is not one of them: its zero
    // would never leave the sum
    auto is_addend = [](const exprt &op, mp_integer &v)
    { return op.is_constant() && op.type().id() != "pointer" && !to_integer(op, v); };

    for(const exprt &op : c.op0().operands())
    {
      mp_integer v;
      if(is_addend(op, v))
      {
        sum += v;
        found = true;
      }
    }

    if(found && !to_integer(c.op1(), value))
    {
      exprt new_op1 = from_integer(value - sum, c.op1().type());
      if(new_op1.is_not_nil())
      {
        for(exprt &op : expr.op0().operands())
        {
          mp_integer v;
          if(is_addend(op, v))
          {
            exprt zero = gen_zero(static_cast<const exprt &>(op).type());
            op.swap(zero);
          }
        }

        expr.op1().swap(new_op1);
        simplify_addition_substraction(expr.op0(), mode);
        simplify_inequality(expr, mode);
        return false;
      }
    }
  }

  if(!c.op1().is_zero())
    return true;

  // an unsigned value is never below zero
  if(id == ">=" && c.op0().type().id() == "unsignedbv")
  {
    expr.make_true();
    return false;
  }

  if(id != "=")
    return true;

  if(c.op0().id() == "unary-")
  {
    if(c.op0().operands().size() != 1)
      return true;
    // -x = 0 is x = 0
    exprt tmp;
    tmp.swap(expr.op0().op0());
    expr.op0().swap(tmp);
    return false;
  }

  if(c.op0().id() == "+" && c.op0().operands().size() == 2)
  {
    // a + -b = 0 is a = b
    if(c.op0().op0().id() == "unary-")
      expr.op0().op0().swap(expr.op0().op1());

    if(c.op0().op1().id() == "unary-" && c.op0().op1().operands().size() == 1)
    {
      exprt equality("=", c.type());
      equality.move_to_operands(expr.op0().op0(), expr.op0().op1().op0());
      expr.swap(equality);
      return false;
    }
  }

  return true;
}

bool simplify_exprt::simplify_inequality_not_constant(exprt &expr, modet mode)
{
  const exprt &c = expr;
  const irep_idt id = c.id();

  auto negation_tail = [this, &expr, mode]()
  {
    simplify_inequality_not_constant(expr, mode);
    expr.make_not();
    simplify_not(expr, mode);
    return false;
  };

  if(id == "notequal")
  {
    expr.id("=");
    return negation_tail();
  }

  if(id == ">" || id == "<")
  {
    // a < b is not (a >= b) only where every two values are ordered
    if(!is_totally_ordered(c.op0().type()))
      return true;

    expr.id(">=");
    if(id == ">")
      expr.op0().swap(expr.op1());
    return negation_tail();
  }

  if(id == "<=")
  {
    expr.id(">=");
    expr.op0().swap(expr.op1());
    simplify_inequality_not_constant(expr, mode);
    return false;
  }

  assert(c.id() == ">=" || c.id() == "=");

  // x >= x fails for a floating-point NaN
  if(c.op0() == c.op1() && (c.id() == "=" || c.op0().type().id() != "floatbv"))
  {
    expr.make_true();
    return false;
  }

  std::set<mp_integer> values0, values1;
  if(!get_values(c.op0(), values0) && !get_values(c.op1(), values1))
  {
    bool equality = c.id() == "=";
    bool first = true, same = true, answer = false;

    for(const mp_integer &a : values0)
    {
      for(const mp_integer &b : values1)
      {
        bool r = equality ? a == b : a >= b;
        if(first)
        {
          answer = r;
          first = false;
        }
        else if(r != answer)
        {
          same = false;
          break;
        }
      }
      if(!same)
        break;
    }

    if(same && !first)
    {
      expr.make_bool(answer);
      return false;
    }
  }

  if(c.id() == "=")
  {
    if(!eliminate_common_addends(expr.op0(), expr.op1()))
    {
      simplify_node(expr.op0(), mode);
      simplify_node(expr.op1(), mode);
      simplify_inequality(expr, mode);
      return false;
    }
  }

  return true;
}

bool simplify_exprt::get_values(const exprt &expr, std::set<mp_integer> &values)
{
  // "if" trees are followed with a work list rather than recursion
  std::vector<const exprt *> stack;
  stack.push_back(&expr);

  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();

    if(e.is_constant())
    {
      mp_integer v;
      if(to_integer(e, v))
        return true;
      values.insert(v);
    }
    else if(e.id() == "if" && e.operands().size() == 3)
    {
      stack.push_back(&e.op2());
      stack.push_back(&e.op1());
    }
    else
      return true;
  }

  return false;
}

bool simplify_exprt::simplify_ieee_float_relation(exprt &expr)
{
  const exprt &c = expr;
  assert(c.id() == "ieee_float_equal" || c.id() == "ieee_float_notequal");

  if(c.type().id() != "bool" || c.operands().size() != 2 || c.op0().type() != c.op1().type() ||
     c.op0().type().id() != "floatbv")
    return true;

  bool equal = c.id() == "ieee_float_equal";

  if(c.op0().is_constant() && c.op1().is_constant())
  {
    ieee_floatt a, b;
    a.from_expr(c.op0());
    b.from_expr(c.op1());
    expr.make_bool(equal ? ieee_equal(a, b) : ieee_not_equal(a, b));
    return false;
  }

  if(c.op0() == c.op1())
  {
    // x equals x unless x is a NaN
    exprt isnan("isnan", typet("bool"));
    isnan.copy_to_operands(c.op0());
    if(equal)
      isnan.make_not();
    expr.swap(isnan);
    return false;
  }

  return true;
}
