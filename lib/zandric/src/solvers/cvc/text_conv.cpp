/*******************************************************************\
 The converter that writes its formula as text: identifiers,
 declarations, types and addresses.
\*******************************************************************/
#include "text_conv.h"

#include <cassert>
#include <cstdlib>
#include <ostream>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/find_symbols.h>
#include <util/i2string.h>
#include <util/mp_arith.h>
#include <util/pointer_offset_size.h>

#include <solvers/flattening/boolbv_width.h>

text_convt::text_convt(text_propt &_text_prop, const text_conv_dialectt &_dialect):
    prop_convt(_text_prop), text_prop(_text_prop), out(_text_prop.out_stream), dialect(_dialect)
{
}

void text_convt::line_end()
{
  out << '\n' << std::flush;
}

typet text_convt::gen_array_index_type()
{
  return signedbv_typet(32);
}

std::string text_convt::array_index(unsigned i)
{
  return "0bin" + integer2binary(i, config.ansi_c.int_width);
}

std::string text_convt::bin_zero(unsigned bits)
{
  assert(bits != 0);
  return "0bin" + std::string(bits, '0');
}

std::string text_convt::pointer_type_text()
{
  assert(config.ansi_c.pointer_width != 0);
  return "[# object: INT, offset: BITVECTOR(" + i2string(config.ansi_c.pointer_width) + ") #]";
}

void text_convt::convert_identifier(const std::string &identifier)
{
  for(std::size_t i = 0; i < identifier.size(); i++)
  {
    const char ch = identifier[i];
    if((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
       ch == '$' || ch == '?')
      out << ch;
    else if(ch == ':' && i + 1 < identifier.size() && identifier[i + 1] == ':')
    {
      out << "__";
      i++;
    }
    else
      out << '_' << static_cast<int>(static_cast<signed char>(ch)) << '_';
  }
}

void text_convt::find_symbols(const typet &type)
{
  if(type.id() == "array")
    find_symbols(static_cast<const exprt &>(type.find("size")));
}

void text_convt::find_symbols(const exprt &expr)
{
  find_symbols(expr.type());

  for(const exprt &op : expr.operands())
    find_symbols(op);

  if(expr.type().id() == "code")
    return;

  std::string name;
  if(expr.id() == "symbol")
    name = expr.get_string("identifier");
  else if(expr.id() == "nondet_symbol")
    name = "nondet$" + expr.get_string("identifier");
  else if(dialect.prob_symbols && expr.id() == "prob_symbol")
    name = "prob$" + expr.get_string("identifier");
  else
    return;

  identifiert &entry = identifier_map[name];
  if(entry.type.is_not_nil())
    return;

  entry.type = expr.type();
  convert_identifier(name);
  out << ": ";
  convert_type(expr.type());
  out << ";";
  line_end();
}

void text_convt::convert_type(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "array")
  {
    out << "ARRAY " << array_index_type() << " OF ";
    if(type.subtype().id() == "bool")
      out << "BITVECTOR(1)";
    else
      convert_type(type.subtype());
  }
  else if(id == "bool")
    out << dialect.boolean;
  else if(id == "struct" || id == "union")
  {
    out << "[#";
    bool first = true;
    for(const irept &c : type.find("components").get_sub())
    {
      if(!first)
        out << ",";
      first = false;
      out << " " << c.get_string("name") << ": ";
      convert_type(static_cast<const typet &>(c.find("type")));
    }
    out << " #]";
  }
  else if(id == "pointer" || id == "reference")
    out << pointer_type_text();
  else if(id == "integer")
    out << dialect.integer;
  else
  {
    unsigned width;
    if(boolbv_get_width(type, width))
      throw "unsupported type: " + id.as_string();
    if(width == 0)
      throw "zero-width vector type: " + id.as_string();
    const char *prefix = id == "signedbv" ? dialect.signed_bv
      : id == "unsignedbv"                ? dialect.unsigned_bv
                                          : dialect.other_bv;
    out << prefix << width << dialect.bv_close;
  }
}

void text_convt::convert_array_index(const exprt &expr)
{
  const typet index_type = gen_array_index_type();
  if(expr.type() == index_type)
    convert_expr(expr);
  else
  {
    exprt cast("typecast", index_type);
    cast.copy_to_operands(expr);
    convert_expr(cast);
  }
}

void text_convt::convert_as_bv(const exprt &expr)
{
  if(expr.type().id() != "bool")
  {
    convert_expr(expr);
    return;
  }

  if(dialect.short_bool_bits && expr.is_true())
    out << "0bin1";
  else if(dialect.short_bool_bits && expr.is_false())
    out << "0bin0";
  else
  {
    out << "IF ";
    convert_expr(expr);
    out << " THEN 0bin1 ELSE 0bin0 ENDIF";
  }
}

namespace
{

// the byte size of an object of the type in the packed layout; types
// that have a bit width but no byte size of their own (bool, enums)
// take whole bytes of that width, and void counts as one byte, as in
// GCC's arithmetic on void pointers
mp_integer object_size(const typet &type)
{
  mp_integer size = pointer_offset_size(type);
  if(size != 0)
    return size;

  unsigned width;
  if(!boolbv_get_width(type, width) && width != 0)
    return (width + 7) / 8;
  if(type.id() == "empty")
    return 1;

  throw "size of type unknown: " + type.id_string();
}

}

exprt text_convt::byte_distance(const exprt &count, const typet &element) const
{
  const unsignedbv_typet offset_type(config.ansi_c.pointer_width);

  exprt distance = count;
  if(distance.type() != offset_type)
  {
    distance = exprt("typecast", offset_type);
    distance.copy_to_operands(count);
  }

  const mp_integer size = object_size(element);
  if(size == 1)
    return distance;

  exprt product("*", offset_type);
  product.copy_to_operands(distance, from_integer(size, offset_type));
  return product;
}

void text_convt::open_pointer_let()
{
  out << "(LET P: " << pointer_type_text() << " = ";
}

void text_convt::close_pointer_let(const exprt &distance)
{
  out << " IN P WITH .offset:=BVPLUS(" << config.ansi_c.pointer_width << ", P.offset, ";
  convert_expr(distance);
  out << "))";
}

void text_convt::convert_address_of_rec(const exprt &expr)
{
  const irep_idt &id = expr.id();

  if(id == "symbol" || id == "constant" || id == "string-constant")
  {
    out << "(# object:=" << pointer_logic.add_object(expr)
        << ", offset:=" << bin_zero(config.ansi_c.pointer_width) << " #)";
  }
  else if(id == "index")
  {
    if(expr.operands().size() != 2)
      throw "index takes two operands";

    const exprt &array = expr.op0();
    const exprt &index = expr.op1();
    const irep_idt &array_type = array.type().id();
    if(array_type != "pointer" && array_type != "array")
      throw "don't know how to take address of an element of: " + array_type.as_string();

    // the address of the element: the pointer moved by index elements
    const bool moved = !(index.is_constant() && index.is_zero());
    if(moved)
      open_pointer_let();
    if(array_type == "pointer")
      convert_expr(array);
    else
      convert_address_of_rec(array);
    if(moved)
      close_pointer_let(byte_distance(index, array.type().subtype()));
  }
  else if(id == "member")
  {
    if(expr.operands().size() != 1)
      throw "member takes one operand";

    const exprt &object = expr.op0();
    const typet &type = object.type();
    const irep_idt &component_name = expr.get("component_name");

    // the members of a union all begin where it begins
    mp_integer offset = 0;
    bool found = false;
    for(const irept &c : type.find("components").get_sub())
    {
      if(c.get("name") == component_name)
      {
        found = true;
        break;
      }
      if(type.id() != "union")
        offset += object_size(static_cast<const typet &>(c.find("type")));
    }
    if(!found)
      throw "member not found: " + component_name.as_string();

    open_pointer_let();
    convert_address_of_rec(object);
    close_pointer_let(from_integer(offset, unsignedbv_typet(config.ansi_c.pointer_width)));
  }
  else
    throw "don't know how to take address of: " + id.as_string();
}
