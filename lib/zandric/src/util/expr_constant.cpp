/*******************************************************************\
 Arithmetic and tests on the values of constants, and the integer
 bounds of range types.
\*******************************************************************/
#include <cassert>
#include <cstdlib>

#include "arith_tools.h"
#include "expr.h"
#include "fixedbv.h"
#include "ieee_float.h"
#include "std_types.h"

// whether a constant has the number n as its value
static bool constant_is(const exprt &expr, int n)
{
  if(!expr.is_constant())
    return false;

  const std::string &value = expr.get_string("value");
  const irep_idt &type_id = expr.type().id();

  // Integers are kept as decimal text, bit vectors as binary digits. The digits are read as
  // unsigned for both signednesses: "0001" is 1, and "1111" is 15, not -1, so it matches neither 0
  // nor 1.
  if(type_id == "integer" || type_id == "natural")
    return string2integer(value, 10) == n;
  else if(type_id == "unsignedbv" || type_id == "signedbv")
    return binary2integer(value, false) == n;
  else if(type_id == "fixedbv")
    return fixedbvt(expr) == n;
  else if(type_id == "floatbv")
  {
    ieee_floatt f;
    f.from_expr(expr);
    return f == n;
  }
  else if(type_id == "pointer")
    return n == 0 && value == "NULL";

  // Other types, bool among them, have neither a zero nor a one here.
  return false;
}

bool exprt::is_zero() const
{
  return constant_is(*this, 0);
}

bool exprt::is_one() const
{
  return constant_is(*this, 1);
}

namespace
{
enum class operationt
{
  SUM,
  MUL,
  SUBTRACT
};

// The result is not cut to any width; fold_constants does that when it writes a bit pattern back.
mp_integer apply(operationt operation, const mp_integer &a, const mp_integer &b)
{
  switch(operation)
  {
  case operationt::SUM: return a + b;
  case operationt::MUL: return a * b;
  case operationt::SUBTRACT: return a - b;
  }
  assert(false);
  return 0;
}

// folds this constant with another in place; true when nothing is done
bool fold_constants(exprt &dest, const exprt &other, operationt operation)
{
  // Both values are read before dest is written, so a constant may be folded with itself.
  if(!dest.is_constant() || !other.is_constant())
    return true;

  // Equal types guarantee the same width and number format, so dest's type can stand for both.
  if(dest.type() != other.type())
    return true;

  const irep_idt type_id = dest.type().id();

  if(type_id == "integer" || type_id == "natural")
  {
    mp_integer result = apply(operation, string2integer(dest.get_string("value"), 10),
                              string2integer(other.get_string("value"), 10));
    dest.set("value", integer2string(result, 10));
  }
  else if(type_id == "unsignedbv" || type_id == "signedbv" ||
          (type_id == "fixedbv" && operation == operationt::SUM))
  {
    // the bit patterns, which wrap alike for both signednesses
    int width = static_cast<int>(std::strtol(dest.type().get("width").c_str(), nullptr, 10));
    // A negative width would become a huge one in the cast to unsigned below.
    if(width < 0)
      return true;
    // With 8 bits, "11111111" plus "00000001" is 256 and wraps to "00000000". Patterns of type
    // fixedbv can be added the same way, as equal types put the binary point in the same place.
    mp_integer result = apply(operation, binary2integer(dest.get_string("value"), false),
                              binary2integer(other.get_string("value"), false));
    dest.set("value", integer2binary(result, static_cast<unsigned>(width)));
  }
  else if(type_id == "fixedbv" && operation == operationt::MUL)
  {
    // Multiplying the patterns would double the fraction bits. With four of them, 1.5 is 24 and
    // 0.5 is 8; the product 192 means 0.75 only with eight, so fixedbvt has to rescale.
    fixedbvt a(dest), b(other);
    a *= b;
    exprt result = a.to_expr();
    dest.swap(result);
  }
  else if(type_id == "floatbv" && operation != operationt::SUBTRACT)
  {
    ieee_floatt a, b;
    a.from_expr(dest);
    b.from_expr(other);
    if(operation == operationt::SUM)
      a += b;
    else
      a *= b;
    exprt result = a.to_expr();
    dest.swap(result);
  }
  else
    return true;

  return false;
}
} // namespace

bool exprt::sum(const exprt &expr)
{
  return fold_constants(*this, expr, operationt::SUM);
}

bool exprt::mul(const exprt &expr)
{
  return fold_constants(*this, expr, operationt::MUL);
}

// Computes this minus expr. Constants of type fixedbv and floatbv are not folded, and true is
// returned for them.
bool exprt::subtract(const exprt &expr)
{
  return fold_constants(*this, expr, operationt::SUBTRACT);
}

// Negation by type: logical for bool, arithmetic for integer. Any other type turns the expression
// into nil, so callers have to check the type first or test for nil afterwards.
void exprt::negate()
{
  const irep_idt type_id = type().id();

  if(type_id == "bool")
    make_not();
  else if(type_id == "integer")
  {
    if(is_constant())
    {
      // The constant is folded in place: "5" becomes "-5".
      mp_integer value = string2integer(get_string("value"), 10);
      value.negate();
      set("value", integer2string(value, 10));
    }
    else if(id() == "unary-")
    {
      assert(operands().size() == 1);
      // Minus minus x becomes x. The operand is detached first because it lives inside the node
      // being replaced.
      exprt tmp;
      tmp.swap(op0());
      swap(tmp);
    }
    else
    {
      // The type is read before the move, which leaves this node nil.
      exprt tmp("unary-", type());
      tmp.move_to_operands(*this);
      swap(tmp);
    }
  }
  else
    make_nil();
}

// Range bounds are stored in the type as decimal text: set_from with -3 stores "-3", which is read
// back here in base 10.
BigInt range_typet::get_from() const
{
  return string2integer(get_string("from"), 10);
}

BigInt range_typet::get_to() const
{
  return string2integer(get_string("to"), 10);
}

void range_typet::set_from(const BigInt &from)
{
  set("from", integer2string(from, 10));
}

void range_typet::set_to(const BigInt &to)
{
  set("to", integer2string(to, 10));
}
