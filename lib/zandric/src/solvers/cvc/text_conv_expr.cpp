/*******************************************************************\
 The converter that writes its formula as text: terms of expressions,
 facts, and the literals of atoms.
\*******************************************************************/
#include "text_conv.h"

#include <cstdlib>
#include <iostream>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/expr_util.h>
#include <util/find_symbols.h>
#include <util/string2array.h>

namespace
{

unsigned width_of(const typet &type)
{
  return static_cast<unsigned>(std::strtoul(type.get_string("width").c_str(), nullptr, 10));
}

bool is_bv(const irep_idt &type_id)
{
  return type_id == "unsignedbv" || type_id == "signedbv";
}

// the hexadecimal digits of a binary digit string whose length is a
// multiple of four
std::string binary_to_hex(const std::string &binary)
{
  static const char digits[] = "0123456789ABCDEF";
  std::string result;
  for(std::size_t i = 0; i + 4 <= binary.size(); i += 4)
  {
    unsigned nibble = 0;
    for(std::size_t k = 0; k < 4; k++)
      nibble = nibble * 2 + (binary[i + k] == '1' ? 1 : 0);
    result += digits[nibble];
  }
  return result;
}

void require_operands(const exprt &expr, std::size_t n)
{
  if(expr.operands().size() != n)
    throw expr.id_string() + " takes " + std::to_string(n) + " operand" + (n == 1 ? "" : "s");
}

void require_some_operands(const exprt &expr)
{
  if(expr.operands().empty())
    throw expr.id_string() + " takes at least one operand";
}

}

void text_convt::convert_expr(const exprt &expr)
{
  const irep_idt &id = expr.id();
  const exprt::operandst &op = expr.operands();
  const irep_idt &type_id = expr.type().id();

  if(id == "symbol")
    convert_identifier(expr.get_string("identifier"));
  else if(id == "nondet_symbol")
    convert_identifier("nondet$" + expr.get_string("identifier"));
  else if(dialect.prob_symbols && id == "prob_symbol")
    convert_identifier("prob$" + expr.get_string("identifier"));
  else if(id == "typecast")
  {
    require_operands(expr, 1);
    convert_typecast(expr);
  }
  else if(id == "struct")
  {
    const irept::subt &components = expr.type().find("components").get_sub();
    if(components.size() != op.size())
      throw "struct expression does not match its type";
    out << "(# ";
    for(std::size_t k = 0; k < op.size(); k++)
    {
      if(k != 0)
        out << ", ";
      out << components[k].get_string("name") << ":=";
      convert_expr(op[k]);
    }
    out << " #)";
  }
  else if(id == "constant")
    convert_constant(expr);
  else if(id == "concatenation" || id == "bitand" || id == "bitor")
  {
    const char *separator = id == "concatenation" ? " @ " : id == "bitand" ? " & " : " | ";
    out << "(";
    for(std::size_t k = 0; k < op.size(); k++)
    {
      if(k != 0)
        out << separator;
      convert_as_bv(op[k]);
    }
    out << ")";
  }
  else if(id == "bitxor")
  {
    require_some_operands(expr);
    if(op.size() == 1)
      convert_expr(op[0]);
    else if(op.size() == 2)
    {
      out << "BVXOR(";
      convert_expr(op[0]);
      out << ", ";
      convert_expr(op[1]);
      out << ")";
    }
    else
    {
      exprt front = expr;
      front.operands().pop_back();
      out << "BVXOR(";
      convert_expr(front);
      out << ", ";
      convert_expr(op.back());
      out << ")";
    }
  }
  else if(id == "bitnand")
  {
    require_operands(expr, 2);
    out << "BVNAND(";
    convert_expr(op[0]);
    out << ", ";
    convert_expr(op[1]);
    out << ")";
  }
  else if(id == "bitnot")
  {
    require_operands(expr, 1);
    out << "~(";
    convert_expr(op[0]);
    out << ")";
  }
  else if(id == "unary-")
  {
    require_operands(expr, 1);
    if(!is_bv(type_id))
      throw "unsupported type for unary-: " + type_id.as_string();
    out << "BVUMINUS(";
    convert_expr(op[0]);
    out << ")";
  }
  else if(id == "if")
  {
    require_operands(expr, 3);
    out << "IF ";
    convert_expr(op[0]);
    out << " THEN ";
    convert_expr(op[1]);
    out << " ELSE ";
    convert_expr(op[2]);
    out << " ENDIF";
  }
  else if(id == "and" || id == "or" || id == "xor")
  {
    require_some_operands(expr);
    if(type_id != "bool")
      throw id.as_string() + " takes Boolean operands";
    const char *separator = id == "and" ? " AND " : id == "or" ? " OR " : " XOR ";
    if(op.size() == 1)
      convert_expr(op[0]);
    else
      for(std::size_t k = 0; k < op.size(); k++)
      {
        if(k != 0)
          out << separator;
        out << "(";
        convert_expr(op[k]);
        out << ")";
      }
  }
  else if(id == "not")
  {
    require_operands(expr, 1);
    out << "NOT (";
    convert_expr(op[0]);
    out << ")";
  }
  else if(id == "=" || id == "notequal")
  {
    require_operands(expr, 2);
    if(op[0].type().id() == "bool")
    {
      if(id == "notequal")
        out << "NOT (";
      out << "(";
      convert_expr(op[0]);
      out << ") <=> (";
      convert_expr(op[1]);
      out << ")";
      if(id == "notequal")
        out << ")";
    }
    else
    {
      out << "(";
      convert_expr(op[0]);
      out << ")" << (id == "=" ? "=" : "/=") << "(";
      convert_expr(op[1]);
      out << ")";
    }
  }
  else if(id == "<=" || id == "<" || id == ">=" || id == ">")
  {
    require_operands(expr, 2);
    const irep_idt &op_type = op[0].type().id();
    const char *name = id == "<=" ? "LE" : id == "<" ? "LT" : id == ">=" ? "GE" : "GT";
    if(op_type == "unsignedbv")
      out << "BV" << name;
    else if(op_type == "signedbv")
      out << "SBV" << name;
    else
      throw "unsupported type for " + id.as_string() + ": " + op_type.as_string();
    out << "(";
    convert_expr(op[0]);
    out << ", ";
    convert_expr(op[1]);
    out << ")";
  }
  else if(id == "+")
  {
    require_some_operands(expr);
    if(op.size() == 1)
      convert_expr(op[0]);
    else if(is_bv(type_id))
    {
      out << "BVPLUS(" << expr.type().get_string("width");
      for(const exprt &o : op)
      {
        out << ", ";
        convert_expr(o);
      }
      out << ")";
    }
    else if(type_id == "pointer")
      convert_pointer_arithmetic(expr);
    else
      throw "unsupported type for +: " + type_id.as_string();
  }
  else if(id == "-" || id == "*")
  {
    if(op.size() != 1 && op.size() != 2)
      throw id.as_string() + " takes one or two operands";
    if(op.size() == 1)
      convert_expr(op[0]);
    else
    {
      if(!is_bv(type_id))
        throw "unsupported type for " + id.as_string() + ": " + type_id.as_string();
      out << (id == "-" ? "BVSUB(" : "BVMULT(") << expr.type().get_string("width") << ", ";
      convert_expr(op[0]);
      out << ", ";
      convert_expr(op[1]);
      out << ")";
    }
  }
  else if(id == "/" || id == "mod")
  {
    require_operands(expr, 2);
    const char *name = id == "/" ? "DIV" : "MOD";
    if(type_id == "unsignedbv")
      out << "BV" << name;
    else if(type_id == "signedbv")
      out << "SBV" << name;
    else
      throw "unsupported type for " + id.as_string() + ": " + type_id.as_string();
    out << "(" << expr.type().get_string("width") << ", ";
    convert_expr(op[0]);
    out << ", ";
    convert_expr(op[1]);
    out << ")";
  }
  else if(id == "address_of" || id == "implicit_address_of" || id == "reference_to")
  {
    require_operands(expr, 1);
    if(type_id != "pointer")
      throw id.as_string() + " takes a pointer type";
    convert_address_of_rec(op[0]);
  }
  else if(id == "array_of")
  {
    require_operands(expr, 1);
    if(type_id != "array")
      throw "array_of takes an array type";
    out << "(ARRAY (i: " << array_index_type() << "): ";
    convert_array_value(op[0]);
    out << ")";
  }
  else if(id == "index")
  {
    require_operands(expr, 2);
    out << "(";
    convert_expr(op[0]);
    out << ")[";
    convert_array_index(op[1]);
    out << "]";
  }
  else if(id == "ashr" || id == "lshr" || id == "shl")
  {
    require_operands(expr, 2);
    if(!is_bv(type_id))
      throw "unsupported type for " + id.as_string() + ": " + type_id.as_string();
    out << (id == "ashr"     ? "BVASHR"
              : id == "lshr" ? "BVLSHR"
                             : "BVSHL")
        << "(" << expr.type().get_string("width") << ", ";
    convert_expr(op[0]);
    out << ", ";
    convert_expr(op[1]);
    out << ")";
  }
  else if(id == "with")
    convert_with(expr);
  else if(id == "member")
  {
    require_operands(expr, 1);
    convert_expr(op[0]);
    out << "." << expr.get_string("component_name");
  }
  else if(id == "pointer_offset")
  {
    require_operands(expr, 1);
    out << "(";
    convert_expr(op[0]);
    out << ").offset";
  }
  else if(id == "same-object")
  {
    require_operands(expr, 2);
    out << "(";
    convert_expr(op[0]);
    out << ").object=(";
    convert_expr(op[1]);
    out << ").object";
  }
  else if(id == "string-constant")
  {
    exprt array;
    string2array(expr, array);
    convert_expr(array);
  }
  else if(id == "extractbit")
  {
    require_operands(expr, 2);
    const irep_idt &op_type = op[0].type().id();
    if(!is_bv(op_type))
      throw "unsupported type for " + id.as_string() + ": " + op_type.as_string();
    if(!dialect.extractbit_index)
      out << "(";
    convert_expr(op[0]);
    mp_integer bit;
    if(to_integer(op[1], bit))
      throw "extractbit takes constant as second parameter";
    if(dialect.extractbit_index)
      out << "[" << bit << "]";
    else
      out << "[" << bit << ":" << bit << "]=0bin1)";
  }
  else if(id == "replication")
  {
    require_operands(expr, 2);
    mp_integer count;
    if(to_integer(op[0], count))
      throw "replication takes constant as first parameter";
    out << "(LET v: BITVECTOR(1) = ";
    convert_expr(op[1]);
    out << " IN ";
    for(mp_integer k = 0; k < count; k += 1)
    {
      if(k != 0)
        out << "@";
      out << "v";
    }
    out << ")";
  }
  else
    throw std::string(dialect.expr_operation) + ": " + id.as_string() + " is unsupported";
}

void text_convt::convert_constant(const exprt &expr)
{
  const irep_idt &type_id = expr.type().id();
  const std::string &value = expr.get_string("value");

  if(type_id == "unsignedbv" || type_id == "signedbv" || type_id == "bv")
  {
    const std::size_t digits = value.size();
    if(dialect.hex_constants && (digits == 8 || digits == 16 || digits == 32 || digits == 64))
      out << "0hex" << binary_to_hex(value);
    else
      out << "0bin" << value;
  }
  else if(type_id == "pointer")
  {
    if(value != "NULL")
      throw "unknown pointer constant: " + value;
    out << "(# object:=" << pointer_logic.null_object
        << ", offset:=" << bin_zero(config.ansi_c.pointer_width) << " #)";
  }
  else if(type_id == "bool")
  {
    if(expr.is_true())
      out << "TRUE";
    else if(expr.is_false())
      out << "FALSE";
    else
      throw "unknown boolean constant";
  }
  else if(type_id == "array")
  {
    const exprt::operandst &op = expr.operands();
    if(op.empty())
      throw "array constant without elements";
    out << "ARRAY (i: " << array_index_type() << "):";
    for(std::size_t k = 0; k < op.size(); k++)
    {
      out << (k == 0 ? "\n  IF " : "\n  ELSIF ") << "i=" << array_index(static_cast<unsigned>(k))
          << " THEN ";
      convert_array_value(op[k]);
    }
    // indexes beyond the last element read the first
    out << "\n  ELSE ";
    convert_array_value(op[0]);
    out << "\n  ENDIF";
  }
  else if(type_id == "integer" || type_id == "natural" || type_id == "range")
    out << value;
  else
  {
    std::cerr << expr.pretty() << '\n';
    throw "unknown constant: " + type_id.as_string();
  }
}

void text_convt::convert_typecast(const exprt &expr)
{
  const exprt &x = expr.op0();
  const irep_idt &from = x.type().id();
  const irep_idt &to = expr.type().id();

  if(to == "bool")
  {
    if(!is_bv(from) && from != "pointer")
      throw "TODO typecast1 " + from.as_string() + " -> bool";
    convert_expr(x);
    out << "/=";
    convert_expr(gen_zero(x.type()));
  }
  else if(is_bv(to))
  {
    const unsigned to_width = width_of(expr.type());
    if(is_bv(from))
    {
      const unsigned from_width = width_of(x.type());
      if(from_width == to_width)
        convert_expr(x);
      else if(from_width > to_width)
      {
        out << "(";
        convert_expr(x);
        out << ")[" << (to_width - 1) << ":0]";
      }
      else if(from == "signedbv")
      {
        out << "SX(";
        convert_expr(x);
        out << ", " << to_width << ")";
      }
      else
      {
        out << "(0bin" << std::string(to_width - from_width, '0') << " @ (";
        convert_expr(x);
        out << "))";
      }
    }
    else if(from == "bool")
    {
      if(to_width >= 2)
        out << "(0bin" << std::string(to_width - 1, '0') << " @ ";
      out << "IF ";
      convert_expr(x);
      out << " THEN 0bin1 ELSE 0bin0 ENDIF";
      if(to_width >= 2)
        out << ")";
    }
    else
      throw "TODO typecast2 " + from.as_string() + " -> " + to.as_string();
  }
  else if(to == "pointer")
  {
    if(from != "pointer")
      throw "TODO typecast3 " + from.as_string() + " -> pointer";
    convert_expr(x);
  }
  else
    throw "TODO typecast4 ? -> " + to.as_string();
}

void text_convt::convert_pointer_arithmetic(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  if(op.size() != 2)
    throw "pointer arithmetic with more than two operands";

  std::size_t p;
  if(op[0].type().id() == "pointer")
    p = 0;
  else if(op[1].type().id() == "pointer")
    p = 1;
  else
    throw "unexpected mixture in pointer arithmetic";

  // the distance counts objects of the type pointed to; the offset bytes
  open_pointer_let();
  convert_expr(op[p]);
  close_pointer_let(byte_distance(op[1 - p], op[p].type().subtype()));
}

void text_convt::convert_with(const exprt &expr)
{
  const exprt::operandst &op = expr.operands();
  if(op.size() % 2 != 1)
    throw "with takes an odd number of operands";

  const irep_idt &type_id = expr.type().id();

  out << "(";
  convert_expr(op[0]);
  out << ")";

  for(std::size_t i = 1; i + 1 < op.size(); i += 2)
  {
    if(type_id == "struct" || type_id == "union")
      out << " WITH ." << op[i].get_string("component_name") << ":=(";
    else if(type_id == "array")
    {
      out << " WITH [";
      convert_array_index(op[i]);
      out << "]:=(";
    }
    else
      throw "with expects struct or array type, but got " + type_id.as_string();
    convert_array_value(op[i + 1]);
    out << ")";
  }
}

void text_convt::set_to(const exprt &expr, bool value)
{
  if(value && expr.id() == "and")
  {
    for(const exprt &op : expr.operands())
      set_to(op, true);
    return;
  }

  if(value && expr.is_true())
    return;

  out << dialect.comment << "set_to " << (value ? "true" : "false");
  line_end();

  if(value && expr.id() == "=" && expr.operands().size() == 2)
  {
    const exprt &lhs = expr.op0();
    const exprt &rhs = expr.op1();

    if(lhs.id() == "symbol")
    {
      const irep_idt &identifier = lhs.get("identifier");
      find_symbols_sett rhs_symbols;
      ::find_symbols(rhs, rhs_symbols);

      identifiert &entry = identifier_map[identifier];
      if(entry.type.is_nil() && rhs_symbols.count(identifier) == 0)
      {
        // a definition instead of a declaration and an assertion
        entry.type = lhs.type();
        find_symbols(rhs);
        convert_identifier(identifier.as_string());
        out << ": ";
        convert_type(lhs.type());
        out << " = ";
        convert_expr(rhs);
        out << ";";
        line_end();
        line_end();
        return;
      }
    }
  }

  find_symbols(expr);
  out << dialect.assertion;
  if(value)
    convert_expr(expr);
  else
  {
    out << dialect.negation;
    convert_expr(expr);
    out << ")";
  }
  out << ";";
  line_end();
  line_end();
}

void text_convt::tie(literalt l, const exprt &expr)
{
  out << "ASSERT " << text_propt::literal_text(l) << " <=> (";
  convert_expr(expr);
  out << ");";
  line_end();
  line_end();
}

literalt text_convt::convert_rest(const exprt &expr)
{
  literalt l = text_prop.new_variable();
  find_symbols(expr);
  tie(l, expr);
  return l;
}

literalt text_convt::convert_bool(const exprt &expr)
{
  const irep_idt &id = expr.id();
  const bool writable =
    id == "symbol" || id == "nondet_symbol" || (dialect.prob_symbols && id == "prob_symbol");
  if(!writable || expr.type().id() != "bool")
    return prop_convt::convert_bool(expr);

  const std::size_t known = symbol_literals.size();
  literalt l = prop_convt::convert_bool(expr);
  if(symbol_literals.size() != known)
  {
    find_symbols(expr);
    tie(l, expr);
  }
  return l;
}
