/*******************************************************************\
 The simplifier's rule for conversions ("typecast").
\*******************************************************************/
#include "simplify_expr_class.h"

#include "arith_tools.h"
#include "config.h"
#include "expr_util.h"
#include "fixedbv.h"
#include "ieee_float.h"
#include "rewrite_preorder.h"

namespace
{

// Simplifies a conversion node in place, answering false when the node was rewritten and true when
// it was left as it stood. The rules run in a fixed order: equal types, Boolean target, pointer
// target, constant operand, and last the nested and narrowing integer conversions. Constants go
// through convert_constant, which chooses by source type and then by target type and hands back
// nil where it has no answer; the node then stays. The structural rules move operands out of the
// old tree instead of copying them, so once a rule has begun to move it must finish and answer
// false.
bool is_bitvector_int(const irep_idt &id)
{
  return id == "unsignedbv" || id == "signedbv";
}

// Enumeration constants keep their value as decimal text, like "integer" ones, while bit-vector
// constants keep binary text. The two tests therefore also decide how a value is parsed and
// written.
bool is_enum(const irep_idt &id)
{
  return id == "c_enum" || id == "incomplete_c_enum";
}

// The conversion of a constant operand; nil when the pair of types has
// no conversion.
exprt convert_constant(const exprt &op, const typet &target)
{
  const irep_idt &source_id = op.type().id();
  const irep_idt &target_id = target.id();
  const irep_idt &value = op.get(exprt::ID_value());
  exprt result;

  // The text is stored unchecked, so the caller has to supply it in the target's own notation:
  // binary digits of the full width for bit vectors, decimal for integers and enumerations.
  auto with_value = [&target](const std::string &text)
  {
    exprt c(exprt::ID_constant(), target);
    c.set(exprt::ID_value(), text);
    return c;
  };

  if(source_id == "integer" || source_id == "natural" || is_enum(source_id))
  {
    mp_integer v = string2integer(value.as_string(), 10);

    if(target_id == "bool")
      return with_value(v == 0 ? "false" : "true");
    else if(is_bitvector_int(target_id))
      return with_value(integer2binary(v, bv_width(target)));
    else if(target_id == "integer")
      return with_value(value.as_string());
    else if(is_enum(target_id))
      return with_value(integer2string(v, 10));
  }
  else if(source_id == "bool")
  {
    if(is_bitvector_int(target_id) || target_id == "integer" || target_id == "natural")
      return op.is_true() ? from_integer(1, target) : gen_zero(target);
  }
  else if(is_bitvector_int(source_id))
  {
    // The signedness of the source fixes the number: eight one bits are -1 as signedbv but 255 as
    // unsignedbv. A widening conversion thus depends on the source type, not on the target's.
    mp_integer v = binary2integer(value.as_string(), source_id == "signedbv");

    if(target_id == "bool")
    {
      result.make_bool(v != 0);
      return result;
    }
    else if(target_id == "integer")
      return from_integer(v, target);
    else if(target_id == "natural")
    {
      // A negative value has no counterpart among the naturals; it falls through to the nil result
      // and the conversion is kept.
      if(v >= 0)
        return from_integer(v, target);
    }
    else if(is_bitvector_int(target_id) || target_id == "bv")
      return with_value(integer2binary(v, bv_width(target)));
    else if(is_enum(target_id))
      return with_value(integer2string(v, 10));
    else if(target_id == "fixedbv")
    {
      fixedbvt f{fixedbv_spect(to_fixedbv_type(target))};
      f.from_integer(v);
      return f.to_expr();
    }
    else if(target_id == "floatbv")
    {
      ieee_floatt f{ieee_float_spect(to_floatbv_type(target))};
      // The mode must be set before from_integer, since an integer may need more digits than the
      // format has: 16777217 becomes 16777216 in single precision.
      f.rounding_mode = ieee_floatt::ROUND_TO_EVEN;
      f.from_integer(v);
      return f.to_expr();
    }
  }
  else if(source_id == "fixedbv")
  {
    if(is_bitvector_int(target_id))
      return from_integer(fixedbvt(op).to_integer(), target);
    else if(target_id == "fixedbv")
    {
      fixedbvt f(op);
      f.round(fixedbv_spect(to_fixedbv_type(target)));
      return f.to_expr();
    }
  }
  else if(source_id == "floatbv")
  {
    if(is_bitvector_int(target_id))
    {
      ieee_floatt f;
      f.from_expr(op);
      return from_integer(f.to_integer(), target);
    }
    else if(target_id == "floatbv")
    {
      ieee_floatt f;
      f.rounding_mode = ieee_floatt::ROUND_TO_EVEN;
      f.from_expr(op);
      f.change_spec(ieee_float_spect(to_floatbv_type(target)));
      return f.to_expr();
    }
  }
  else if(source_id == "bv")
  {
    if(is_bitvector_int(target_id) || target_id == "floatbv")
    {
      // The bits are read as a plain unsigned number and written out again, so for a floatbv of
      // the same width the pattern is taken over, not converted by value.
      mp_integer v = binary2integer(value.as_string(), false);
      return with_value(integer2binary(v, bv_width(target)));
    }
  }

  result.make_nil();
  return result;
}

}

bool simplify_exprt::simplify_typecast(exprt &expr, modet mode)
{
  const exprt &c = expr; // reads must not add children
  if(c.operands().size() != 1)
    return true;

  const typet target = c.type();
  const typet source = c.op0().type();

  // a conversion that changes nothing
  if(target == source)
  {
    replace_by_part(expr, expr.op0());
    return false;
  }

  // to Boolean: not (x = 0)
  if(target == typet("bool"))
  {
    exprt zero = gen_zero(source);
    if(zero.is_nil())
      return true; // no zero to compare with

    exprt equality("=", typet("bool"));
    if(c.location().is_not_nil())
      equality.location() = c.location();
    equality.move_to_operands(expr.op0(), zero);
    // The equality is simplified before it is negated, so that a constant folds all the way: for
    // 5, the test 5 = 0 becomes false and its negation true.
    simplify_node(equality, mode);
    equality.make_not();
    simplify_node(equality, mode);
    expr.swap(equality);
    return false;
  }

  if(target.id() == "pointer")
  {
    const exprt &op = c.op0();

    // Only the type of a null constant changes. This has to come before the general constant rule,
    // because convert_constant has no case for pointer targets.
    if(op.is_constant() && op.get(exprt::ID_value()) == "NULL")
    {
      exprt tmp = op;
      tmp.type() = target;
      expr.swap(tmp);
      return false;
    }

    // a pointer conversion of a pointer conversion: only the outer one
    // counts
    // and so is a pointer made an integer that holds a whole address and
    // made a pointer again
    const irep_idt &through = op.type().id();
    // With 64-bit pointers, a pointer cast to a 64-bit integer and back loses nothing, so the
    // integer step can go; a 32-bit step would cut the address and is kept.
    const bool through_address = (through == "signedbv" || through == "unsignedbv") &&
      op.operands().size() == 1 && op.op0().type().id() == "pointer" &&
      to_bitvector_type(op.type()).get_width() >= config.ansi_c.pointer_width;
    if(op.id() == "typecast" && (through == "pointer" || through_address) &&
       op.operands().size() == 1)
    {
      // The inner operand is taken out first and then put in its parent's place, so that a node is
      // never swapped directly with its own child.
      exprt inner;
      inner.swap(expr.op0().op0());
      expr.op0().swap(inner);
      // The shortened conversion may match another rule: if the inner pointer already has the
      // target type, the whole node reduces to that pointer.
      simplify_node(expr, mode);
      return false;
    }
  }

  if(c.op0().is_constant())
  {
    exprt result = convert_constant(c.op0(), target);
    if(result.is_nil())
      return true;
    expr.swap(result);
    return false;
  }

  const irep_idt &target_id = target.id();
  const exprt &op = c.op0();

  // nested bit-vector conversions where the outer one is not wider
  if(op.id() == "typecast" && op.operands().size() == 1 && op.type().id() == target_id &&
     is_bitvector_int(target_id) && bv_width(target) <= bv_width(op.type()))
  {
    // For an integer x, an 8-bit conversion of a 32-bit conversion keeps the same low 8 bits as
    // converting x directly. If the outer type were wider, the middle step could have cut bits and
    // would have to stay.
    exprt inner;
    inner.swap(expr.op0().op0());
    expr.op0().swap(inner);
    return false;
  }

  // a narrowing conversion moves into wrap-around arithmetic
  if(is_bitvector_int(source.id()) && is_bitvector_int(target_id) &&
     (op.id() == "+" || op.id() == "-" || op.id() == "unary-" || op.id() == "*") &&
     bv_width(target) <= bv_width(source))
  {
    // The low bits of a sum, difference, negation or product depend only on the low bits of the
    // operands. Narrowing 300 + 5 to 8 unsigned bits gives 305 mod 256 = 49, and 44 + 5 is 49 too.
    // Division lacks this property and so is not among the operators.
    typet new_type = target;
    exprt arith;
    arith.swap(expr.op0());
    arith.type() = new_type;
    for(exprt &o : arith.operands())
    {
      o.make_typecast(new_type);
      // Each operand now carries a new conversion that may itself fold or move further down.
      simplify_rec(o, mode);
    }
    expr.swap(arith);
    return false;
  }

  return true;
}
