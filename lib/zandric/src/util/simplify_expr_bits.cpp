/*******************************************************************\
 The simplifier's bit-level rules: bit and bit-range extraction,
 complement, shifts, bitwise operators and concatenation. Constants
 are folded on their binary text.
\*******************************************************************/
#include "simplify_expr_class.h"

#include <cassert>

#include "arith_tools.h"
#include "expr_util.h"
#include "rewrite_preorder.h"

namespace
{

// Folds bit operations on constant operands. A constant's value is a text of binary digits,
// highest bit first; extraction, complement, bitwise operators and concatenation work on that text
// directly, while shifts go through mp_integer and come back by from_integer. The methods return
// true for no change and false after a rewrite, and leave the expression untouched when its types
// do not fit.
bool is_bitvector_type(const typet &type)
{
  const irep_idt &id = type.id();
  return id == "unsignedbv" || id == "signedbv" || id == "bv";
}

// v divided by 2^d rounded toward minus infinity
mp_integer floor_div_pow2(const mp_integer &v, const mp_integer &d)
{
  mp_integer divisor = power(2, d);
  mp_integer q = v / divisor;
  // The division rounds toward zero, so a negative value with a remainder needs one less: for v =
  // -5 and d = 1 the quotient is -2, and as -2 * 2 is not -5 it becomes -3. For v = -4 it stays
  // -2.
  if(v < 0 && q * divisor != v)
    q -= 1;
  return q;
}

}

bool simplify_exprt::simplify_extractbit(exprt &expr)
{
  const exprt &c = expr;
  assert(c.operands().size() == 2);

  const typet &type = c.op0().type();
  if(!is_bitvector_type(type))
    return true;

  unsigned width = bv_width(type);

  mp_integer i;
  if(to_integer(c.op1(), i) || !c.op0().is_constant() || i < 0 || i >= width)
    return true;

  const std::string &value = c.op0().get_string(exprt::ID_value());
  // The text is indexed by way of the width below, so a text of any other length has to be turned
  // away here.
  if(value.size() != width)
    return true;

  // Bit 0 is the last character: with width 8, i = 0 reads position 7 and i = 7 reads position 0.
  expr.make_bool(value[width - 1 - integer2long(i)] == '1');
  return false;
}

// Operand 1 is the upper end of the range and operand 2 the lower end, both included.
bool simplify_exprt::simplify_extractbits(exprt &expr)
{
  const exprt &c = expr;
  assert(c.operands().size() == 3);

  if(!(is_bitvector_type(c.op0().type()) || is_bitvector_type(c.type())) || !c.op0().is_constant())
    return true;

  unsigned width = bv_width(c.op0().type());

  mp_integer start, end;
  if(to_integer(c.op1(), start) || to_integer(c.op2(), end))
    return true;
  if(start < 0 || start >= width || end < 0 || end >= width)
    return true;

  // Callers must give the upper end first. The length computed for substr below relies on this
  // order.
  assert(start >= end);

  const std::string &value = c.op0().get_string(exprt::ID_value());
  if(value.size() != width)
    return true;

  // With width 8, start 5 and end 2, this takes 4 characters from position 2, which are bits 5
  // down to 2.
  std::string bits = value.substr(width - 1 - integer2long(start), integer2long(start - end) + 1);

  exprt result(exprt::ID_constant(), c.type());
  result.set(exprt::ID_value(), bits);
  expr.swap(result);
  return false;
}

bool simplify_exprt::simplify_bitnot(exprt &expr)
{
  const exprt &c = expr;

  if(c.operands().size() != 1 || !is_bitvector_type(c.type()) || c.op0().type() != c.type() ||
     c.op0().id() != exprt::ID_constant())
    return true;

  std::string bits = c.op0().get_string(exprt::ID_value());
  for(char &b : bits)
    b = b == '0' ? '1' : '0';

  exprt result(exprt::ID_constant(), c.op0().type());
  result.set(exprt::ID_value(), bits);
  expr.swap(result);
  return false;
}

// The result is built on the side and swapped in last, so every early return leaves the expression
// as it was.
bool simplify_exprt::simplify_shifts(exprt &expr)
{
  const exprt &c = expr;

  if(!is_number(c.type()) || c.operands().size() != 2)
    return true;

  mp_integer distance;
  if(to_integer(c.op1(), distance))
    return true;

  // Tested before the shifted value is read, so a shift by zero disappears even when that operand
  // is not constant.
  if(distance == 0)
  {
    replace_by_part(expr, expr.op0());
    return false;
  }

  mp_integer value;
  if(to_integer(c.op0(), value))
    return true;

  const irep_idt id = c.id();
  const typet type = c.type();
  const irep_idt &op_type_id = c.op0().type().id();
  exprt result;

  if(op_type_id == "unsignedbv" || op_type_id == "signedbv")
  {
    mp_integer width = string2integer(c.op0().type().get_string("width"), 10);

    if(id == "lshr")
    {
      if(distance >= width)
        result = gen_zero(type);
      else if(distance >= 0)
        result = from_integer(value / power(2, distance), type);
      else
        return true;
    }
    else if(id == "ashr")
    {
      if(distance < 0)
        return true;
      mp_integer q;
      // From the full width on, only copies of the sign are left, hence -1 or 0. Below it the
      // quotient is rounded down, so -5 shifted by 1 gives -3.
      if(distance < width)
        q = floor_div_pow2(value, distance);
      else
        q = value < 0 ? -1 : 0;
      result = from_integer(q, type);
    }
    else if(id == "shl")
    {
      // At this distance all bits have been moved out. Testing it first also keeps the power of
      // two below from growing with a huge distance.
      if(distance >= width)
        result = gen_zero(type);
      else if(distance >= 0)
        result = from_integer(value * power(2, distance), type);
      else
        return true;
    }
    else
      return true;
  }
  else if(op_type_id == "integer" || op_type_id == "natural")
  {
    // These types have no width, so there is no upper limit on the distance and only negative ones
    // are refused.
    if(distance < 0)
      return true;
    if(id == "lshr")
      result = from_integer(value / power(2, distance), type);
    else if(id == "ashr")
      result = from_integer(floor_div_pow2(value, distance), type);
    else if(id == "shl")
      result = from_integer(value * power(2, distance), type);
    else
      return true;
  }
  else
    return true;

  if(result.is_nil())
    return true;

  expr.swap(result);
  return false;
}

bool simplify_exprt::simplify_bitwise(exprt &expr)
{
  const exprt &c = expr;

  if(!is_bitvector_type(c.type()))
    return true;

  const irep_idt id = c.id();
  if(id != "bitand" && id != "bitor" && id != "bitxor")
    return true;

  exprt::operandst &ops = expr.operands();
  const typet type = c.type();

  // fold the leading run of constants into its first one
  std::size_t run = 0;
  // Only constants at the front with exactly the type of the result are gathered; a constant
  // behind another kind of operand stays where it is.
  while(run < ops.size() && ops[run].is_constant() &&
        static_cast<const exprt &>(ops[run]).type() == type)
    run++;

  bool changed = false;

  if(run >= 2)
  {
    std::string bits = ops[0].get_string(exprt::ID_value());
    for(std::size_t k = 1; k < run; k++)
    {
      const std::string &other = ops[k].get_string(exprt::ID_value());
      assert(bits.size() == other.size());
      for(std::size_t b = 0; b < bits.size(); b++)
      {
        bool x = bits[b] == '1', y = other[b] == '1';
        bool r = id == "bitand" ? (x && y) : id == "bitor" ? (x || y) : (x != y);
        bits[b] = r ? '1' : '0';
      }
    }

    exprt folded(exprt::ID_constant(), type);
    folded.set(exprt::ID_value(), bits);
    // The result goes into the last slot of the run, so that a single erase removes the slots
    // before it. For 1100 bitand 1010 bitand x, run is 2: slot 1 becomes 1000 and slot 0 goes,
    // leaving 1000 bitand x.
    ops[run - 1].swap(folded);
    ops.erase(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(run - 1));
    changed = true;
  }

  if(ops.size() == 1)
  {
    replace_by_part(expr, ops.front());
    return false;
  }

  return !changed;
}

bool simplify_exprt::simplify_concatenation(exprt &expr)
{
  const exprt &c = expr;
  bool changed = false;

  if(is_bitvector_type(c.type()))
  {
    exprt::operandst &ops = expr.operands();

    for(exprt &op : ops)
    {
      // A Boolean constant stands for one bit. Giving it a bit-vector type lets the merge below
      // join it with its neighbours.
      if(op.is_true() || op.is_false())
      {
        exprt bit(exprt::ID_constant(), unsignedbv_typet(1));
        bit.set(exprt::ID_value(), op.is_true() ? "1" : "0");
        op.swap(bit);
        changed = true;
      }
    }

    // merge neighbouring constants, left to right, in one pass
    std::size_t kept = 0;
    // kept never passes i, so a move only reuses a slot already dealt with. For 1, 01, x, 0 the
    // first two merge into 101 in slot 0, x moves to slot 1 and 0 to slot 2.
    for(std::size_t i = 0; i < ops.size(); i++)
    {
      if(kept > 0)
      {
        exprt &left = ops[kept - 1];
        const exprt &right = ops[i];
        if(left.is_constant() && right.is_constant() &&
           is_bitvector_type(static_cast<const exprt &>(left).type()) &&
           is_bitvector_type(right.type()))
        {
          // The left operand holds the higher bits, so its text comes first.
          std::string bits =
            left.get_string(exprt::ID_value()) + right.get_string(exprt::ID_value());
          left.set(exprt::ID_value(), bits);
          // The width has to follow the text, because the extraction rules give up when the two
          // differ.
          left.type().set("width", static_cast<unsigned long>(bits.size()));
          changed = true;
          continue;
        }
      }
      if(kept != i)
        ops[kept].swap(ops[i]);
      kept++;
    }
    ops.resize(kept);
  }

  if(c.operands().size() == 1)
  {
    replace_by_part(expr, expr.op0());
    return false;
  }

  return !changed;
}
