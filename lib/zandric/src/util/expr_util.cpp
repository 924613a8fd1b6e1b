/*******************************************************************\
 Builders of common expressions and types.
\*******************************************************************/
#include "expr_util.h"

#include <cstdlib>
#include <vector>

#include "fixedbv.h"
#include "ieee_float.h"
#include "std_expr.h"
#include "symbol.h"

static typet bool_type()
{
  return typet("bool");
}

exprt gen_unary(const irep_idt &id, const typet &type, const exprt &op)
{
  exprt result(id, type);
  result.copy_to_operands(op);
  return result;
}

exprt gen_not(const exprt &op)
{
  return gen_unary("not", bool_type(), op);
}

// The type is taken as given and not checked against the operands, which are copied.
exprt gen_binary(const irep_idt &id, const typet &type, const exprt &op0, const exprt &op1)
{
  exprt result(id, type);
  result.copy_to_operands(op0, op1);
  return result;
}

exprt gen_and(const exprt &op0, const exprt &op1)
{
  return gen_binary("and", bool_type(), op0, op1);
}

exprt gen_or(const exprt &op0, const exprt &op1)
{
  return gen_binary("or", bool_type(), op0, op1);
}

exprt gen_implies(const exprt &op0, const exprt &op1)
{
  return gen_binary("=>", bool_type(), op0, op1);
}

// Builds one flat node with three operands, not two nested ones; make_binary gives the nested
// form.
exprt gen_and(const exprt &op0, const exprt &op1, const exprt &op2)
{
  exprt result("and", bool_type());
  result.copy_to_operands(op0, op1, op2);
  return result;
}

exprt gen_or(const exprt &op0, const exprt &op1, const exprt &op2)
{
  exprt result("or", bool_type());
  result.copy_to_operands(op0, op1, op2);
  return result;
}

typet gen_pointer_type(const typet &subtype)
{
  typet result("pointer");
  result.subtype() = subtype;
  return result;
}

// The pointer type is derived from the operand, so op must already carry its type.
exprt gen_address_of(const exprt &op)
{
  exprt result("address_of", gen_pointer_type(op.type()));
  result.copy_to_operands(op);
  return result;
}

// Refers to the symbol by name, the key of the symbol table, not by its base name.
exprt symbol_expr(const symbolt &symbol)
{
  return symbol_exprt(symbol.name, symbol.type);
}

// A width of 8 gives "00000000". A width that is absent, zero or negative gives an empty string,
// which callers have to expect.
static std::string zeros_of_width(const typet &type)
{
  long width = std::strtol(type.get("width").c_str(), nullptr, 10);
  return std::string(width > 0 ? static_cast<std::size_t>(width) : 0, '0');
}

exprt gen_zero(const typet &type)
{
  constant_exprt result(type);
  const irep_idt &type_id = type.id();

  // Each type gets its own spelling of zero: "0" for unbounded numbers, a full row of zero digits
  // for bit patterns, "false" for bool and "NULL" for pointers. For floatbv the row of zeros is
  // positive zero.
  if(type_id == "rational" || type_id == "real" || type_id == "integer" || type_id == "natural" ||
     type_id == "complex")
    result.set_value("0");
  else if(type_id == "unsignedbv" || type_id == "signedbv" || type_id == "verilogbv" ||
          type_id == "floatbv" || type_id == "fixedbv" || type_id == "c_enum")
    result.set_value(zeros_of_width(type));
  else if(type_id == "bool")
    result.make_false();
  else if(type_id == "pointer")
    result.set_value("NULL");
  else
    result.make_nil();

  return result;
}

// Covers fewer types than gen_zero: pointer, c_enum and verilogbv give nil.
exprt gen_one(const typet &type)
{
  const irep_idt &type_id = type.id();

  if(type_id == "fixedbv")
  {
    // A lone 1 in the last digit would be the smallest step of the type, not one. With 8 bits,
    // four of them fraction, one is "00010000", so fixedbvt works out the pattern.
    fixedbvt one{fixedbv_spect(to_fixedbv_type(type))};
    one.from_integer(1);
    return one.to_expr();
  }
  else if(type_id == "floatbv")
  {
    // The pattern of one depends on how the bits are split between exponent and fraction, so
    // ieee_floatt builds it.
    ieee_floatt one{ieee_float_spect(to_floatbv_type(type))};
    one.from_integer(1);
    return one.to_expr();
  }

  constant_exprt result(type);

  // For bool this differs from the "true" that make_true writes, but is_true accepts both.
  if(type_id == "bool" || type_id == "rational" || type_id == "real" || type_id == "integer" ||
     type_id == "natural" || type_id == "complex")
    result.set_value("1");
  else if(type_id == "unsignedbv" || type_id == "signedbv")
  {
    // The last digit is the least significant: width 8 gives "00000001". The empty string has no
    // last digit to set, so it becomes a single "1".
    std::string value = zeros_of_width(type);
    if(value.empty())
      value.assign(1, '1');
    else
      value.back() = '1';
    result.set_value(value);
  }
  else
    result.make_nil();

  return result;
}

exprt make_binary(const exprt &expr)
{
  const exprt::operandst &operands = expr.operands();

  if(operands.size() <= 2)
    return expr;

  // For operands a, b, c, previous is a, then (a b), then ((a b) c).
  exprt previous = operands.front();

  for(std::size_t i = 1; i < operands.size(); i++)
  {
    // Copying expr gives each new level its id, type and location.
    exprt tmp = expr;
    // Without the clear, resize would keep the first two operands of expr.
    tmp.operands().clear();
    tmp.operands().resize(2);
    // Swapping hands over the growing left side without copying it.
    tmp.op0().swap(previous);
    tmp.op1() = operands[i];
    previous.swap(tmp);
  }

  return previous;
}

// The pointers lead into expr, so they are good only while expr lives and its operands stay
// unchanged.
std::vector<const exprt *> chain_operands(const exprt &expr, bool associative)
{
  std::vector<const exprt *> result;
  if(!associative)
  {
    for(const exprt &op : expr.operands())
      result.push_back(&op);
    return result;
  }

  // the operands still to visit, the next one last
  std::vector<const exprt *> work;
  // Pushed in reverse, so that the first operand is popped first and the order from left to right
  // is kept.
  auto push_operands = [&work](const exprt &e)
  {
    for(auto it = e.operands().rbegin(); it != e.operands().rend(); ++it)
      work.push_back(&*it);
  };
  push_operands(expr);

  while(!work.empty())
  {
    const exprt *e = work.back();
    work.pop_back();
    // For (a and b) and c, the inner node is popped and replaced by a and b, which gives a, b, c.
    // A node of the same id with fewer than two operands stays in the list as it is.
    if(e->id() == expr.id() && e->operands().size() >= 2)
      push_operands(*e);
    else
      result.push_back(e);
  }

  return result;
}

void gen_binary(exprt &expr, const irep_idt &id, bool default_value)
{
  if(expr.operands().empty())
    expr.make_bool(default_value);
  else if(expr.operands().size() == 1)
  {
    // The operand is detached before expr is replaced, since it lives inside expr. It keeps its
    // own type; id is not used.
    exprt tmp;
    tmp.swap(expr.op0());
    expr.swap(tmp);
  }
  else
  {
    expr.id(id);
    expr.type() = bool_type();
  }
}

// An empty conjunction is true, the neutral value of "and"; for gen_or it is false.
void gen_and(exprt &expr)
{
  gen_binary(expr, "and", true);
}

void gen_or(exprt &expr)
{
  gen_binary(expr, "or", false);
}

void make_next_state(exprt &expr)
{
  // a work list instead of recursion, so that deep trees are safe; each
  // node is renamed before its operands are visited, since writing to it
  // may unshare its operand list
  std::vector<exprt *> work{&expr};

  while(!work.empty())
  {
    exprt &e = *work.back();
    work.pop_back();

    if(e.id() == "symbol")
      e.id("next_symbol");

    // The test keeps the non-constant operands() from adding an empty operand list to each leaf.
    if(e.has_operands())
      for(exprt &op : e.operands())
        work.push_back(&op);
  }
}

// Returns a reference to expr itself or to a node inside it, so the result must not outlive expr.
// A cast of a cast of x gives x; casts deeper inside x stay.
const exprt &skip_typecasts(const exprt &expr)
{
  const exprt *e = &expr;
  while(e->id() == "typecast" && e->operands().size() == 1)
    e = &e->op0();
  return *e;
}

// Looks only at node ids, expr itself included, so a dereference whose address is taken counts as
// well.
bool has_dereference(const exprt &expr)
{
  return has_subexpr(expr,
                     [](const exprt &e)
                     { return e.id() == "dereference" || e.id() == "implicit_dereference"; });
}
