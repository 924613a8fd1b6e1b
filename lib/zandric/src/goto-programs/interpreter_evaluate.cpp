// The interpreter's evaluation of expressions to values and addresses.
#include "interpreter.h"

#include <iostream>
#include <string>
#include <unordered_map>

#include <langapi/language_util.h>
#include <util/arith_tools.h>
#include <util/fixedbv.h>
#include <util/ieee_float.h>
#include <util/std_types.h>

namespace
{

void expect_operands(const exprt &expr, std::size_t count, const char *message)
{
  if(expr.operands().size() != count)
    throw message;
}

// the messages of the operators that are named by their id
void expect_operands(const exprt &expr, std::size_t count, const std::string &message)
{
  if(expr.operands().size() != count)
    throw expr.id_string() + message;
}

// a divided by 2^b, rounded toward minus infinity, for b>=0
mp_integer arithmetic_shift_right(const mp_integer &a, const mp_integer &b)
{
  // every bit of a is shifted out: 0, or -1 for a negative value
  if(b > a.bit_length())
    return a.is_negative() ? mp_integer(-1) : mp_integer(0);

  // b is at most the bit length of a here, which keeps the power about as small as a itself.
  const mp_integer divisor = power(2, b);
  mp_integer quotient = a;
  quotient /= divisor;
  mp_integer remainder = a;
  remainder %= divisor;
  // The division truncates toward zero, so an inexact negative quotient is one too high: -5
  // shifted by 1 gives -2 with remainder -1, corrected to -3.
  if(a.is_negative() && !remainder.is_zero())
    quotient -= 1;
  return quotient;
}

// the rules of evaluate, by expression id
enum class rulet
{
  CONSTANT,
  STRUCT,
  EQUAL,
  NOTEQUAL,
  LE,
  GE,
  LT,
  GT,
  OR,
  AND,
  IF,
  NOT,
  PLUS,
  MULT,
  MINUS,
  DIV,
  UNARY_MINUS,
  ADDRESS_OF,
  LVALUE,
  TYPECAST,
  ASHR,
  OTHER
};

// The table is built on the first call. An id missing from it yields OTHER, which evaluate reports
// as a failure, so a new kind of expression needs an entry here as well as a case there.
rulet rule_of(const irep_idt &id)
{
  static const std::unordered_map<irep_idt, rulet, dstring_hash> rules = {
    {"constant", rulet::CONSTANT},
    {"struct", rulet::STRUCT},
    {"=", rulet::EQUAL},
    {"notequal", rulet::NOTEQUAL},
    {"<=", rulet::LE},
    {">=", rulet::GE},
    {"<", rulet::LT},
    {">", rulet::GT},
    {"or", rulet::OR},
    {"and", rulet::AND},
    {"if", rulet::IF},
    {"not", rulet::NOT},
    {"+", rulet::PLUS},
    {"*", rulet::MULT},
    {"-", rulet::MINUS},
    {"/", rulet::DIV},
    {"unary-", rulet::UNARY_MINUS},
    {"address_of", rulet::ADDRESS_OF},
    {"dereference", rulet::LVALUE},
    {"index", rulet::LVALUE},
    {"symbol", rulet::LVALUE},
    {"member", rulet::LVALUE},
    {"typecast", rulet::TYPECAST},
    {"ashr", rulet::ASHR},
  };
  const auto rule = rules.find(id);
  return rule == rules.end() ? rulet::OTHER : rule->second;
}

} // namespace

unsigned interpretert::element_size(const typet &pointer_type) const
{
  const unsigned size = get_size(ns.follow(pointer_type).subtype());
  // A result of at least 1 keeps the pointer difference in evaluate from dividing by zero.
  return size == 0 ? 1 : size;
}

void interpretert::evaluation_failed(const exprt &expr)
{
  out << "!! failed to evaluate expression: " << from_expr(ns, function_identifier(), expr) << "\n";
}

void interpretert::address_failed(const exprt &expr)
{
  out << "!! failed to evaluate address: " << from_expr(ns, function_identifier(), expr) << "\n";
}

// Works by recursion, giving each operand a fresh list. Callers recognise a failed operand by the
// size of that list, so a branch that needs a value and has none must append nothing.
void interpretert::evaluate(const exprt &expr, valuest &dest)
{
  const idst &ids = interpretert::ids();
  const rulet rule = rule_of(expr.id());

  switch(rule)
  {
  case rulet::CONSTANT:
  {
    const irep_idt &type_id = expr.type().id();
    if(type_id == ids.struct_)
      evaluation_failed(expr);
    else if(type_id == ids.floatbv)
    {
      ieee_floatt f;
      f.from_expr(expr);
      dest.push_back(f.pack());
    }
    else if(type_id == ids.fixedbv)
    {
      fixedbvt f;
      f.from_expr(expr);
      dest.push_back(f.get_value());
    }
    else if(type_id == ids.bool_)
      dest.push_back(expr.is_true() ? 1 : 0);
    else
    {
      mp_integer value;
      // to_integer returns true when the constant cannot be converted.
      if(to_integer(expr, value))
        evaluation_failed(expr);
      else
        dest.push_back(value);
    }
    return;
  }

  case rulet::STRUCT:
  {
    dest.reserve(get_size(expr.type()));
    bool error = false;
    for(const exprt &op : expr.operands())
    {
      // Function members and empty members are left out, which keeps the values in the cell order
      // that get_size and the member offsets assume.
      if(op.type().id() == ids.code)
        continue;
      const unsigned size = get_size(op.type());
      if(size == 0)
        continue;
      valuest values;
      evaluate(op, values);
      // An operand must deliver exactly its own cells, since a shortage would shift the members
      // after it.
      if(values.size() == size)
        dest.insert(dest.end(), values.begin(), values.end());
      else
        error = true;
    }
    if(error)
    {
      // This empties the whole list, including anything it held before the call, so a struct must
      // be evaluated into an empty list.
      dest.clear();
      evaluation_failed(expr);
    }
    return;
  }

  case rulet::EQUAL:
  case rulet::NOTEQUAL:
  case rulet::LE:
  case rulet::GE:
  case rulet::LT:
  case rulet::GT:
  {
    // The explicit std::string picks the overload that puts the operator's id in front; a plain
    // literal would be thrown without it.
    expect_operands(expr, 2, std::string(" expects two operands"));
    mp_integer a, b;
    if(!evaluate_pair(expr, a, b))
      return;
    // One three-way comparison serves the six operators, which differ only in the test on its
    // sign.
    const int c = a.compare(b);
    bool result;
    switch(rule)
    {
    case rulet::EQUAL: result = c == 0; break;
    case rulet::NOTEQUAL: result = c != 0; break;
    case rulet::LE: result = c <= 0; break;
    case rulet::GE: result = c >= 0; break;
    case rulet::LT: result = c < 0; break;
    default: result = c > 0; break;
    }
    dest.push_back(result ? 1 : 0);
    return;
  }

  case rulet::OR:
  case rulet::AND:
  {
    if(expr.operands().empty())
      throw expr.id_string() + " expects at least one operand";
    // "or" stops at the first true operand, "and" at the first false one;
    // operands without one value count as neither
    const bool is_or = rule == rulet::OR;
    bool stopped = false;
    for(const exprt &op : expr.operands())
    {
      valuest values;
      evaluate(op, values);
      // For "or" the test holds for a nonzero value, for "and" for zero. Later operands are then
      // not evaluated, so a division by zero in them does not throw.
      if(values.size() == 1 && values.front().is_zero() != is_or)
      {
        stopped = true;
        break;
      }
    }
    // A stopped "or" gives 1 and a stopped "and" gives 0; running through gives the opposite, 0
    // for "or" and 1 for "and".
    dest.push_back(stopped == is_or ? 1 : 0);
    return;
  }

  case rulet::IF:
  {
    expect_operands(expr, 3, "if expects three operands");
    valuest c, t, f;
    evaluate(expr.op0(), c);
    evaluate(expr.op1(), t);
    evaluate(expr.op2(), f);
    // The condition and both branches must have one value each. Branches of several cells, such as
    // structs, append nothing.
    if(c.size() == 1 && t.size() == 1 && f.size() == 1)
      dest.push_back(c.front().is_zero() ? f.front() : t.front());
    return;
  }

  case rulet::NOT:
  {
    expect_operands(expr, 1, std::string(" expects one operand"));
    valuest values;
    evaluate(expr.op0(), values);
    if(values.size() == 1)
      dest.push_back(values.front().is_zero() ? 1 : 0);
    return;
  }

  case rulet::PLUS:
  {
    // pointer plus integer moves by whole elements
    const bool is_pointer = expr.type().id() == ids.pointer;
    // With elements of 3 cells, a pointer to cell 10 plus 2 is 10 + 2 * 3 = 16. Only the operands
    // that are not pointers are scaled.
    const unsigned scale = is_pointer ? element_size(expr.type()) : 1;
    mp_integer sum = 0;
    for(const exprt &op : expr.operands())
    {
      valuest values;
      evaluate(op, values);
      if(values.size() != 1)
        continue;
      if(is_pointer && op.type().id() != ids.pointer)
        values.front() *= scale;
      sum += values.front();
    }
    dest.push_back(sum);
    return;
  }

  case rulet::MULT: dest.push_back(multiply(expr)); return;

  case rulet::MINUS:
  {
    expect_operands(expr, 2, "- expects two operands");
    mp_integer a, b;
    if(!evaluate_pair(expr, a, b))
      return;
    // With elements of 3 cells, pointer 16 minus integer 2 is 16 - 6 = 10, while pointer 16 minus
    // pointer 10 is 6 / 3 = 2. Without a pointer on the left the values are subtracted as they
    // are.
    const bool pointer0 = expr.op0().type().id() == ids.pointer;
    const bool pointer1 = expr.op1().type().id() == ids.pointer;
    if(pointer0 && !pointer1)
      // pointer minus integer moves by whole elements
      b *= element_size(expr.op0().type());
    a -= b;
    if(pointer0 && pointer1)
      // the distance of two pointers counts elements
      a /= mp_integer(element_size(expr.op0().type()));
    dest.push_back(a);
    return;
  }

  case rulet::DIV:
  {
    expect_operands(expr, 2, "/ expects two operands");
    mp_integer a, b;
    if(!evaluate_pair(expr, a, b))
      return;
    if(b.is_zero())
      throw "division by zero";
    a /= b;
    dest.push_back(a);
    return;
  }

  case rulet::UNARY_MINUS:
  {
    expect_operands(expr, 1, "unary- expects one operand");
    valuest values;
    evaluate(expr.op0(), values);
    if(values.size() == 1)
      dest.push_back(-values.front());
    return;
  }

  case rulet::ADDRESS_OF:
    expect_operands(expr, 1, "address_of expects one operand");
    // Only the cell number is computed and no cell is read, so an address outside the memory is
    // returned without an error.
    dest.push_back(evaluate_address(expr.op0()));
    return;

  case rulet::LVALUE:
  {
    const std::size_t first = dest.size();
    // The list is enlarged first because read takes the number of cells to fetch from its size. A
    // struct of 3 cells at address 7 fetches cells 7, 8 and 9 behind what the list already holds.
    dest.resize(first + get_size(expr.type()));
    read(evaluate_address(expr), dest, first);
    return;
  }

  case rulet::TYPECAST:
  {
    expect_operands(expr, 1, "typecast expects one operand");
    valuest values;
    evaluate(expr.op0(), values);
    // Integer targets wrap to their width: 300 cast to 8 unsigned bits becomes 44, and 200 cast to
    // 8 signed bits becomes -56. Target types without a branch here are reported as failures.
    const irep_idt &type_id = expr.type().id();
    if(values.size() != 1)
      evaluation_failed(expr);
    else if(type_id == ids.pointer)
      dest.push_back(values.front());
    else if(type_id == ids.signedbv || type_id == ids.unsignedbv)
      // reduced to the width, read back signed or unsigned
      dest.push_back(binary2integer(integer2binary(values.front(), bv_width(expr.type())),
                                    type_id == ids.signedbv));
    else if(type_id == ids.bool_)
      dest.push_back(values.front().is_zero() ? 0 : 1);
    else
      evaluation_failed(expr);
    return;
  }

  case rulet::ASHR:
  {
    expect_operands(expr, 2, "ashr expects two operands");
    mp_integer a, b;
    if(!evaluate_pair(expr, a, b))
      return;
    // arithmetic_shift_right requires a shift of at least 0, so a negative one is reported
    // instead.
    if(b.is_negative())
      evaluation_failed(expr);
    else
      dest.push_back(arithmetic_shift_right(a, b));
    return;
  }

  case rulet::OTHER: break;
  }

  // Reached only through OTHER; the remaining cases return by themselves.
  evaluation_failed(expr);
}

// The caller must have checked that there are two operands. On false, a and b are left as they
// were, and the callers append nothing.
bool interpretert::evaluate_pair(const exprt &expr, mp_integer &a, mp_integer &b)
{
  valuest first, second;
  evaluate(expr.op0(), first);
  evaluate(expr.op1(), second);
  if(first.size() != 1 || second.size() != 1)
    return false;
  a.swap(first.front());
  b.swap(second.front());
  return true;
}

mp_integer interpretert::multiply(const exprt &expr)
{
  const idst &ids = interpretert::ids();
  const typet &type = expr.type();
  const bool is_fixed = type.id() == ids.fixedbv;
  const bool is_float = type.id() == ids.floatbv;

  // the one of the product's format
  mp_integer product;
  // The running product is a cell value, so it must start as 1 in the format of the type. With 16
  // fraction bits that is 65536; a plain 1 would mean 1/65536 and spoil the result.
  if(is_fixed)
  {
    fixedbvt one{fixedbv_spect(to_fixedbv_type(type))};
    one.from_integer(1);
    product = one.get_value();
  }
  else if(is_float)
  {
    ieee_floatt one{ieee_float_spect(to_floatbv_type(type))};
    one.from_integer(1);
    product = one.pack();
  }
  else
    product = 1;

  for(const exprt &op : expr.operands())
  {
    valuest values;
    evaluate(op, values);
    if(values.size() != 1)
      continue;

    if(is_fixed)
    {
      // A cell holds only the scaled integer, so the number is rebuilt from it with the type's
      // format: the product's own for the running value, the operand's for the factor.
      fixedbvt running{fixedbv_spect(to_fixedbv_type(type))};
      running.set_value(product);
      fixedbvt factor{fixedbv_spect(to_fixedbv_type(op.type()))};
      factor.set_value(values.front());
      running *= factor;
      product = running.get_value();
    }
    else if(is_float)
    {
      const ieee_float_spect spec(to_floatbv_type(type));
      ieee_floatt running(spec);
      // The bit pattern is unpacked for the multiplication and packed again afterwards, because
      // multiplying the patterns as integers would not multiply the numbers.
      running.unpack(product);
      ieee_floatt factor{ieee_float_spect(to_floatbv_type(op.type()))};
      factor.unpack(values.front());
      // an operand of another format is converted to the product's
      if(factor.spec != spec)
        factor.change_spec(spec);
      running *= factor;
      product = running.pack();
    }
    else
      product *= values.front();
  }

  return product;
}

mp_integer interpretert::evaluate_address(const exprt &expr)
{
  const irep_idt &id = expr.id();

  const idst &ids = interpretert::ids();

  if(id == ids.symbol)
  {
    const irep_idt &identifier = expr.get(ids.identifier);
    // Static symbols and functions are looked up before locals, so an identifier found here hides
    // a local of the same name.
    memory_mapt::const_iterator cell = memory_map.find(identifier);
    if(cell != memory_map.end())
      return cell->second;
    if(!call_stack.empty())
    {
      // Only the innermost frame is searched, which gives each level of a recursion its own copy
      // of a local.
      const memory_mapt &locals = call_stack.top().local_map;
      cell = locals.find(identifier);
      if(cell != locals.end())
        return cell->second;
    }
  }
  else if(id == ids.dereference)
  {
    if(expr.operands().size() != 1)
      throw "dereference expects one operand";
    valuest values;
    evaluate(expr.op0(), values);
    // The pointer's value is the address itself. It is not checked here; a null pointer gives 0,
    // and read or assign throws once a cell is accessed.
    if(values.size() == 1)
      return values.front();
  }
  else if(id == ids.index)
  {
    if(expr.operands().size() != 2)
      throw "index expects two operands";
    valuest values;
    evaluate(expr.op1(), values);
    if(values.size() == 1)
    {
      // an array whose address is not found (or a null base) stays at
      // 0, so that the access fails instead of reaching another object
      mp_integer address = evaluate_address(expr.op0());
      if(address.is_zero())
        return address;
      // The index counts elements, the address counts cells: with the array at cell 10 and
      // elements of 3 cells, index 2 gives 10 + 2 * 3 = 16. The index is not compared with the
      // array's size.
      mp_integer offset = values.front();
      offset *= get_size(expr.type());
      address += offset;
      return address;
    }
  }
  else if(id == ids.member)
  {
    if(expr.operands().size() != 1)
      throw "member expects one operand";
    const typet &type = ns.follow(expr.op0().type());
    const struct_union_typet &compound = to_struct_union_type(type);

    // every member of a union starts at the union's first cell
    unsigned offset = 0;
    if(type.id() != ids.union_)
    {
      const irep_idt &name = expr.get(ids.component_name);
      // Sums the sizes of the members before the named one. With members of 1, 4 and 2 cells, the
      // third starts at offset 5.
      for(const auto &component : compound.components())
      {
        if(component.get_name() == name)
          break;
        if(component.type().id() != ids.code)
          offset += get_size(component.type());
      }
    }

    mp_integer address = evaluate_address(expr.op0());
    // Adding the offset to a null base would turn it into the number of some other object's cell;
    // left at 0, the access throws.
    if(address.is_zero())
      return address;
    address += offset;
    return address;
  }

  // Unknown symbols, pointers or indexes without one value, and expressions of other kinds end
  // here.
  address_failed(expr);
  return 0;
}

void interpretert::read(const mp_integer &address, valuest &dest, std::size_t first) const
{
  mp_integer a = address;
  // The list's size sets how many cells are read, so an empty range reads nothing and does not
  // throw even at address 0.
  for(std::size_t k = first; k < dest.size(); k++)
  {
    if(a.is_zero())
      throw "invalid memory access at address 0";
    // Cells outside the memory read as 0. Two cells from address -1 give 0 for the first and throw
    // at the second, which is cell 0. The bounds test also ensures that the conversion to an index
    // fits.
    if(a.is_positive() && a < memory.size())
      dest[k] = memory[a.to_ulong()].value;
    else
      dest[k] = 0;
    a += 1;
  }
}
