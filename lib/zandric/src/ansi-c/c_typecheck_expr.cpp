/*******************************************************************\
 The C type checker: expression dispatch, identifiers, integer
 literals, constants, and the boolean, arithmetic, pointer,
 relational, conditional and access operators.
\*******************************************************************/
#include "c_typecheck_base.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <functional>
#include <vector>

#include <util/arith_tools.h>
#include <util/base_type.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/simplify_expr.h>
#include <util/i2string.h>
#include <util/std_types.h>

#include "c_sizeof.h"
#include "c_typecast.h"
#include "c_types.h"
#include "string_constant.h"

// An expression is checked bottom-up: its operands first, each in
// order and completely, then the expression itself. The walk keeps its
// own stack, so that chains such as 1+1+...+1, which the parser nests to
// any depth, cost no machine stack.
void c_typecheck_baset::typecheck_expr(exprt &expr)
{
  // A node comes to the top of the stack twice: first to have its operands pushed, then, when they
  // are all done, to be checked itself.
  struct framet
  {
    // Points into the operand list of the parent. Checking an operand may replace its content, but
    // must not resize the list it stands in while siblings are waiting on the stack.
    exprt *expr;
    bool operands_pushed;
  };
  std::vector<framet> stack{{&expr, false}};

  while(!stack.empty())
  {
    framet &top = stack.back();
    exprt &e = *top.expr;

    if(top.operands_pushed)
    {
      // The frame goes first; e refers into the expression tree, not into the stack, and stays
      // usable.
      stack.pop_back();
      typecheck_expr_main(e);
      continue;
    }

    // The wrapper shields a finished expression from a second check: it is taken off, and its
    // content is neither descended into nor dispatched. typecheck_expr_builtin_offsetof relies on
    // this.
    if(e.id() == "already_typechecked")
    {
      assert(e.operands().size() == 1);
      // The content lies inside e, so it is taken out through a temporary before it replaces e.
      exprt tmp;
      tmp.swap(e.op0());
      e.swap(tmp);
      stack.pop_back();
      continue;
    }

    // Must be set before the operands are pushed: the pushes may move the stack's storage, and top
    // is not valid after that.
    top.operands_pushed = true;
    const std::size_t first = stack.size();
    // For a+b the operands are pushed as a, b and then reversed, so a is on top and is finished
    // with everything below it before b is touched.
    for_operands_to_check(e, [&stack](exprt &op) { stack.push_back({&op, false}); });
    // the first operand on top, so that the operands are checked in order
    std::reverse(stack.begin() + first, stack.end());
  }
}

// The operands that the dispatch checks before the expression itself:
// of a call only the argument list (the function is left to the call's
// own check), a statement expression's block is checked here and now,
// and every operand of any other expression.
void c_typecheck_baset::for_operands_to_check(exprt &expr,
                                              const std::function<void(exprt &)> &visit)
{
  if(expr.id() == "sideeffect" && expr.get("statement") == "function_call")
  {
    // The function is withheld because an undeclared name would fail in typecheck_expr_symbol; the
    // call's own check first enters such a name in the symbol table.
    assert(expr.operands().size() == 2);
    visit(expr.op1());
  }
  else if(expr.id() == "sideeffect" && expr.get("statement") == "statement_expression")
  {
    if(!expr.operands().empty())
    {
      // Checking the block now means that typecheck_side_effect_statement_expression later finds
      // the last statement in its rewritten form. The block is not handed to visit.
      assert(expr.op0().id() == "code");
      typecheck_code(to_code(expr.op0()));
    }
  }
  else if(expr.has_operands())
  {
    for(auto &op : expr.operands())
      visit(op);
  }
}

void c_typecheck_baset::typecheck_expr_operands(exprt &expr)
{
  // Unlike the walk in typecheck_expr, this starts a separate walk for each operand.
  for_operands_to_check(expr, [this](exprt &op) { typecheck_expr(op); });
}

// Expects the operands to be checked already, except the function of a call, and rewrites the
// expression in place. A handler may give it another id, so the result need not be of the kind
// that was dispatched.
void c_typecheck_baset::typecheck_expr_main(exprt &expr)
{
  const irep_idt &id = expr.id();

  // Infinities, string constants and argument lists need nothing more: the members of an argument
  // list were checked as its operands. A code node goes back to the statement checker.
  if(id == "sideeffect")
    typecheck_expr_side_effect(to_side_effect_expr(expr));
  else if(id == "constant")
    typecheck_expr_constant(expr);
  else if(id == "infinity")
  {
  }
  else if(id == "symbol")
    typecheck_expr_symbol(expr);
  else if(id == "unary+" || id == "unary-" || id == "bitnot")
    typecheck_expr_unary_arithmetic(expr);
  else if(id == "not")
    typecheck_expr_unary_boolean(expr);
  else if(id == "and" || id == "or")
    typecheck_expr_binary_boolean(expr);
  else if(id == "address_of")
    typecheck_expr_address_of(expr);
  else if(id == "dereference")
    typecheck_expr_dereference(expr);
  else if(id == "member")
    typecheck_expr_member(expr);
  else if(id == "ptrmember")
    typecheck_expr_ptrmember(expr);
  else if(id == "=" || id == "notequal" || id == "<" || id == "<=" || id == ">" || id == ">=")
    typecheck_expr_rel(expr);
  else if(id == "index")
    typecheck_expr_index(expr);
  else if(id == "typecast")
    typecheck_expr_typecast(expr);
  else if(id == "sizeof")
    typecheck_expr_sizeof(expr);
  else if(id == "alignof")
    typecheck_expr_alignof(expr);
  else if(id == "+" || id == "-" || id == "*" || id == "/" || id == "mod" || id == "shl" ||
          id == "shr" || id == "bitand" || id == "bitxor" || id == "bitor")
    typecheck_expr_binary_arithmetic(expr);
  else if(id == "comma")
    typecheck_expr_comma(expr);
  else if(id == "if")
    typecheck_expr_trinary(expr);
  else if(id == "code")
    typecheck_code(to_code(expr));
  else if(id == "builtin_va_arg")
    typecheck_expr_builtin_va_arg(expr);
  else if(id == "builtin_offsetof")
    typecheck_expr_builtin_offsetof(expr);
  else if(id == "string-constant" || id == "arguments")
  {
  }
  else if(id == "designated_initializer" || id == "designated_list")
  {
    // the initializer code resolves the designators
    expr.type() = typet("empty");
  }
  else
    error_at(expr, "unexpected expression: " + expr.pretty());
}

void c_typecheck_baset::typecheck_expr_symbol(exprt &expr)
{
  // The replacement may change the identifier, so it is read afterwards.
  replace_symbol(expr);
  const irep_idt identifier = expr.get("identifier");

  const symbolt *symbol_ptr;
  // lookup returns true when it finds nothing, and symbol_ptr is used below, so error_at must not
  // return.
  if(lookup(identifier, symbol_ptr))
    error_at(expr, "failed to find symbol `" + identifier.as_string() + "'");
  const symbolt &symbol = *symbol_ptr;

  if(symbol.is_type)
    error_at(expr,
             "did not expect a type symbol here, but got `" + symbol.display_name().as_string() +
               "'");

  // Saved because a newly built expression takes the place of expr at the end.
  const locationt location = expr.location();
  exprt result;

  // A macro symbol stands for its value, so the value is copied in and the name disappears from
  // the expression.
  if(symbol.is_macro)
    result = symbol.value;
  else if(identifier.as_string().starts_with("c::__ZANDRIC_constant_infinity"))
    result = exprt("infinity", symbol.type);
  else if(identifier == "c::__func__")
  {
    // the name of the function in which the expression stands
    string_constantt s;
    s.set_value(location.get_function());
    result.swap(s);
  }
  else
  {
    result = symbol_expr(symbol);
    // #lvalue starts here and is handed up by the member, index and comma checks. Assignment,
    // increment and address-of decide by this flag.
    if(symbol.lvalue)
      result.set("#lvalue", true);

    if(symbol.type.id() == "code")
    {
      // a function designator stands for the function's address
      if(location.is_not_nil())
        result.location() = location;
      exprt address("address_of", pointer_typet(symbol.type));
      // Tells an address supplied by the checker from one written with &. The call check removes
      // the marked address for f(x), and typecheck_expr_address_of unmarks it for &f.
      address.set("#implicit", true);
      address.move_to_operands(result);
      result.swap(address);
    }
  }

  if(location.is_not_nil())
    result.location() = location;
  expr.swap(result);
}

void c_typecheck_baset::typecheck_expr_constant(exprt &expr)
{
  const typet &type = expr.type();
  // The type integer marks a literal whose C type is still open; other constants have their type
  // and are left alone.
  if(type.id() != "integer")
    return;

  const std::string &text = expr.get_string("value");
  // In C a minus sign is an operator of its own and no part of the literal.
  if(!text.empty() && text[0] == '-')
    throw "unexpected value";

  // Only the leading digits count, so a trailing suffix is ignored, and a text without leading
  // digits gives 0. The digits are read as decimal even when #hex_or_oct is set; that flag matters
  // only for choosing the type.
  std::size_t digits = 0;
  while(digits < text.size() && isdigit(static_cast<unsigned char>(text[digits])))
    digits++;
  const mp_integer value = digits == 0 ? mp_integer(0) : string2integer(text.substr(0, digits), 10);

  const configt::ansi_ct &c = config.ansi_c;
  const std::string &width_text = type.get_string("#width");
  unsigned min_width;
  // The width is a minimum, not the final width: without one the search starts at int, and a
  // requested width of 8 still gives at least int.
  if(width_text.empty())
    min_width = c.int_width;
  else if(width_text == "long")
    min_width = c.long_int_width;
  else if(width_text == "longlong")
    min_width = c.long_long_int_width;
  else
  {
    unsigned bits = 0;
    // At most three digits are accepted, so a number that could overflow bits is rejected whatever
    // the loop computes.
    bool numeric = !width_text.empty() && width_text.size() <= 3;
    for(char ch : width_text)
    {
      if(!isdigit(static_cast<unsigned char>(ch)))
        numeric = false;
      else
        bits = bits * 10 + (ch - '0');
    }
    // Accepts 1 to 64 and 128 without a leading zero: 64 passes, while 065, 65 and 12a are errors.
    if(!numeric || width_text[0] == '0' || !((bits >= 1 && bits <= 64) || bits == 128))
      error_at(expr, "unknown width: " + width_text);
    min_width = bits;
  }

  const bool is_unsigned = type.get_bool("#unsigned");
  const bool hex_or_oct = expr.get_bool("#hex_or_oct");

  // the first kind that holds the value, in C's order of kinds
  struct kindt
  {
    unsigned width;
    bool is_signed;
  };
  // The order of the entries is the order of preference; the search below stops at the first
  // match.
  const kindt kinds[] = {
    {c.int_width, true},       {c.int_width, false},          {c.long_int_width, true},
    {c.long_int_width, false}, {c.long_long_int_width, true}, {c.long_long_int_width, false},
  };

  typet result_type;
  result_type.make_nil();
  // With a 32-bit int and a 64-bit long, decimal 2147483648 is not below 2^31, may not become
  // unsigned without a suffix, and ends as signed 64 bit. Written as 0x80000000 it may use the
  // unsigned kinds and fits the 32-bit one, as it is below 2^32.
  for(const kindt &kind : kinds)
  {
    if(kind.width < min_width)
      continue;
    if(kind.is_signed)
    {
      // An unsigned suffix rules out the signed kinds, however small the value.
      if(!is_unsigned && value < power(2, kind.width - 1))
      {
        result_type = signedbv_typet(kind.width);
        break;
      }
    }
    else if((is_unsigned || hex_or_oct) && value < power(2, kind.width))
    {
      result_type = unsignedbv_typet(kind.width);
      break;
    }
  }

  // Reached with a nil type when no kind is both wide enough and able to hold the value.
  if(result_type.is_nil())
    error_at(expr, "constant " + integer2string(value) + " does not fit any scalar type");

  const locationt location = expr.location();
  const irep_idt cformat = expr.get("#cformat");
  // The constant is built afresh, so the location and the original spelling in #cformat have to be
  // carried over by hand.
  exprt result = from_integer(value, result_type);
  if(location.is_not_nil())
    result.location() = location;
  if(!cformat.empty())
    result.set("#cformat", cformat);
  expr.swap(result);
}

void c_typecheck_baset::typecheck_expr_comma(exprt &expr)
{
  if(expr.operands().size() != 2)
    error_at(expr, "operator `" + expr.id_string() + "' expects two operands");

  // The value is that of the right operand, and so are its type and whether it is an lvalue.
  expr.type() = expr.op1().type();
  if(expr.op1().get_bool("#lvalue"))
    expr.set("#lvalue", true);
}

// Expects a checked expression and replaces it by its value, so 2*3 ends as the constant 6.
// Infinity is let through although it is no constant.
void c_typecheck_baset::make_constant(exprt &expr)
{
  make_constant_rec(expr);
  base_type(expr, *this);
  // Must come before the test, because constness is judged by what simplification leaves.
  simplify(expr);

  if(!expr.is_constant() && expr.id() != "infinity")
    error_at(expr, "expected constant expression, but got `" + to_string(expr) + "'");
}

void c_typecheck_baset::make_constant_index(exprt &expr)
{
  make_constant(expr);
  // Infinity has no integer form, so it skips the conversion.
  if(expr.id() == "infinity")
    return;

  make_index_type(expr);
  // The conversion may have put a cast around the constant; simplifying again folds it, as the
  // test below demands a bare constant.
  simplify(expr);

  if(!expr.is_constant())
    error_at(expr, "conversion to integer failed");
}

// An empty step that make_constant runs before it simplifies.
void c_typecheck_baset::make_constant_rec(exprt &)
{
}

// Converts an operand used as an index or pointer offset. Unsigned operands stay unsigned, while
// Booleans, enumerations and signed integers go to index_type; no cast is added where the type
// already fits. Floating, pointer and structure types end in the error, so a[1.5] is rejected.
void c_typecheck_baset::make_index_type(exprt &expr)
{
  // A copy, because the casts below change the expression whose type is examined.
  const typet full_type = follow(expr.type());
  const irep_idt &id = full_type.id();

  if(id == "bool")
    expr.make_typecast(index_type());
  else if(id == "unsignedbv")
  {
    if(bv_width(expr.type()) != config.ansi_c.int_width)
      expr.make_typecast(uint_type());
  }
  else if(id == "signedbv" || id == "c_enum" || id == "incomplete_c_enum")
  {
    if(full_type != index_type())
      expr.make_typecast(index_type());
  }
  else
    error_at(expr, "expected integer type, but got `" + to_string(full_type) + "'");
}

/*******************************************************************\
 Operators
\*******************************************************************/

void c_typecheck_baset::typecheck_expr_unary_boolean(exprt &expr)
{
  if(expr.operands().size() != 1)
    error_at(expr, "operator `" + expr.id_string() + "' expects one operand");

  implicit_typecast_bool(expr.op0());
  // The result has the framework's Boolean type where C has int; typecheck_expr_sizeof makes up
  // for the difference.
  expr.type() = typet("bool");
}

void c_typecheck_baset::typecheck_expr_binary_boolean(exprt &expr)
{
  if(expr.operands().size() != 2)
    error_at(expr, "operator `" + expr.id_string() + "' expects two operands");

  // Each side is converted on its own; unlike in arithmetic, the two need no common type, so p &&
  // 1 is fine.
  implicit_typecast_bool(expr.op0());
  implicit_typecast_bool(expr.op1());
  expr.type() = typet("bool");
}

void c_typecheck_baset::typecheck_expr_unary_arithmetic(exprt &expr)
{
  if(expr.operands().size() != 1)
    error_at(expr, "operator `" + expr.id_string() + "' expects one operand");

  exprt &operand = expr.op0();
  // The promotion runs first and the result takes the promoted type, so -c for a char c does not
  // have type char.
  implicit_typecast_arithmetic(operand);

  if(!is_number(operand.type()))
    error_at(expr,
             "operator `" + expr.id_string() + "' not defined for type `" +
               to_string(operand.type()) + "'");

  expr.type() = operand.type();
}

void c_typecheck_baset::typecheck_expr_binary_arithmetic(exprt &expr)
{
  if(expr.operands().size() != 2)
    error_at(expr, "operator `" + expr.id_string() + "' expects two operands");

  exprt &op0 = expr.op0();
  exprt &op1 = expr.op1();
  // Kept from before the conversions, so that the error at the end names the types as they were
  // written.
  const typet o_type0 = follow(op0.type());
  const typet o_type1 = follow(op1.type());
  const irep_idt id = expr.id();

  if(id == "shl" || id == "shr")
  {
    // the operands of a shift are promoted each on its own
    implicit_typecast_arithmetic(op0);
    implicit_typecast_arithmetic(op1);

    if(is_number(op0.type()) && is_number(op1.type()))
    {
      // The count has no influence on the result: 1 << n has the type of the promoted 1, whatever
      // the type of n.
      expr.type() = op0.type();
      // The right shift is split by the signedness of the left operand: lshr for unsigned, ashr
      // for signed. For other types the id stays shr.
      if(id == "shr")
      {
        const irep_idt &type_id = follow(op0.type()).id();
        if(type_id == "unsignedbv")
          expr.id("lshr");
        else if(type_id == "signedbv")
          expr.id("ashr");
      }
      return;
    }
  }
  else
  {
    implicit_typecast_arithmetic(op0, op1);
    const typet type0 = follow(op0.type());
    const typet type1 = follow(op1.type());

    if(id == "+" || id == "-" || id == "*" || id == "/")
    {
      // Asked before the test for equal types, since p - q has two equal types that are no
      // numbers. Products and quotients with a pointer come here too and are rejected by the
      // callee.
      if(type0.id() == "pointer" || type1.id() == "pointer")
      {
        typecheck_expr_pointer_arithmetic(expr);
        return;
      }
      if(type0 == type1 && is_number(type0))
      {
        expr.type() = type0;
        return;
      }
    }
    else if(id == "mod")
    {
      // Restricted to integers, so 5.0 % 2.0 falls through to the error.
      if(type0 == type1 && (type0.id() == "signedbv" || type0.id() == "unsignedbv"))
      {
        expr.type() = type0;
        return;
      }
    }
    else if(type0 == type1 && is_number(type0))
    {
      // bitand, bitxor, bitor
      expr.type() = type0;
      return;
    }
  }

  // Accepted combinations have all returned by now; what falls through any branch above ends here.
  error_at(expr,
           "operator `" + id.as_string() + "' not defined for types `" + to_string(o_type0) +
             "' and `" + to_string(o_type1) + "'");
}

// Serves both the binary operators and the compound assignments += and -=. In the second case the
// id is sideeffect and the operator is found in the statement. Offsets stay counted in elements;
// nothing is multiplied by the element size here.
void c_typecheck_baset::typecheck_expr_pointer_arithmetic(exprt &expr)
{
  exprt &op0 = expr.op0();
  exprt &op1 = expr.op1();
  const typet type0 = op0.type();
  const typet type1 = op1.type();

  const irep_idt &statement = expr.get("statement");
  const bool is_side_effect = expr.id() == "sideeffect";
  const bool is_sub = expr.id() == "-" || (is_side_effect && statement == "assign-");
  const bool is_add = expr.id() == "+" || (is_side_effect && statement == "assign+");

  // Requires the pointer on the left, so 5 - p reaches the error at the end.
  if(is_sub && type0.id() == "pointer")
  {
    // The difference of two pointers is a signed integer; its width comes from the configuration.
    if(type1.id() == "pointer")
      expr.type() = signedbv_typet(config.ansi_c.pointer_diff_width);
    else
    {
      make_index_type(op1);
      expr.type() = type0;
    }
    return;
  }

  if(is_add && (type0.id() == "pointer" || type1.id() == "pointer"))
  {
    // the operands keep their order: 1+p stays 1+p
    bool left_is_pointer = type0.id() == "pointer";
    // The operand that is not the chosen pointer must be an integer. For p + q this is q, and
    // make_index_type reports the error.
    make_index_type(left_is_pointer ? op1 : op0);
    expr.type() = left_is_pointer ? type0 : type1;
    return;
  }

  error_at(expr,
           "operator `" + expr.id_string() + "' not defined for types `" + to_string(type0) +
             "' and `" + to_string(type1) + "'");
}

void c_typecheck_baset::typecheck_expr_rel(exprt &expr)
{
  expr.type() = typet("bool");

  if(expr.operands().size() != 2)
    error_at(expr, "operator `" + expr.id_string() + "' expects two operands");

  exprt &op0 = expr.op0();
  exprt &op1 = expr.op1();
  // Saved for the error message, since the conversions below alter the operands.
  const typet o_type0 = op0.type();
  const typet o_type1 = op1.type();

  if(expr.id() == "=" || expr.id() == "notequal")
  {
    // operands of one and the same type are compared as they are
    const typet &final0 = follow(o_type0);
    const irep_idt &final_id = final0.id();
    // Two chars are therefore compared as chars, without promotion. Arrays are excluded although
    // their types may agree, so that they go through the conversion below instead of being
    // compared as whole objects.
    if(final0 == follow(o_type1) && final_id != "array" && final_id != "incomplete_array" &&
       final_id != "incomplete_struct")
    {
      adjust_float_rel(expr);
      return;
    }
  }

  implicit_typecast_arithmetic(op0, op1);
  const typet type0 = op0.type();
  const typet type1 = op1.type();
  const bool pointer0 = type0.id() == "pointer";
  const bool pointer1 = type1.id() == "pointer";

  // Builds the null pointer in the form that typecheck_expr_typecast gives to (T *)0.
  auto null_pointer = [](const typet &type)
  {
    exprt result("constant", type);
    result.set("value", "NULL");
    return result;
  };

  if(type0 == type1)
  {
    // Equal types are not enough: numbers and pointers pass, while two equal types of another kind
    // fall through to the error.
    if(is_number(type0))
    {
      adjust_float_rel(expr);
      return;
    }
    if(pointer0)
      return;
  }
  else if(pointer0 && op1.is_zero())
  {
    // p == 0 compares with the null pointer of p's own type. This case stands before the general
    // one for numbers, which would merely cast the 0.
    op1 = null_pointer(type0);
    return;
  }
  else if(pointer1 && op0.is_zero())
  {
    op0 = null_pointer(type1);
    return;
  }
  else if(pointer0 && is_number(type1))
  {
    // A number other than a literal zero is cast to the pointer's type, as in p == 5.
    op1.make_typecast(type0);
    return;
  }
  else if(pointer1 && is_number(type0))
  {
    op0.make_typecast(type1);
    return;
  }
  else if(pointer0 && pointer1)
  {
    // Pointers of different types are compared in the type of the left one.
    op1.make_typecast(type0);
    return;
  }

  error_at(expr,
           "operator `" + expr.id_string() + "' not defined for types `" + to_string(o_type0) +
             "' and `" + to_string(o_type1) + "'");
}

// Renames equality on floating operands, because IEEE equality is not identity: a NaN is unequal
// to itself and +0 equals -0. The orderings keep their ids.
void c_typecheck_baset::adjust_float_rel(exprt &expr)
{
  assert(expr.operands().size() == 2);

  // Looking at the first operand is enough, as the callers come here only when both types agree.
  if(follow(expr.op0().type()).id() != "floatbv")
    return;

  if(expr.id() == "=")
    expr.id("ieee_float_equal");
  else if(expr.id() == "notequal")
    expr.id("ieee_float_notequal");
}

// Brings both branches to one type, which becomes the type of the result. #lvalue is not set, so
// (c ? a : b) = 1 is rejected. typecheck_side_effect_gcc_conditional_expression calls this
// directly with operands that are already checked.
void c_typecheck_baset::typecheck_expr_trinary(exprt &expr)
{
  if(expr.operands().size() != 3)
    error_at(expr, "Boolean operator ?: expects three operands");

  exprt &op1 = expr.op1();
  exprt &op2 = expr.op2();
  const typet o_type1 = op1.type();
  const typet o_type2 = op2.type();

  implicit_typecast_bool(expr.op0());
  implicit_typecast_arithmetic(op1, op2);

  // In c ? p : 0 the 0 takes the type of p.
  if(op1.type().id() == "pointer" && op2.type().id() != "pointer")
    implicit_typecast(op2, op1.type());
  else if(op2.type().id() == "pointer" && op1.type().id() != "pointer")
    implicit_typecast(op1, op2.type());

  if(op1.type().id() == "pointer" && op2.type().id() == "pointer" && op1.type() != op2.type())
  {
    // pointers of different types meet as void *
    const typet void_pointer = pointer_typet(typet("empty"));
    implicit_typecast(op1, void_pointer);
    implicit_typecast(op2, void_pointer);
  }

  // If the types still differ, one void branch makes the whole expression void, as in c ? f() : 1
  // with a void f; anything else is an error.
  if(op1.type() == op2.type())
    expr.type() = op1.type();
  else if(op1.type().id() == "empty" || op2.type().id() == "empty")
    expr.type() = typet("empty");
  else
    error_at(expr,
             "operator ?: not defined for types `" + to_string(o_type1) + "' and `" +
               to_string(o_type2) + "'");
}

/*******************************************************************\
 Access operators
\*******************************************************************/

static bool is_array_or_pointer(const typet &type)
{
  // Tests the type as given, so callers have to follow type symbols first.
  return type.id() == "array" || type.id() == "incomplete_array" || type.id() == "pointer";
}

void c_typecheck_baset::typecheck_expr_index(exprt &expr)
{
  if(expr.operands().size() != 2)
    error_at(expr, "operator `" + expr.id_string() + "' expects two operands");

  // i[a] is a[i]
  if(!is_array_or_pointer(follow(expr.op0().type())) &&
     is_array_or_pointer(follow(expr.op1().type())))
    expr.op0().swap(expr.op1());

  // Comes after the exchange above, when the second operand is sure to be the index.
  make_index_type(expr.op1());

  // A copy, because the operands may be moved away below while the element type is still needed at
  // the end.
  const typet final_array_type = follow(expr.op0().type());

  if(final_array_type.id() == "array" || final_array_type.id() == "incomplete_array")
  {
    // An array element can be assigned to only if the array can; an element reached through a
    // pointer is an lvalue in any case.
    if(expr.op0().get_bool("#lvalue"))
      expr.set("#lvalue", true);
  }
  else if(final_array_type.id() == "pointer")
  {
    // p[i] is *(p+i)
    exprt addition("+", expr.op0().type());
    // Both operands move into the sum, which leaves expr empty; the sum then becomes its single
    // operand. a[i] on a true array keeps the id index.
    addition.operands().swap(expr.operands());
    expr.move_to_operands(addition);
    expr.id("dereference");
    expr.set("#lvalue", true);
  }
  else
    error_at(expr,
             "operator [] must take array or pointer but got `" + to_string(expr.op0().type()) +
               "'");

  expr.type() = final_array_type.subtype();
}

void c_typecheck_baset::typecheck_expr_member(exprt &expr)
{
  if(expr.operands().size() != 1)
    error_at(expr, "member operator expects one operand");

  const exprt &op0 = expr.op0();
  typet type = op0.type();
  follow_symbol(type);

  // Has a message of its own, since a structure without its body has no members to search.
  if(type.id() == "incomplete_struct")
    error_at(expr, "member operator got incomplete structure type on left hand side");

  if(type.id() != "struct" && type.id() != "union" && type.id() != "class")
    error_at(expr,
             "member operator requires structure type on left hand side but got `" +
               to_string(type) + "'");

  const irep_idt &component_name = expr.get("component_name");

  // Direct members are searched before those of anonymous members.
  for(const auto &component : to_struct_union_type(type).components())
  {
    if(component.get_name() != component_name)
      continue;

    const irep_idt &access = component.get("access");
    if(access == "private")
      error_at(expr, "member `" + component_name.as_string() + "' is " + access.as_string());

    expr.type() = component.type();
    // Both flags come from the object: s.x is an lvalue if s is one, so a member of a returned
    // structure is not.
    if(op0.get_bool("#lvalue"))
      expr.set("#lvalue", true);
    if(op0.get_bool("#constant"))
      expr.set("#constant", true);
    const irep_idt &identifier = component.get("#identifier");
    if(!identifier.empty())
      expr.set("#identifier", identifier);
    return;
  }

  // a member of an anonymous struct or union is reached through it:
  // s.c becomes s.$anon_member0.c
  const std::vector<std::size_t> path = member_path(type, component_name, *this);
  if(path.empty())
    error_at(expr, "member `" + component_name.as_string() + "' not found");

  exprt anonymous("member");
  anonymous.set("component_name", to_struct_union_type(type).components()[path.front()].get_name());
  if(expr.location().is_not_nil())
    anonymous.location() = expr.location();
  // The object moves into the new inner access, which then takes the place it left in expr.
  anonymous.move_to_operands(expr.op0());
  // The inner access needs its type and flags before the outer one is checked against it.
  typecheck_expr_member(anonymous);
  expr.op0().swap(anonymous);
  typecheck_expr_member(expr);
}

void c_typecheck_baset::typecheck_expr_ptrmember(exprt &expr)
{
  if(expr.operands().size() != 1)
    error_at(expr, "ptrmember operator expects one operand");

  // An array is accepted as well: a->x means a[0].x, which the dereference below produces.
  const irep_idt &type_id = follow(expr.op0().type()).id();
  if(type_id != "pointer" && type_id != "array")
    error_at(expr,
             "ptrmember operator requires pointer type on left hand side, but got `" +
               to_string(expr.op0().type()) + "'");

  // p->x is (*p).x
  exprt dereference("dereference");
  dereference.move_to_operands(expr.op0());
  if(expr.location().is_not_nil())
    dereference.location() = expr.location();
  // The steps are called directly, not through typecheck_expr, which would descend into the
  // already checked pointer again.
  typecheck_expr_dereference(dereference);

  expr.op0().swap(dereference);
  // The member's name is already stored in expr, so changing the id is enough to make it a member
  // access.
  expr.id("member");
  typecheck_expr_member(expr);
}

void c_typecheck_baset::typecheck_expr_dereference(exprt &expr)
{
  if(expr.operands().size() != 1)
    error_at(expr, "unary operator * expects one operand");

  // A copy, so that it survives the changes to expr and its operand.
  const typet op_type = follow(expr.op0().type());

  if(op_type.id() == "array" || op_type.id() == "incomplete_array")
  {
    // *a is a[0]
    expr.id("index");
    // The array stays as the first operand and a zero is appended as the index, which completes
    // the two operands of an index expression.
    expr.type() = op_type.subtype();
    expr.copy_to_operands(gen_zero(index_type()));
  }
  else if(op_type.id() == "pointer")
  {
    // Without this test the result would be an object of type void.
    if(op_type.subtype().id() == "empty")
      error_at(expr, "operand of unary * is a void * pointer");
    expr.type() = op_type.subtype();
  }
  else
    error_at(expr, "operand of unary * `" + to_string(expr.op0()) + "' is not a pointer");

  expr.set("#lvalue", true);
  // Must come last, as it looks at the new type and wraps the finished node. For a function
  // pointer fp, *fp has function type and turns back into an address, so **fp can be checked in
  // the same way.
  typecheck_expr_function_identifier(expr);
}

void c_typecheck_baset::typecheck_expr_address_of(exprt &expr)
{
  if(expr.operands().size() != 1)
    error_at(expr, "unary operator & expects one operand");

  exprt &op = expr.op0();

  // &f of a function f is the address that f already stands for
  if(op.id() == "address_of" && op.get_bool("#implicit") && op.operands().size() == 1 &&
     op.op0().id() == "symbol" && op.op0().type().id() == "code")
  {
    // The address is moved out and replaces the outer operator. Without the mark it counts as
    // written by the user, so a second & does not match this case and fails the lvalue test below.
    exprt tmp;
    tmp.swap(op);
    tmp.remove("#implicit");
    expr.swap(tmp);
    return;
  }

  expr.type() = typet("pointer");

  // Functions are exempt, as they have an address without being lvalues. &5 fails here.
  if(op.type().id() != "code" && !op.get_bool("#lvalue"))
    error_at(expr, "address_of error: `" + to_string(op) + "' not an lvalue");

  // &a of an array is the address of the whole array, a pointer to the
  // array type: the same address as &a[0], but *&a is the array and
  // &a + 1 moves past it
  expr.type().subtype() = op.type();
}

// An expression of function type becomes its address, marked #implicit just as
// typecheck_expr_symbol marks a function name, so that a call can take the address off again.
// Other types pass unchanged.
void c_typecheck_baset::typecheck_expr_function_identifier(exprt &expr)
{
  if(expr.type().id() != "code")
    return;

  exprt address("address_of", pointer_typet(expr.type()));
  address.set("#implicit", true);
  if(expr.location().is_not_nil())
    address.location() = expr.location();
  // Moving expr into the address leaves it empty, and the swap then puts the whole address in its
  // place.
  address.move_to_operands(expr);
  expr.swap(address);
}

/*******************************************************************\
 Casts, sizeof, offsetof and va_arg
\*******************************************************************/

// A compound literal (T){ ... } is an unnamed object of type T with the
// value of its list: in a function a temporary that the list initialises
// where the expression is evaluated, elsewhere (and in the initializer
// of an object of static lifetime) an object of static lifetime of its
// own. Either is an lvalue, so its address may be taken.
void c_typecheck_baset::typecheck_compound_literal(exprt &expr)
{
  // A copy of its own, because the initializer may complete it: (int[]){1, 2, 3} has three
  // elements afterwards, and the code below uses that type.
  typet type = expr.type();
  if(follow(type).id() == "code")
    error_at(expr, "compound literal of function type `" + to_string(type) + "'");
  exprt value = expr.op0();
  do_initializer(value, type, static_compound_literals);

  exprt result;
  if(static_compound_literals)
  {
    symbolt symbol;
    // The counter keeps several literals of one module apart; the module name in the full name
    // separates modules.
    symbol.base_name = "$compound_literal$" + i2string(++compound_literal_count);
    symbol.name = "c::" + module + "::" + symbol.base_name.as_string();
    symbol.type = type;
    symbol.value = value;
    symbol.location = expr.location();
    symbol.lvalue = true;
    symbol.static_lifetime = true;
    symbol.file_local = true;
    symbolt *moved;
    // move_symbol returns true on failure, here when the name is taken. On success moved points to
    // the symbol in the table, and the result is built from that, not from the local symbol.
    if(move_symbol(symbol, moved))
      error_at(expr, "compound literal `" + symbol.name.as_string() + "' defined twice");
    result = symbol_exprt(moved->name, moved->type);
    result.set("#compound_literal", true);
  }
  else
  {
    // The converted list becomes the operand of the temporary, so the object is initialised
    // whenever the expression is evaluated.
    side_effect_exprt temporary("temporary_object");
    temporary.type() = type;
    temporary.move_to_operands(value);
    result.swap(temporary);
  }
  if(expr.location().is_not_nil())
    result.location() = expr.location();
  result.set("#lvalue", true);
  expr.swap(result);
}

void c_typecheck_baset::typecheck_expr_typecast(exprt &expr)
{
  if(expr.operands().size() != 1)
    error_at(expr, "typecast operator expects one operand");

  // The target type is no operand, so the walk has not checked it; that has to happen before it is
  // followed.
  typecheck_type(expr.type());

  const typet expr_type = follow(expr.type());
  const typet op_type = follow(expr.op0().type());
  const irep_idt &target = expr_type.id();

  const exprt &list = expr.op0();
  // Has to be tested before the ban on casts to structures: (struct s){1} is allowed, (struct s)x
  // is not.
  if(list.id() == "designated_list" ||
     (list.id() == "constant" && list.type().id() == "incomplete_array"))
  {
    typecheck_compound_literal(expr);
    return;
  }

  if(target == "struct" || target == "union")
    error_at(expr, "type cast to struct or union requires designated_list  argument");

  // Arrays pass this test as a target, functions do not.
  if(!is_number(expr_type) && target != "bool" && target != "pointer" && target != "array" &&
     target != "empty" && target != "c_enum" && target != "incomplete_c_enum")
    error_at(expr, "type cast to `" + to_string(expr.type()) + "' not permitted");

  const irep_idt &source = op_type.id();
  if(is_number(op_type) || source == "c_enum" || source == "incomplete_c_enum" ||
     source == "bool" || source == "pointer")
  {
  }
  else if(source == "array" || source == "incomplete_array")
  {
    // The cast is then applied to a pointer to the first element instead of the whole array.
    exprt address = array_first_element_address(expr.op0(), op_type);
    expr.op0().swap(address);
  }
  else if(source == "empty")
  {
    // (void)f() is fine for a void f, (int)f() is not.
    if(target != "empty")
      error_at(expr,
               "type cast from void only permitted to void, but got `" + to_string(expr.type()) +
                 "'");
  }
  else
    error_at(expr, "type cast from `" + to_string(op_type) + "' not permitted");

  if(target == "pointer" && expr.op0().is_zero())
  {
    // (T *)0 is the null pointer constant
    expr.id("constant");
    expr.set("value", "NULL");
    // A constant has no operands, so the cast's operand is removed with the list that holds it.
    expr.remove("operands");
  }
  else if(target == "pointer" && expr.op0().get_bool("#lvalue"))
    expr.set("#lvalue", true);
}

// The operand was checked by the walk, but just its type is used; the expression itself vanishes
// with the final swap and is not evaluated.
void c_typecheck_baset::typecheck_expr_sizeof(exprt &expr)
{
  typet type;

  if(expr.has_operands() && !expr.operands().empty())
  {
    if(expr.operands().size() != 1)
      error_at(expr,
               "sizeof operator expects zero or one operand, but got " +
                 i2string(unsigned(expr.operands().size())));
    type = expr.op0().type();
    // a comparison or a logical operator gives an int, whatever the
    // framework's Boolean type of its value
    const irep_idt &id = expr.op0().id();
    if(type.id() == "bool" &&
       (id == "=" || id == "notequal" || id == "<" || id == "<=" || id == ">" || id == ">=" ||
        id == "not" || id == "and" || id == "or"))
      type = int_type();
    // the comma operator gives a value: an array on its right is a pointer
    if(id == "comma" && follow(type).id() == "array")
      type = pointer_typet(follow(type).subtype());
  }
  else
  {
    // A type in parentheses is stored as an attribute, which the walk over the operands does not
    // reach, so it is checked here.
    typet &sizeof_type = static_cast<typet &>(expr.add("sizeof-type"));
    typecheck_type(sizeof_type);
    type = sizeof_type;
  }

  exprt size = c_sizeoft(*this).sizeof_rec(type);
  if(size.is_nil())
    error_at(expr, "type has no size: " + to_string(type));

  // The size alone no longer tells which type was measured, so the type is recorded with it.
  size.set("#c_sizeof_type", type);
  if(expr.location().is_not_nil())
    size.location() = expr.location();
  expr.swap(size);
}

void c_typecheck_baset::typecheck_expr_alignof(exprt &expr)
{
  mp_integer alignment;
  if(expr.has_operands() && !expr.operands().empty())
  {
    // a member of a packed struct may lie at any byte
    const exprt &object = expr.op0();
    alignment =
      object.id() == "member" ? mp_integer(1) : c_sizeoft(*this).alignment(object.type(), true);
  }
  else
  {
    // As with sizeof, a type is an attribute and has not been checked yet.
    typet &type = static_cast<typet &>(expr.add("alignof-type"));
    typecheck_type(type);
    alignment = c_sizeoft(*this).alignment(type, expr.get_bool("preferred"));
  }

  exprt result = from_integer(alignment, size_type());
  if(expr.location().is_not_nil())
    result.location() = expr.location();
  expr.swap(result);
}

void c_typecheck_baset::typecheck_expr_builtin_offsetof(exprt &expr)
{
  if(expr.has_operands() && !expr.operands().empty())
    error_at(expr, "builtin_offsetof expects no operands");

  typet &type = static_cast<typet &>(expr.add("offsetof_type"));
  typecheck_type(type);

  const irep_idt &type_id = follow(type).id();
  if(type_id != "struct" && type_id != "union")
    error_at(expr, "builtin_offsetof expects struct type");

  // the designator is checked as the access path from an object of the
  // type: members (through anonymous ones too) and elements
  exprt path = static_cast<const exprt &>(expr.find("designator"));
  // The designator is nested with its last step outermost, so following the first operands leads
  // to the placeholder for the object.
  exprt *base = &path;
  while(base->id() == "member" || base->id() == "index")
    base = &base->op0();
  if(base->id() != "offsetof_base")
    error_at(expr, "builtin_offsetof references invalid member");
  exprt object("offsetof_base", type);
  object.set("#lvalue", true);
  // The dispatch knows no offsetof_base and would report it as unexpected; the wrapper keeps it
  // from being dispatched.
  exprt checked("already_typechecked");
  checked.move_to_operands(object);
  base->swap(checked);
  // Gives the steps their types and inserts the anonymous members, on which the offsets below
  // depend.
  typecheck_expr(path);

  // the offset of each step, walked from the outermost one in
  exprt offset = from_integer(0, size_type());
  c_sizeoft sizes(*this);
  // term is taken by value, since it is moved into the sum. The sum so far becomes the first
  // operand of the new one.
  auto add = [&offset](exprt term)
  {
    exprt sum("+", size_type());
    sum.move_to_operands(offset, term);
    offset.swap(sum);
  };
  // For a[2].b, with b at 4 in an element of 12 bytes and a at 8, the walk adds 4, then 2*12, then
  // 8, which makes 36.
  for(const exprt *step = &path; step->id() != "offsetof_base"; step = &step->op0())
  {
    if(step->id() == "member")
    {
      const typet &aggregate = follow(step->op0().type());
      exprt member =
        sizes.member_offset(to_struct_union_type(aggregate), step->get("component_name"));
      if(member.is_nil())
        error_at(expr, "builtin_offsetof references invalid member");
      add(member);
    }
    else if(step->id() == "index")
    {
      const typet &array = follow(step->op0().type());
      // typecheck_expr_index has turned an element reached through a pointer into a dereference,
      // which is no index step and ends in the last error of the loop.
      if(array.id() != "array" && array.id() != "incomplete_array")
        error_at(*step, "builtin_offsetof expects an array to index");
      exprt element = sizes.sizeof_rec(array.subtype());
      if(element.is_nil())
        error_at(expr, "type has no size: " + to_string(array.subtype()));
      exprt index = step->op1();
      // Index and element size are multiplied in size_type, the type of the whole sum.
      implicit_typecast(index, size_type());
      exprt product("*", size_type());
      product.move_to_operands(index, element);
      add(product);
    }
    else
      error_at(expr, "builtin_offsetof references invalid member");
  }

  // Folds the sum to a number when the indices are constants; a variable index leaves an
  // expression.
  simplify(offset);
  if(expr.location().is_not_nil())
    offset.location() = expr.location();
  expr.swap(offset);
}

void c_typecheck_baset::typecheck_expr_builtin_va_arg(exprt &expr)
{
  if(expr.operands().size() != 1)
    error_at(expr, "builtin_va_arg expects one operand");

  // The type named in the source is already the type of the expression; it only needs its own
  // check, as it is no operand.
  typecheck_type(expr.type());
}

/*******************************************************************\
 Side effects and assignments
\*******************************************************************/

void c_typecheck_baset::typecheck_expr_side_effect(side_effect_exprt &expr)
{
  const irep_idt statement = expr.get_statement();

  if(statement == "preincrement" || statement == "predecrement" || statement == "postincrement" ||
     statement == "postdecrement")
  {
    if(expr.operands().size() != 1)
      error_at(expr, statement.as_string() + "operator expects one operand");

    // Increments and decrements keep their form and are not turned into assignments. The operand
    // must be a changeable lvalue of a number, Boolean, enumeration or pointer type.
    const exprt &op = expr.op0();
    const typet type = op.type();

    if(!op.get_bool("#lvalue"))
      error_at(op, "prefix operator error: `" + to_string(op) + "' not an lvalue");
    if(type.get_bool("#constant"))
      error_at(op, "error: `" + to_string(op) + "' is constant");

    const typet &final_type = follow(type);
    const irep_idt &final_id = final_type.id();
    if(!is_number(final_type) && final_id != "bool" && final_id != "c_enum" &&
       final_id != "incomplete_c_enum" && final_id != "pointer")
      error_at(expr,
               "operator `" + statement.as_string() + "' not defined for type `" + to_string(type) +
                 "'");

    // The result has the operand's own type, without promotion.
    expr.type() = type;
  }
  else if(statement.as_string().starts_with("assign"))
    typecheck_side_effect_assignment(expr);
  else if(statement == "function_call")
    typecheck_side_effect_function_call(to_side_effect_expr_function_call(expr));
  else if(statement == "statement_expression")
    typecheck_side_effect_statement_expression(expr);
  else if(statement == "gcc_conditional_expression")
    typecheck_side_effect_gcc_conditional_expression(expr);
  else
    error_at(expr, "unknown side effect: " + statement.as_string());
}

void c_typecheck_baset::typecheck_side_effect_assignment(exprt &expr)
{
  const irep_idt statement = expr.get("statement");

  if(expr.operands().size() != 2)
    error_at(expr, "operator `" + statement.as_string() + "' expects two operands");

  exprt &op0 = expr.op0();
  exprt &op1 = expr.op1();

  // a cast used as the target
  if(op0.id() == "typecast" && op0.operands().size() == 1)
  {
    // The cast takes over the flags of its operand, so that a cast of a variable passes the lvalue
    // test below while a cast of a mere value does not.
    if(op0.op0().get_bool("#lvalue"))
      op0.set("#lvalue", true);
    if(op0.op0().get_bool("#constant"))
      op0.set("#constant", true);
  }

  // Taken before the conversions, both for the error message and as the type to convert to.
  const typet o_type0 = op0.type();
  const typet o_type1 = op1.type();
  const typet final_type0 = follow(o_type0);
  const irep_idt &final_id0 = final_type0.id();
  // An assignment has the type of its left side, whatever type the right side has.
  expr.type() = o_type0;

  if(!op0.get_bool("#lvalue"))
    error_at(expr, "assignment error: `" + to_string(op0) + "' not an lvalue");
  if(o_type0.get_bool("#constant"))
    error_at(expr, "error: `" + to_string(op0) + "' is constant");

  if(statement == "assign")
  {
    // In a plain assignment the right side is converted to the type of the target.
    implicit_typecast(op1, o_type0);
    return;
  }

  if(statement == "assign_shl" || statement == "assign_shr")
  {
    // the shift count keeps its own type
    implicit_typecast_arithmetic(op1);
    if(is_number(op1.type()))
    {
      if(statement == "assign_shl")
        return;
      // Like the binary operator, >>= is split by the signedness of the left side; <<= needs no
      // such choice.
      if(o_type0.id() == "unsignedbv")
      {
        expr.set("statement", "assign_lshr");
        return;
      }
      if(o_type0.id() == "signedbv")
      {
        expr.set("statement", "assign_ashr");
        return;
      }
    }
  }
  else if(final_id0 == "pointer" && (statement == "assign-" || statement == "assign+"))
  {
    // Only += and -= are handled as pointer arithmetic. p *= 2 takes the last branch and fails
    // there, as a pointer is no number.
    typecheck_expr_pointer_arithmetic(expr);
    return;
  }
  else if(final_id0 == "bool" || final_id0 == "c_enum" || final_id0 == "incomplete_c_enum")
  {
    // For Boolean and enumeration targets the right side is just promoted and not converted to the
    // target's type.
    implicit_typecast_arithmetic(op1);
    if(is_number(op1.type()))
      return;
  }
  else
  {
    // a op= b computes a op b in the common type of a and b, and converts
    // the result back to a's type. A sum, difference, product or bitwise
    // result is the same computed in a's type (both wrap around the
    // same), a quotient or remainder is not (-10 / 3u is 1431655762, not
    // -3), nor is anything computed in a floating type: those keep the
    // common type, which the conversion into goto programs computes in
    if(is_number(final_type0) && is_number(follow(o_type1)))
    {
      // The conversion is tried on copies, since the left side has to remain the bare target.
      exprt a = op0, b = op1;
      implicit_typecast_arithmetic(a, b);
      const typet common = follow(b.type());
      // With an int i of 3, i *= 2.5 must give 7 (7.5 cut off). Converting 2.5 to int first would
      // give 6, so a floating common type keeps the right side as it is in that type.
      const bool differs = statement == "assign_div" || statement == "assign_mod" ||
        common.id() == "floatbv" || common.id() == "fixedbv" || final_id0 == "floatbv" ||
        final_id0 == "fixedbv";
      if(differs && common != final_type0)
      {
        // Only the right side takes the common type, so from here on the two operands have
        // different types on purpose.
        op1.swap(b);
        return;
      }
    }
    implicit_typecast(op1, o_type0);
    if(is_number(final_type0))
      return;
  }

  error_at(expr,
           "assignment `" + statement.as_string() + "' not defined for types `" +
             to_string(o_type0) + "' and `" + to_string(o_type1) + "'");
}

// Gives the expression the type of the block's last statement. The block has been checked by now,
// so a call or an assignment at its end is a statement without a value and is turned back into an
// expression statement.
void c_typecheck_baset::typecheck_side_effect_statement_expression(side_effect_exprt &expr)
{
  if(expr.operands().size() != 1)
    error_at(expr, "statement expression expects one operand");

  codet &block = to_code(expr.op0());

  // ({ }) has no value
  if(!block.has_operands() || block.operands().empty())
  {
    // No value is expressed by the type empty, also for a block that ends in a loop, a declaration
    // or the like.
    expr.type() = typet("empty");
    return;
  }

  codet &last = to_code(block.operands().back());
  const irep_idt &statement = last.get_statement();

  if(statement == "expression")
  {
    assert(last.operands().size() == 1);
    expr.type() = last.op0().type();
  }
  else if(statement == "function_call")
  {
    // the call's value is the value of the block
    const code_function_callt &call = to_code_function_call(last);

    // ({ f(); }) ends in the expression f() again, and ({ y = f(); }) in y = f(), depending on
    // whether the call statement has a left side.
    side_effect_expr_function_callt call_expr;
    call_expr.function() = call.function();
    call_expr.arguments() = call.arguments();
    if(call.location().is_not_nil())
      call_expr.location() = call.location();
    call_expr.type() = to_code_type(follow(call.function().type())).return_type();
    // The type has to be read before call_expr is moved into the new statement.
    expr.type() = call_expr.type();

    codet expression("expression");
    if(call.location().is_not_nil())
      expression.location() = call.location();

    if(call.lhs().is_nil())
      expression.move_to_operands(call_expr);
    else
    {
      side_effect_exprt assignment("assign");
      if(call.location().is_not_nil())
        assignment.location() = call.location();
      assignment.type() = call.lhs().type();
      assignment.copy_to_operands(call.lhs());
      assignment.move_to_operands(call_expr);
      expression.move_to_operands(assignment);
    }

    last.swap(expression);
  }
  else if(statement == "assign")
  {
    // the statement check made the expression statement y = 7 an
    // assignment statement; its value, that of y, is the block's
    assert(last.operands().size() == 2);
    side_effect_exprt assignment("assign");
    if(last.location().is_not_nil())
      assignment.location() = last.location();
    // Read from the left side while last still has its operands; the next line takes them away.
    assignment.type() = last.op0().type();
    assignment.operands().swap(last.operands());
    expr.type() = assignment.type();

    codet expression("expression");
    if(assignment.location().is_not_nil())
      expression.location() = assignment.location();
    expression.move_to_operands(assignment);
    // last lies in the block, so the block itself now ends in the expression statement.
    last.swap(expression);
  }
  else
    expr.type() = typet("empty");
}

void c_typecheck_baset::typecheck_side_effect_gcc_conditional_expression(side_effect_exprt &expr)
{
  if(expr.operands().size() != 2)
    error_at(expr, "gcc conditional_expr expects two operands");

  // a ?: b is checked as a ? a : b
  exprt if_expr("if");
  // a is copied twice, once as the condition and once as the value: the condition is converted to
  // Boolean while the value must keep its own type.
  if_expr.copy_to_operands(expr.op0(), expr.op0(), expr.op1());
  if(expr.location().is_not_nil())
    if_expr.location() = expr.location();
  typecheck_expr_trinary(if_expr);

  // Only the two converted branches are taken back. The Boolean copy of a is dropped with if_expr,
  // so a stands in the result once.
  expr.op0().swap(if_expr.op1());
  expr.op1().swap(if_expr.op2());
  expr.type() = if_expr.type();
}

/*******************************************************************\
 Function calls
\*******************************************************************/

void c_typecheck_baset::typecheck_side_effect_function_call(side_effect_expr_function_callt &expr)
{
  if(expr.operands().size() != 2)
    error_at(expr, "function_call side effect expects two operands");

  exprt &function = expr.function();

  if(function.id() == "symbol")
  {
    // The walk left the function unchecked, so its name is resolved here before the table is
    // asked.
    replace_symbol(function);
    const irep_idt identifier = function.get("identifier");

    const symbolt *symbol;
    if(lookup(identifier, symbol))
    {
      // a function that was never declared returns int and takes anything
      symbolt new_symbol;
      new_symbol.name = identifier;
      // Drops the three characters of the prefix c::, so c::foo gives foo. The minimum keeps
      // substr in range for a shorter identifier.
      new_symbol.base_name =
        identifier.as_string().substr(std::min<std::size_t>(3, identifier.size()));
      new_symbol.location = expr.location();
      code_typet type;
      // Makes the argument check skip the count and treat all arguments as variadic.
      type.set("#incomplete", true);
      type.return_type() = int_type();
      new_symbol.type = type;
      new_symbol.value.make_nil();
      // Must happen before the function is checked below, which fails for a name that is not in
      // the table.
      move_symbol(new_symbol);

      err_location(function);
      str << "function `" << identifier << "' is not declared";
      warning();
    }
  }

  typecheck_expr(function);

  const typet function_type = follow(function.type());
  // A function name has become its implicit address by now, so named functions and function
  // pointers alike must have a pointer type here.
  if(function_type.id() != "pointer")
    error_at(function,
             "expected function/function pointer as argument but got `" + to_string(function_type) +
               "'");

  if(function.id() == "address_of" && function.get_bool("#implicit") &&
     function.operands().size() == 1)
  {
    // Taking off the implicit address leaves the function itself: f(x) calls the symbol f
    // directly, and (*fp)(x) the dereference of fp.
    exprt tmp;
    tmp.swap(function.op0());
    function.swap(tmp);
  }
  else
  {
    // a call through a function pointer
    exprt dereference("dereference", function_type.subtype());
    dereference.set("#implicit", true);
    if(function.location().is_not_nil())
      dereference.location() = function.location();
    dereference.move_to_operands(function);
    function.swap(dereference);
  }

  if(function.type().id() != "code")
    error_at(function, "expected code as argument");

  // Set before the built-in functions are handled, since some of them keep the type of the call.
  expr.type() = to_code_type(function.type()).return_type();

  // Comes before the replacement of built-in functions, which moves the converted arguments into a
  // new expression.
  typecheck_function_call_arguments(expr);

  // Only a direct call names its function; a call through a pointer is never replaced.
  if(expr.function().id() == "symbol")
    typecheck_expr_builtin_call(expr);
}

namespace
{

// One row for each built-in function: how many arguments it takes, which expression replaces the
// call and which type that gets. typecheck_expr_builtin_call reads it.
struct builtint
{
  const char *identifier;
  unsigned arguments;
  const char *replacement; // nullptr: the first argument itself
  // BOOL and UINT fix the type of the result, CALL keeps the return type of the called function.
  enum
  {
    BOOL,
    UINT,
    CALL
  } type;
  // Whether the resulting expression is marked as an lvalue, which lets it be a target of
  // assignments.
  bool lvalue;
  const char *arity_error;
  // Whether the message about a wrong number of arguments is given a location.
  bool arity_error_located;
};

// Several names may share a replacement: the four variants of abs differ just in the return type
// of the call, which CALL preserves.
const builtint builtins[] = {
  {"c::__ZANDRIC_same_object", 2, "same-object", builtint::BOOL, false,
   "same_object expects two operands", true},
  {"c::__ZANDRIC_buffer_size", 1, "buffer_size", builtint::UINT, false,
   "buffer_size expects one operand", true},
  {"c::__ZANDRIC_is_zero_string", 1, "is_zero_string", builtint::BOOL, true,
   "is_zero_string expects one operand", true},
  {"c::__ZANDRIC_zero_string_length", 1, "zero_string_length", builtint::UINT, true,
   "zero_string_length expects one operand", true},
  {"c::__ZANDRIC_POINTER_OFFSET", 1, "pointer_offset", builtint::CALL, false,
   "pointer_offset expects one argument", false},
  {"c::__ZANDRIC_POINTER_OBJECT", 1, "pointer_object", builtint::CALL, false,
   "pointer_object expects one argument", false},
  {"c::__ZANDRIC_isnan", 1, "isnan", builtint::BOOL, false, "isnan expects one operand", true},
  {"c::__ZANDRIC_isfinite", 1, "isfinite", builtint::BOOL, false, "isfinite expects one operand",
   true},
  {"c::__ZANDRIC_abs", 1, "abs", builtint::CALL, false, "abs expects one operand", true},
  {"c::__ZANDRIC_fabs", 1, "abs", builtint::CALL, false, "abs expects one operand", true},
  {"c::__ZANDRIC_fabsf", 1, "abs", builtint::CALL, false, "abs expects one operand", true},
  {"c::__ZANDRIC_fabsl", 1, "abs", builtint::CALL, false, "abs expects one operand", true},
  {"c::__ZANDRIC_isinf", 1, "isinf", builtint::BOOL, false, "isinf expects one operand", true},
  {"c::__ZANDRIC_isnormal", 1, "isnormal", builtint::BOOL, false, "finite expects one operand",
   true},
  {"c::__ZANDRIC_sign", 1, "sign", builtint::BOOL, false, "sign expects one operand", true},
  {"c::__builtin_expect", 2, nullptr, builtint::CALL, false,
   "__builtin_expect expects two arguments", true},
};

} // namespace

// Calls of the framework's built-in functions become expressions of
// their own.
void c_typecheck_baset::typecheck_expr_builtin_call(side_effect_expr_function_callt &expr)
{
  const irep_idt &identifier = expr.function().get("identifier");

  // The names in the table are distinct, so at most one row applies. A call of any other function
  // leaves the loop unchanged.
  for(const builtint &builtin : builtins)
  {
    if(identifier != builtin.identifier)
      continue;

    exprt::operandst &arguments = expr.arguments();
    // Needed besides the general count of arguments, which checks against the declaration and is
    // skipped for a function that was never declared.
    if(arguments.size() != builtin.arguments)
    {
      if(builtin.arity_error_located)
        err_location(expr.function());
      str << builtin.arity_error;
      throw 0;
    }

    if(builtin.replacement == nullptr)
    {
      // __builtin_expect(x, 1) becomes x, and the second argument is dropped. x lies inside expr,
      // so it is moved out before it replaces expr.
      exprt first;
      first.swap(arguments.front());
      expr.swap(first);
      return;
    }

    typet type;
    switch(builtin.type)
    {
    case builtint::BOOL: type = typet("bool"); break;
    case builtint::UINT: type = uint_type(); break;
    case builtint::CALL: type = expr.type(); break;
    }

    exprt result(builtin.replacement, type);
    // The arguments are moved over in their order and become the operands of the new expression.
    result.operands().swap(arguments);
    if(builtin.lvalue)
      result.set("#lvalue", true);
    expr.swap(result);
    return;
  }
}

void c_typecheck_baset::typecheck_function_call_arguments(side_effect_expr_function_callt &expr)
{
  // A copy, so that the parameter types do not depend on expr while its arguments are changed.
  const code_typet code_type = to_code_type(expr.function().type());
  exprt::operandst &arguments = expr.arguments();
  const code_typet::argumentst &parameters = code_type.arguments();

  // an implicitly declared function records no parameters
  const std::size_t n = code_type.get_bool("#incomplete") ? 0 : parameters.size();
  const std::size_t m = arguments.size();

  if(!code_type.get_bool("#incomplete"))
  {
    // With an ellipsis the named parameters are a lower limit, otherwise the count must match
    // exactly.
    if(code_type.has_ellipsis())
    {
      if(m < n)
        error_at(expr, "not enough arguments");
    }
    else if(m != n)
      error_at(expr,
               "wrong number of arguments: expected " + i2string(unsigned(n)) + ", but got " +
                 i2string(unsigned(m)));
  }

  for(std::size_t i = 0; i < m; i++)
  {
    exprt &argument = arguments[i];

    if(i < n)
    {
      const typet &parameter_type = parameters[i].type();
      // Warns about f(a = b) where a comparison may have been meant. The test has to precede the
      // conversion to the parameter type, which may hide the assignment.
      if(parameter_type.id() == "bool" && argument.id() == "sideeffect" &&
         argument.get("statement") == "assign" && argument.type().id() != "bool")
      {
        err_location(expr);
        str << "assignment where Boolean argument is expected";
        warning();
      }
      implicit_typecast(argument, parameter_type);
    }
    else
    {
      // the variadic part: arrays are passed as pointers
      const irep_idt &final_id = follow(argument.type()).id();
      if(final_id == "array" || final_id == "incomplete_array")
        implicit_typecast(argument, pointer_typet(typet("empty")));
    }
  }
}
