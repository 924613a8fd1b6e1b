/*******************************************************************\
 SMT-LIB 1.2 benchmarks of expressions: names, sorts, declarations,
 the two entry points and the translation of scalar expressions.
\*******************************************************************/
#include "smt_conv.h"

#include <cassert>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/fixedbv.h>
#include <util/i2string.h>
#include <util/ieee_float.h>
#include <util/string2array.h>

#include <solvers/flattening/boolbv_width.h>

smt_convt::smt_convt(const namespacet &_ns, const std::string &benchmark, const std::string &source,
                     const std::string &logic, std::ostream &_out, unsigned _array_index_bits):
    smt_prop_wrappert(benchmark, source, logic, _out),
    prop_convt(smt_prop), ns(_ns), array_index_bits(_array_index_bits)
{
}

// Letters, digits, '.' and '_' pass through; other characters are written as their code between
// quotes. For example, main::x$1 becomes main''x'36'1. Declarations and uses both go through this
// mapping, so a change here alters them together.
std::string smt_convt::convert_identifier(const irep_idt &identifier)
{
  const std::string &s = identifier.as_string();
  std::string result;
  result.reserve(s.size());

  for(std::size_t i = 0; i < s.size(); i++)
  {
    const char ch = s[i];
    // ASCII ranges are spelled out so that the result does not depend on the locale, as isalnum
    // would. Bytes above 127 fall outside them and, through the signed char cast below, give a
    // negative code on every platform: 0xE9 becomes '-23'.
    const bool alnum =
      (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');

    if(alnum || ch == '.' || ch == '_')
      result += ch;
    else if(ch == ':' && i + 1 < s.size() && s[i + 1] == ':')
    {
      // The second colon is consumed together with the first. A single ':' does not reach this
      // branch and is written as '58'.
      result += "''";
      i++;
    }
    else
      result += "'" + i2string(static_cast<int>(static_cast<signed char>(ch))) + "'";
  }

  return result;
}

// boolbv_get_width returns true on failure, so the true branch is the error path. The caller's
// message is thrown as a const char pointer, while messages built by concatenation elsewhere are
// thrown as std::string; a handler has to catch both.
unsigned smt_convt::width_of(const typet &type, const char *message)
{
  unsigned width;
  if(boolbv_get_width(type, width))
    throw message;
  return width;
}

// For example, value 5 with width 32 gives bv5[32]. The value must not be negative, since the
// notation has no sign; convert_constant adds 2^width before calling this.
std::string smt_convt::bv_constant(const mp_integer &value, unsigned width)
{
  return "bv" + integer2string(value) + "[" + i2string(width) + "]";
}

// Writes the sort used in :extrafuns declarations. Structs, unions and pointers are flattened to
// one bit-vector of their total width, and a bool is one bit wide here because array elements and
// function results have to be terms.
void smt_convt::convert_type(const typet &type)
{
  const irep_idt &id = type.id();
  unsigned width;

  if(id == "array")
  {
    if(boolbv_get_width(type.subtype(), width))
      throw "failed to get width of array subtype";
    // The first number is the index width and the second the element width, so 32-bit elements
    // with 32 index bits give Array[32:32]. Select and store must use indices of the same
    // array_index_bits width.
    out() << "Array[" << array_index_bits << ":" << width << "]";
  }
  else if(id == "bool")
    out() << "BitVec[1]";
  else if(id == "struct" || id == "union")
  {
    if(boolbv_get_width(type, width))
      throw "failed to get width of struct/union";
    out() << "BitVec[" << width << "]";
  }
  else if(id == "pointer" || id == "reference")
  {
    if(boolbv_get_width(type, width))
      throw "failed to get width of pointer/reference";
    out() << "BitVec[" << width << "]";
  }
  else if(id == "bv" || id == "floatbv" || id == "fixedbv" || id == "unsignedbv" ||
          id == "signedbv" || id == "c_enum")
    out() << "BitVec[" << type.get("width") << "]";
  else
    throw "unsupported type: " + id.as_string();
}

// A type can hold expressions, namely array sizes, and these may mention symbols that need a
// declaration. The walk therefore goes through components, arguments and subtypes until it reaches
// such sizes.
void smt_convt::find_symbols(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "array")
  {
    find_symbols(static_cast<const exprt &>(type.find("size")));
    find_symbols(type.subtype());
  }
  else if(id == "struct" || id == "union")
  {
    for(const auto &component : to_struct_union_type(type).components())
      find_symbols(component.type());
  }
  else if(id == "code")
  {
    const code_typet &code_type = to_code_type(type);
    for(const auto &argument : code_type.arguments())
      find_symbols(argument.type());
    find_symbols(code_type.return_type());
  }
  else if(id == "pointer" || id == "incomplete_array")
    find_symbols(type.subtype());
}

// Declares what the expression needs, with side effects on both the stream and the maps. Type and
// operands are visited before the node itself, so an inner declaration is complete before an outer
// one that refers to it. This must run between assumptions, since it writes whole attributes.
void smt_convt::find_symbols(const exprt &expr)
{
  find_symbols(expr.type());

  for(const exprt &op : expr.operands())
    find_symbols(op);

  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "nondet_symbol")
  {
    // Functions have no sort in this encoding, and convert_type would throw on a code type.
    if(expr.type().id() == "code")
      return;

    const irep_idt &identifier = expr.get("identifier");
    // The prefix keeps a nondet symbol apart from an ordinary symbol with the same identifier.
    // convert_expr writes the same nondet_ text in front of the converted name, so the two places
    // must stay in step.
    const irep_idt key = id == "symbol" ? identifier : irep_idt("nondet_" + identifier.as_string());

    identifiert &entry = identifier_map[key];
    // A non-nil type marks a name as declared. Storing the type at the first sighting is what
    // prevents a second declaration when the symbol turns up again, even in a later assumption.
    if(entry.type.is_not_nil())
      return;

    entry.type = expr.type();
    const std::string name = convert_identifier(key);

    // A boolean symbol is declared as a predicate, thus as a formula. Where a term is needed,
    // from_bool_begin and from_bool_end wrap it.
    if(expr.type().id() == "bool")
      out() << ":extrapreds((" << name << "))" << std::endl;
    else
    {
      out() << ":extrafuns((" << name << " ";
      convert_type(expr.type());
      out() << "))" << std::endl;
    }
  }
  else if(id == "array_of")
  {
    // The whole expression is the key, so equal array_of expressions share one declared array and
    // one set of element assumptions.
    if(array_of_map.find(expr) != array_of_map.end())
      return;

    // The map grows by one entry after each new declaration, so its size serves as the next
    // number: array_of'0, then array_of'1.
    const irep_idt name = "array_of'" + i2string(static_cast<unsigned long>(array_of_map.size()));
    out() << "; the following is a poor substitute for lambda i. x" << std::endl;
    out() << ":extrafuns((" << name << " ";
    convert_type(expr.type());
    out() << "))" << std::endl;

    const exprt &size = static_cast<const exprt &>(expr.type().find("size"));
    mp_integer n;
    // to_integer returns true on failure, hence the negation. Elements are spelled out when both
    // the size and the fill value are constants.
    if(size.is_not_nil() && expr.operands().size() == 1 && expr.op0().id() == "constant" &&
       !to_integer(size, n))
    {
      // Writes one assumption per index, so a size of 3 yields equations for indices 0, 1 and 2,
      // and the output grows linearly with the array size.
      for(mp_integer i = 0; i < n; i += 1)
      {
        out() << ":assumption (= (select " << name << " " << bv_constant(i, array_index_bits)
              << ") ";
        // The fill value is compared with a select term, so a boolean has to be written as a bit
        // here.
        convert_expr(expr.op0(), true);
        out() << ")" << std::endl;
      }
    }

    // convert_expr asserts that this entry exists, so it must be recorded before the expression is
    // printed.
    array_of_map[expr] = name;
  }
  else if(id == "constant" && expr.type().id() == "array")
  {
    if(array_init_map.find(expr) != array_init_map.end())
      return;

    // The declared array has no assumptions of its own. convert_constant uses it as the base of a
    // chain of stores that sets the listed elements.
    const irep_idt name =
      "array_init'" + i2string(static_cast<unsigned long>(array_init_map.size()));
    out() << ":extrafuns((" << name << " ";
    convert_type(expr.type());
    out() << "))" << std::endl;
    array_init_map[expr] = name;
  }
  else if(id == "string-constant")
  {
    if(string2array_map.find(expr) != string2array_map.end())
      return;

    exprt array;
    string2array(expr, array);
    // Two entries are needed for a string: this one leads from the string to its array constant,
    // and the one in array_init_map leads from that array to the declared name. convert_expr
    // follows them in that order.
    string2array_map[expr] = array;

    const irep_idt name = "string'" + i2string(static_cast<unsigned long>(array_init_map.size()));
    out() << ":extrafuns((" << name << " ";
    convert_type(array.type());
    out() << "))" << std::endl;
    array_init_map[array] = name;
  }
}

// Writes an array as one bit-vector by concatenating a select for each element. For n = 3 the
// selects come in the order 2, 1, 0, which puts element 0 in the lowest bits. An array of size
// zero writes nothing.
void smt_convt::flatten_array(const exprt &expr)
{
  const typet &type = expr.type();
  const exprt &size = static_cast<const exprt &>(type.find("size"));

  if(size.id() != "constant")
    throw "non-constant size array cannot be flattened.";

  mp_integer n;
  if(to_integer(size, n))
    throw "array with non-constant size";

  // The width itself is not used. The call is made for its throw, so that an element type without
  // a width is rejected before text is written.
  width_of(type.subtype(), "failed to get width of array subtype");

  if(n < 1)
    return;

  // element n-1 is the most significant
  std::vector<std::function<void()>> elements;
  // The index is captured by value because it changes on each turn, while expr can be captured by
  // reference because the closures run before this method returns.
  for(mp_integer i = n - 1; i >= 0; i -= 1)
    elements.push_back(
      [this, &expr, i]
      {
        out() << "(select ";
        convert_expr(expr, true);
        out() << " " << bv_constant(i, array_index_bits) << ")";
      });
  convert_concat(elements);
}

// concat takes two operands, so k parts need k-1 openings up front and one closing after each part
// but the first. Three parts give (concat (concat a b) c), with the first part in the highest
// bits. Parts are callbacks because they print straight to the stream and must run at the right
// moment.
void smt_convt::convert_concat(const std::vector<std::function<void()>> &parts)
{
  assert(!parts.empty());
  for(std::size_t i = 1; i < parts.size(); i++)
    out() << "(concat ";
  parts.front()();
  for(std::size_t i = 1; i < parts.size(); i++)
  {
    out() << " ";
    parts[i]();
    out() << ")";
  }
}

// Pairs with from_bool_end around text that is a formula. If a term is wanted, p becomes (ite p
// bv1[1] bv0[1]); otherwise both calls write nothing. Both need the same arguments, or the
// parentheses do not balance.
void smt_convt::from_bool_begin(const typet &type, bool bool_as_bv)
{
  if(type.id() == "bool" && bool_as_bv)
    out() << "(ite ";
}

void smt_convt::from_bool_end(const typet &type, bool bool_as_bv)
{
  if(type.id() == "bool" && bool_as_bv)
    out() << " bv1[1] bv0[1])";
}

// The reverse of from_bool_begin, for text that is already a one-bit term. If a formula is wanted,
// t becomes (= t bv1[1]).
void smt_convt::from_bv_begin(const typet &type, bool bool_as_bv)
{
  if(type.id() == "bool" && !bool_as_bv)
    out() << "(= ";
}

void smt_convt::from_bv_end(const typet &type, bool bool_as_bv)
{
  if(type.id() == "bool" && !bool_as_bv)
    out() << " bv1[1])";
}

// Asserts that the expression has the given value. A conjunction set to true is split into one
// assumption per operand, recursively; set to false it cannot be split, since it is enough for one
// operand to be false.
void smt_convt::set_to(const exprt &expr, bool value)
{
  if(expr.id() == "and" && value)
  {
    for(const exprt &op : expr.operands())
      set_to(op, true);
    return;
  }

  out() << std::endl;
  // Has to come before the :assumption keyword, because the declarations are attributes of their
  // own and cannot stand inside a formula.
  find_symbols(expr);

  // A semicolon starts a comment that runs to the end of the line, so the line break is required;
  // without it the formula would be part of the comment.
  out() << ":assumption ; set_to " << (value ? "true" : "false") << std::endl;
  out() << " ";

  assert(expr.type().id() == "bool");

  if(!value)
    out() << "(not ";
  convert_expr(expr, false);
  if(!value)
    out() << ")";

  out() << std::endl;
}

// Returns a literal equivalent to the expression. Constants map to constant literals without
// output; anything else gets a new variable and an iff assumption, which constrains the variable
// in both directions.
literalt smt_convt::convert(const exprt &expr)
{
  assert(expr.type().id() == "bool");

  if(expr.is_true())
    return const_literal(true);
  if(expr.is_false())
    return const_literal(false);

  out() << std::endl;
  find_symbols(expr);

  const literalt l = smt_prop.new_variable();
  out() << ":assumption ; convert " << std::endl;
  out() << " (iff " << smt_prop.smt_literal(l) << " ";
  convert_expr(expr, false);
  out() << ")" << std::endl;

  return l;
}

namespace
{

bool is_bool(const typet &type)
{
  return type.id() == "bool";
}

} // namespace

// Prints one node and recurses into its operands. bool_as_bv matters for nodes of boolean type:
// false asks for a formula, true for a one-bit term. Logical operators pass false to their
// operands, bit-vector operators pass true, and each branch wraps its own result to suit the
// caller.
void smt_convt::convert_expr(const exprt &expr, bool bool_as_bv)
{
  const irep_idt &id = expr.id();
  const exprt::operandst &op = expr.operands();
  const typet &type = expr.type();

  if(id == "symbol")
  {
    const irep_idt &identifier = expr.get("identifier");
    assert(!identifier.empty());
    from_bool_begin(type, bool_as_bv);
    out() << convert_identifier(identifier);
    from_bool_end(type, bool_as_bv);
  }
  else if(id == "nondet_symbol")
  {
    const irep_idt &identifier = expr.get("identifier");
    assert(!identifier.empty());
    from_bool_begin(type, bool_as_bv);
    out() << "nondet_" << convert_identifier(identifier);
    from_bool_end(type, bool_as_bv);
  }
  else if(id == "typecast")
  {
    assert(op.size() == 1);
    convert_typecast(expr, bool_as_bv);
  }
  else if(id == "constant")
    convert_constant(expr, bool_as_bv);
  else if(id == "struct")
    convert_struct(expr);
  else if(id == "union")
    convert_union(expr);
  else if(id == "index")
    convert_index(expr, bool_as_bv);
  else if(id == "with")
    convert_with(expr);
  else if(id == "member")
    convert_member(expr, bool_as_bv);
  else if(id == "array_of")
  {
    assert(op.size() == 1 && type.id() == "array");
    const auto it = array_of_map.find(expr);
    assert(it != array_of_map.end());
    out() << it->second;
  }
  else if(id == "string-constant")
  {
    const auto it = string2array_map.find(expr);
    assert(it != string2array_map.end());
    // The stored array is a constant, so this call ends in the array branch of convert_constant.
    convert_expr(it->second, true);
  }
  else if(id == "address_of" || id == "implicit_address_of" || id == "reference_to")
  {
    assert(op.size() == 1 && type.id() == "pointer");
    convert_address_of_rec(op[0]);
  }
  else if(id == "pointer_offset")
  {
    assert(op.size() == 1 && op[0].type().id() == "pointer");
    const unsigned pw = config.ansi_c.pointer_width;
    // A pointer is laid out as an 8-bit object number above an offset of pointer_width bits. With
    // a width of 32 the offset is bits 31 to 0 and the object bits 39 to 32.
    out() << "(extract[" << pw - 1 << ":0] ";
    convert_expr(op[0], true);
    out() << ")";
  }
  else if(id == "pointer_object")
  {
    assert(op.size() == 1 && op[0].type().id() == "pointer");
    const unsigned pw = config.ansi_c.pointer_width;
    const unsigned r = bv_width(type);
    // The object number has 8 bits and the result type may be wider. A 32-bit result needs
    // zero_extend[24]; an extension by zero is left out.
    if(r != 8)
      out() << "(zero_extend[" << r - 8 << "] ";
    out() << "(extract[" << pw + 7 << ":" << pw << "] ";
    convert_expr(op[0], true);
    out() << ")";
    if(r != 8)
      out() << ")";
  }
  else if(id == "same-object")
  {
    assert(op.size() == 2);
    const unsigned pw = config.ansi_c.pointer_width;
    from_bool_begin(type, bool_as_bv);
    // Compares the object numbers and ignores the offsets, so two pointers into different elements
    // of one array count as the same object.
    out() << "(= (extract[" << pw + 7 << ":" << pw << "] ";
    convert_expr(op[0], true);
    out() << ") (extract[" << pw + 7 << ":" << pw << "] ";
    convert_expr(op[1], true);
    out() << "))";
    from_bool_end(type, bool_as_bv);
  }
  else if(id == "invalid-pointer")
  {
    assert(op.size() == 1);
    const unsigned pw = config.ansi_c.pointer_width;
    from_bool_begin(type, bool_as_bv);
    out() << "(= (extract[" << pw + 7 << ":" << pw << "] ";
    convert_expr(op[0], true);
    out() << ") " << bv_constant(pointer_logic.invalid_object, 8) << ")";
    from_bool_end(type, bool_as_bv);
  }
  else if(id == "is_dynamic_object")
  {
    assert(op.size() == 1);
    convert_is_dynamic_object(expr, bool_as_bv);
  }
  else if(id == "pointer_object_has_type")
  {
    assert(op.size() == 1);
    from_bool_begin(type, bool_as_bv);
    out() << "false";
    from_bool_end(type, bool_as_bv);
  }
  else if(id == "byte_extract_little_endian" || id == "byte_extract_big_endian")
    convert_byte_extract(expr);
  else if(id == "byte_update_little_endian" || id == "byte_update_big_endian")
    convert_byte_update(expr);
  else if(id == "and" || id == "or" || id == "xor")
  {
    assert(op.size() >= 2 && is_bool(type));
    from_bool_begin(type, bool_as_bv);
    out() << "(" << id;
    for(const exprt &o : op)
    {
      out() << " ";
      convert_expr(o, false);
    }
    out() << ")";
    from_bool_end(type, bool_as_bv);
  }
  else if(id == "=>")
  {
    assert(op.size() == 2 && is_bool(type));
    from_bool_begin(type, bool_as_bv);
    out() << "(implies ";
    convert_expr(op[0], false);
    out() << " ";
    convert_expr(op[1], false);
    out() << ")";
    from_bool_end(type, bool_as_bv);
  }
  else if(id == "not")
  {
    assert(op.size() == 1);
    from_bool_begin(type, bool_as_bv);
    out() << "(not ";
    convert_expr(op[0], false);
    out() << ")";
    from_bool_end(type, bool_as_bv);
  }
  else if(id == "if")
  {
    assert(op.size() == 3);
    // SMT-LIB 1.2 has two conditionals: if_then_else joins formulas and ite joins terms. The
    // condition is a formula in both, and the branches inherit bool_as_bv, so the result needs no
    // wrapping.
    if(is_bool(op[1].type()) && !bool_as_bv)
      out() << "(if_then_else ";
    else
      out() << "(ite ";
    convert_expr(op[0], false);
    out() << " ";
    convert_expr(op[1], bool_as_bv);
    out() << " ";
    convert_expr(op[2], bool_as_bv);
    out() << ")";
  }
  else if(id == "=" || id == "notequal")
  {
    assert(op.size() == 2 && op[0].type() == op[1].type());
    from_bool_begin(type, bool_as_bv);
    // Equality of formulas is iff and their difference is xor, because = compares terms. Other
    // types are compared as terms.
    if(is_bool(op[0].type()))
    {
      out() << (id == "=" ? "(iff " : "(xor ");
      convert_expr(op[0], false);
      out() << " ";
      convert_expr(op[1], false);
      out() << ")";
    }
    else
    {
      out() << (id == "=" ? "(= " : "(not (= ");
      convert_expr(op[0], true);
      out() << " ";
      convert_expr(op[1], true);
      out() << (id == "=" ? ")" : "))");
    }
    from_bool_end(type, bool_as_bv);
  }
  else if(id == "<=" || id == "<" || id == ">=" || id == ">")
    convert_relation(expr, bool_as_bv);
  else if(id == "concatenation" || id == "bitand" || id == "bitor" || id == "bitxor" ||
          id == "bitnand" || id == "bitnor")
  {
    assert(op.size() >= 2);
    if(id == "concatenation")
    {
      // The first operand ends up in the highest bits, as convert_concat defines.
      std::vector<std::function<void()>> parts;
      for(const exprt &o : op)
        parts.push_back([this, &o] { convert_expr(o, true); });
      convert_concat(parts);
      return;
    }
    const char *name = id == "bitand" ? "bvand"
      : id == "bitor"                 ? "bvor"
      : id == "bitxor"                ? "bvxor"
      : id == "bitnand"               ? "bvnand"
                                      : "bvnor";
    out() << "(" << name;
    for(const exprt &o : op)
    {
      out() << " ";
      convert_expr(o, true);
    }
    out() << ")";
  }
  else if(id == "bitnot" || id == "unary-")
  {
    assert(op.size() == 1);
    out() << (id == "bitnot" ? "(bvnot " : "(bvneg ");
    convert_expr(op[0], true);
    out() << ")";
  }
  else if(id == "ashr" || id == "lshr" || id == "shl")
  {
    assert(op.size() == 2);
    if(type.id() != "unsignedbv" && type.id() != "signedbv" && type.id() != "bv")
      throw "unsupported type for " + id.as_string() + ": " + type.id().as_string();
    out() << (id == "ashr" ? "(bvashr " : id == "lshr" ? "(bvlshr " : "(bvshl ");
    convert_expr(op[0], true);
    out() << " ";
    convert_expr(op[1], true);
    out() << ")";
  }
  else if(id == "extractbit")
  {
    assert(op.size() == 2);
    const irep_idt &op_type = op[0].type().id();
    if(op_type != "unsignedbv" && op_type != "signedbv")
      throw "unsupported type for " + id.as_string() + ": " + op_type.as_string();
    mp_integer i;
    // The bit position is part of the operator's name in extract[i:i], so it must be known now and
    // cannot be a term.
    if(to_integer(op[1], i))
      throw "extractbit takes constant as second parameter";
    // extract yields a one-bit term, unlike the comparisons above, so the from_bv pair is the
    // right wrapper here.
    from_bv_begin(type, bool_as_bv);
    out() << "(extract[" << i << ":" << i << "] ";
    convert_expr(op[0], true);
    out() << ")";
    from_bv_end(type, bool_as_bv);
  }
  else if(id == "replication")
  {
    assert(op.size() == 2);
    mp_integer n;
    if(to_integer(op[0], n))
      throw "replication takes constant as first parameter";
    out() << "(repeat[" << n << "] ";
    convert_expr(op[1], true);
    out() << ")";
  }
  else if(id == "width")
  {
    if(op.size() != 1)
      throw "width expects 1 operand";
    unsigned we, wo;
    if(boolbv_get_width(type, we) || boolbv_get_width(op[0].type(), wo))
      throw "conversion failed";
    // The result is the operand's size in bytes, not bits: a 32-bit operand gives 4, written in
    // the width of the result type.
    out() << bv_constant(wo / 8, we);
  }
  else if(id == "+")
    convert_plus(expr);
  else if(id == "-")
    convert_minus(expr);
  else if(id == "*")
    convert_mul(expr);
  else if(id == "/")
    convert_div(expr);
  else if(id == "mod")
    convert_mod(expr);
  else if(id == "overflow-+" || id == "overflow--" || id == "overflow-*")
    convert_overflow(expr, bool_as_bv);
  else if(id == "isnan" || id == "isinf" || id == "isfinite" || id == "isnormal")
    convert_float_test(expr, bool_as_bv);
  else if(id == "abs")
    convert_abs(expr);
  else
    throw "smt_convt::convert_expr: `" + id.as_string() + "' is unsupported";
}

// The operator picks a column and the operand type picks the signed or unsigned table, so both
// tables must keep the order <=, <, >=, >. Fixed-point operands can use signed integer comparison
// because both sides have the same scale.
void smt_convt::convert_relation(const exprt &expr, bool bool_as_bv)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() == 2);

  const irep_idt &id = expr.id();
  const irep_idt &op_type = op[0].type().id();
  const int row = id == "<=" ? 0 : id == "<" ? 1 : id == ">=" ? 2 : 3;

  static const char *const unsigned_names[] = {"bvule", "bvult", "bvuge", "bvugt"};
  static const char *const signed_names[] = {"bvsle", "bvslt", "bvsge", "bvsgt"};

  const char *name;
  if(op_type == "unsignedbv")
    name = unsigned_names[row];
  else if(op_type == "signedbv" || op_type == "fixedbv")
    name = signed_names[row];
  else
    throw "unsupported type for " + id.as_string() + ": " + op_type.as_string();

  from_bool_begin(expr.type(), bool_as_bv);
  out() << "(" << name << " ";
  convert_expr(op[0], true);
  out() << " ";
  convert_expr(op[1], true);
  out() << ")";
  from_bool_end(expr.type(), bool_as_bv);
}

void smt_convt::convert_constant(const exprt &expr, bool bool_as_bv)
{
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  if(type_id == "unsignedbv" || type_id == "signedbv" || type_id == "bv" || type_id == "c_enum")
  {
    mp_integer value;
    if(to_integer(expr, value))
      throw "failed to convert bitvector constant";
    const unsigned width = bv_width(type);
    // Bit-vector constants are written unsigned, so a negative value is moved to its two's
    // complement pattern: -1 in 8 bits becomes 255 and is written bv255[8].
    if(value < 0)
      value += power(2, width);
    out() << bv_constant(value, width);
  }
  else if(type_id == "fixedbv")
  {
    const fixedbv_spect spec(to_fixedbv_type(type));
    // The value string holds the raw bits. It is read as unsigned, since a sign would not fit the
    // bv notation.
    out() << bv_constant(binary2integer(expr.get_string("value"), false), spec.width);
  }
  else if(type_id == "floatbv")
  {
    const ieee_float_spect spec(to_floatbv_type(type));
    out() << bv_constant(binary2integer(expr.get_string("value"), false), spec.f + spec.e + 1);
  }
  else if(type_id == "bool")
  {
    // A boolean constant is written directly in the wanted form, so it needs no ite or equality
    // around it.
    if(expr.is_true())
      out() << (bool_as_bv ? "bit1" : "true");
    else if(expr.is_false())
      out() << (bool_as_bv ? "bit0" : "false");
    else
      throw "unknown boolean constant";
  }
  else if(type_id == "pointer")
  {
    const irep_idt &value = expr.get("value");
    if(value != "NULL")
      throw "unknown pointer constant: " + value.as_string();
    // Null is the reserved null object with offset zero, in the same layout that pointer_offset
    // and pointer_object take apart.
    out() << "(concat " << bv_constant(pointer_logic.null_object, 8) << " bv0["
          << config.ansi_c.pointer_width << "])";
  }
  else if(type_id == "array")
  {
    const auto it = array_init_map.find(expr);
    assert(it != array_init_map.end());
    const exprt::operandst &elements = expr.operands();
    assert(!elements.empty());

    // Stores nest, so their openings come first. Elements 7 and 9 give a store of 7 at index 0
    // inside a store of 9 at index 1, around the name declared by find_symbols. An empty array
    // constant fails the assertion above.
    for(std::size_t i = 0; i < elements.size(); i++)
      out() << "(store ";
    out() << it->second;
    for(std::size_t i = 0; i < elements.size(); i++)
    {
      out() << " " << bv_constant(static_cast<unsigned long>(i), array_index_bits) << " ";
      convert_expr(elements[i], true);
      out() << ")";
    }
  }
  else
    throw "unknown constant: " + type_id.as_string();
}

void smt_convt::convert_typecast(const exprt &expr, bool bool_as_bv)
{
  const exprt &op0 = expr.op0();
  const typet &to = expr.type();
  const typet &from = op0.type();
  const irep_idt &to_id = to.id();
  const irep_idt &from_id = from.id();

  if(to_id == "bool")
  {
    if(from_id == "signedbv" || from_id == "unsignedbv" || from_id == "fixedbv" ||
       from_id == "pointer")
    {
      from_bool_begin(to, bool_as_bv);
      // A value is true when it differs from zero in any bit. A fixed-point 0.5 therefore casts to
      // true, although its integer part is zero.
      out() << "(not (= ";
      convert_expr(op0, true);
      out() << " ";
      convert_expr(gen_zero(from), true);
      out() << "))";
      from_bool_end(to, bool_as_bv);
      return;
    }

    from_bool_begin(to, bool_as_bv);
    throw "TODO typecast1 " + from_id.as_string() + " -> bool";
  }

  if(to_id == "signedbv" || to_id == "unsignedbv" || to_id == "c_enum")
  {
    const unsigned tw = bv_width(to);

    if(from_id == "signedbv" || from_id == "unsignedbv" || from_id == "c_enum")
    {
      const unsigned fw = bv_width(from);
      if(fw == tw)
        convert_expr(op0, true);
      else if(fw < tw)
      {
        // The signedness of the source decides how to widen, not that of the target, as in C. From
        // 8 to 32 bits, a signed -1 gets sign_extend[24] and keeps its value.
        out() << (from_id == "signedbv" ? "(sign_extend[" : "(zero_extend[") << tw - fw << "] ";
        convert_expr(op0, true);
        out() << ")";
      }
      else
      {
        // Narrowing keeps the low bits, which is reduction modulo 2^tw: 300 cast to 8 bits gives
        // 44.
        out() << "(extract[" << tw - 1 << ":0] ";
        convert_expr(op0, true);
        out() << ")";
      }
    }
    else if(from_id == "fixedbv")
    {
      const fixedbv_spect spec(to_fixedbv_type(from));
      const unsigned fw = spec.width, fib = spec.integer_bits;
      if(fib < tw)
      {
        // The integer bits sit above the fw - fib fraction bits. With 16 integer bits in a width
        // of 32 they are bits 31 to 16, and a 32-bit target adds sign_extend[16].
        out() << "(sign_extend[" << tw - fib << "] (extract[" << fw - 1 << ":" << fw - fib << "] ";
        convert_expr(op0, true);
        out() << "))";
      }
      else
      {
        out() << "(extract[" << tw + fw - fib - 1 << ":" << fw - fib << "] ";
        convert_expr(op0, true);
        out() << ")";
      }
    }
    else if(from_id == "bool")
    {
      // The operand is the condition of the ite and so is printed as a formula; both results
      // already have the target width.
      out() << "(ite ";
      convert_expr(op0, false);
      out() << " bv1[" << tw << "] bv0[" << tw << "])";
    }
    else
      throw "TODO typecast2 " + from_id.as_string() + " -> " + to_id.as_string();
    return;
  }

  if(to_id == "fixedbv")
  {
    const fixedbv_spect spec(to_fixedbv_type(to));
    const unsigned tib = spec.integer_bits, tf = spec.get_fraction_bits();

    if(from_id == "unsignedbv" || from_id == "signedbv" || from_id == "enum")
    {
      const unsigned fw = bv_width(from);
      // Fits the integer to the integer part and appends tf zero bits as the fraction. With 16
      // integer and 16 fraction bits, 5 becomes the raw value 327680, which is 5 * 65536.
      out() << "(concat ";
      if(fw == tib)
        convert_expr(op0, true);
      else if(fw > tib)
      {
        out() << "(extract[" << tib - 1 << ":0] ";
        convert_expr(op0, true);
        out() << ")";
      }
      else
      {
        out() << (from_id == "unsignedbv" ? "(zero_extend[" : "(sign_extend[") << tib - fw << "] ";
        convert_expr(op0, true);
        out() << ")";
      }
      out() << " bv0[" << tf << "])";
    }
    else if(from_id == "bool")
    {
      // Builds 0 or 1 as an integer part from tib-1 zeros and the bit itself, then appends a zero
      // fraction.
      out() << "(concat (concat bv0[" << tib - 1 << "] ";
      convert_expr(op0, true);
      out() << ") bv0[" << tf << "])";
    }
    else if(from_id == "fixedbv")
    {
      const fixedbv_spect from_spec(to_fixedbv_type(from));
      const unsigned fw = from_spec.width, fib = from_spec.integer_bits, ff = fw - fib;

      // Integer and fraction parts are resized separately and joined. Going from 16.16 to 8.8
      // takes bits 23 to 16 and bits 15 to 8. The integer part grows or shrinks at its top end,
      // the fraction at its bottom end, so the binary point stays in place.
      out() << "(concat ";
      if(fib < tib)
      {
        out() << "(sign_extend[" << tib - fib << "] (extract[" << fw - 1 << ":" << ff << "] ";
        convert_expr(op0, true);
        out() << "))";
      }
      else
      {
        out() << "(extract[" << tib + ff - 1 << ":" << ff << "] ";
        convert_expr(op0, true);
        out() << ")";
      }
      out() << " ";
      if(ff < tf)
      {
        // Extra fraction bits are added as zeros on the right, which leaves the value unchanged.
        out() << "(concat (extract[" << ff - 1 << ":0] ";
        convert_expr(op0, true);
        out() << ") bv0[" << tf - ff << "])";
      }
      else
      {
        out() << "(extract[" << ff - 1 << ":" << ff - tf << "] ";
        convert_expr(op0, true);
        out() << ")";
      }
      out() << ")";
    }
    else
      throw "unexpected typecast to fixedbv";
    return;
  }

  if(to_id == "pointer")
  {
    if(from_id != "pointer")
      throw "TODO typecast3 " + from_id.as_string() + " -> pointer";
    // The bits stay as they are, because the layout of object and offset does not depend on the
    // type pointed to.
    convert_expr(op0, true);
    return;
  }

  if(to_id == "range")
    throw "TODO range typecast";

  throw "TODO typecast4 ? -> " + to_id.as_string();
}

void smt_convt::convert_plus(const exprt &expr)
{
  const irep_idt &type_id = expr.type().id();

  if(type_id == "pointer")
  {
    convert_pointer_arithmetic(expr);
    return;
  }

  if(type_id != "unsignedbv" && type_id != "signedbv" && type_id != "fixedbv")
    throw "unsupported type for +: " + type_id.as_string();

  assert(expr.operands().size() >= 2);
  out() << "(bvadd";
  for(const exprt &op : expr.operands())
  {
    out() << " ";
    convert_expr(op, true);
  }
  out() << ")";
}

void smt_convt::convert_minus(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() == 2);
  const irep_idt &type_id = expr.type().id();

  if(type_id == "pointer")
  {
    // p - i is p + (-i); the distance is widened to the offset width
    // first, so that a narrow unsigned distance is not negated modulo
    // its own width
    const signedbv_typet distance_type(config.ansi_c.pointer_width);
    exprt distance("typecast", distance_type);
    distance.copy_to_operands(op[1]);
    exprt negated("unary-", distance_type);
    negated.move_to_operands(distance);
    exprt sum("+", expr.type());
    // The pointer goes first and the negated distance second. Both steps end in
    // convert_pointer_arithmetic, so pointer addition and subtraction share one translation.
    sum.copy_to_operands(op[0]);
    sum.move_to_operands(negated);
    convert_pointer_arithmetic(sum);
    return;
  }

  if(type_id != "unsignedbv" && type_id != "signedbv" && type_id != "fixedbv")
    throw "unsupported type for -: " + type_id.as_string();

  out() << "(bvsub ";
  for(std::size_t i = 0; i < 2; i++)
  {
    if(i == 1)
      out() << " ";
    if(op[i].type().id() == "pointer")
    {
      out() << "(extract[" << config.ansi_c.pointer_diff_width - 1 << ":0] ";
      convert_expr(op[i], true);
      out() << ")";
    }
    else
      convert_expr(op[i], true);
  }
  out() << ")";
}

void smt_convt::convert_mul(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() >= 2);
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  if(type_id == "unsignedbv" || type_id == "signedbv")
  {
    for(std::size_t i = 1; i < op.size(); i++)
      out() << "(bvmul ";
    convert_expr(op[0], true);
    for(std::size_t i = 1; i < op.size(); i++)
    {
      out() << " ";
      convert_expr(op[i], true);
      out() << ")";
    }
  }
  else if(type_id == "fixedbv")
  {
    const fixedbv_spect spec(to_fixedbv_type(type));
    const unsigned w = spec.width, f = spec.get_fraction_bits();

    // A product of two numbers with f fraction bits has 2f of them, so the low f are dropped. The
    // operands are sign-extended by f so that the wanted w bits are still present above the cut.
    // In 16.16, 1.5 * 2.0 is 98304 * 131072, and bits 47 to 16 hold 196608, which is 3.0.
    out() << "(extract[" << w + f - 1 << ":" << f << "] ";
    for(std::size_t i = 1; i < op.size(); i++)
      out() << "(bvmul ";
    for(std::size_t i = 0; i < op.size(); i++)
    {
      out() << "(sign_extend[" << f << "] ";
      convert_expr(op[i], true);
      out() << ") ";
      if(i != 0)
        out() << ")";
    }
    out() << ")";
  }
  else
    throw "unsupported type for *: " + type_id.as_string();
}

void smt_convt::convert_div(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() == 2);
  const typet &type = expr.type();
  const irep_idt &type_id = type.id();

  if(type_id == "unsignedbv" || type_id == "signedbv")
  {
    // The same bits give different quotients for signed and unsigned operands, so the type has to
    // choose the operator; multiplication above needs no such choice.
    out() << (type_id == "unsignedbv" ? "(bvudiv " : "(bvsdiv ");
    convert_expr(op[0], true);
    out() << " ";
    convert_expr(op[1], true);
    out() << ")";
  }
  else if(type_id == "fixedbv")
  {
    const fixedbv_spect spec(to_fixedbv_type(type));
    const unsigned w = spec.width, f = spec.get_fraction_bits();

    // Appending f zeros to the dividend makes up for the scale that division cancels, and the
    // divisor is widened to match. In 16.16, 3.0 / 2.0 becomes (196608 * 65536) / 131072 = 98304,
    // which is 1.5.
    out() << "(extract[" << w - 1 << ":0] (bvsdiv (concat ";
    convert_expr(op[0], true);
    out() << " bv0[" << f << "]) (sign_extend[" << f << "] ";
    convert_expr(op[1], true);
    out() << ")))";
  }
  else
    throw "unsupported type for /: " + type_id.as_string();
}

void smt_convt::convert_mod(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() == 2);
  const irep_idt &type_id = expr.type().id();

  // bvsrem takes the sign of the dividend, as % does in C: -7 mod 2 gives -1, where bvsmod would
  // give 1.
  if(type_id == "unsignedbv")
    out() << "(bvurem ";
  else if(type_id == "signedbv")
    out() << "(bvsrem ";
  else
    throw "unsupported type for mod: " + type_id.as_string();

  convert_expr(op[0], true);
  out() << " ";
  convert_expr(op[1], true);
  out() << ")";
}

// Computes the sum or difference with one extra bit and inspects the top of the result, so the
// check itself cannot wrap.
void smt_convt::convert_overflow(const exprt &expr, bool bool_as_bv)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() == 2);

  if(expr.id() == "overflow-*")
    throw "not yet implemented: overflow-*";

  const char *bvop = expr.id() == "overflow-+" ? "bvadd" : "bvsub";
  const irep_idt &op_type = op[0].type().id();
  const unsigned w = bv_width(op[0].type());

  if(op_type == "signedbv")
  {
    from_bool_begin(expr.type(), bool_as_bv);
    // The result fits in w bits exactly when bits w and w-1 agree. For 8-bit 100 + 100 = 200, bit
    // 8 is 0 and bit 7 is 1, so overflow is reported. The let avoids printing the operands twice.
    out() << "(let (?sum (" << bvop << " (sign_extend[1] ";
    convert_expr(op[0], true);
    out() << ") (sign_extend[1] ";
    convert_expr(op[1], true);
    out() << "))) (not (= (extract[" << w << ":" << w << "] ?sum) (extract[" << w - 1 << ":"
          << w - 1 << "] ?sum))))";
    from_bool_end(expr.type(), bool_as_bv);
  }
  else if(op_type == "unsignedbv")
  {
    from_bv_begin(expr.type(), bool_as_bv);
    // Bit w is the carry of an addition or the borrow of a subtraction: 200 + 100 = 300 sets bit
    // 8, and so does 5 - 6. The outcome is a one-bit term, hence the from_bv pair instead of
    // from_bool.
    out() << "(extract[" << w << ":" << w << "] (" << bvop << " (zero_extend[1] ";
    convert_expr(op[0], true);
    out() << ") (zero_extend[1] ";
    convert_expr(op[1], true);
    out() << ")))";
    from_bv_end(expr.type(), bool_as_bv);
  }
  else
    throw "overflow check on unknown type: " + op_type.as_string();
}

void smt_convt::convert_float_test(const exprt &expr, bool bool_as_bv)
{
  const irep_idt &id = expr.id();
  const exprt::operandst &op = expr.operands();

  if(id == "isnan")
    assert(op.size() == 1);
  else if(op.size() != 1)
    throw id.as_string() + " expects one operand";

  if(op[0].type().id() != "fixedbv")
    throw id.as_string() + " with unsupported operand type";

  // fixed-point values are never NaN or infinite
  from_bool_begin(expr.type(), bool_as_bv);
  out() << (id == "isnan" || id == "isinf" ? "false" : "true");
  from_bool_end(expr.type(), bool_as_bv);
}

void smt_convt::convert_abs(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  assert(op.size() == 1);
  const typet &type = expr.type();

  const unsigned w = width_of(type, "conversion failed");

  if(type.id() == "signedbv" || type.id() == "fixedbv")
  {
    // Fixed-point values are two's complement too, so the integer test and negation serve both
    // types. The operand is printed three times, so nested abs expressions grow quickly. The most
    // negative value has no positive counterpart and maps to itself.
    out() << "(ite (bvslt ";
    convert_expr(op[0], true);
    out() << " bv0[" << w << "]) (bvneg ";
    convert_expr(op[0], true);
    out() << ") ";
    convert_expr(op[0], true);
    out() << ")";
  }
  else if(type.id() == "floatbv")
  {
    out() << "(bvand ";
    convert_expr(op[0], true);
    // The mask has ones everywhere except the top bit, which is the sign of a float. For w = 8 it
    // would be 127; exponent and fraction are left untouched.
    out() << " " << bv_constant(power(2, w - 1) - 1, w) << ")";
  }
  else
    throw "abs with unsupported operand type";
}
