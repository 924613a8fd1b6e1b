/*******************************************************************\
 SMT-LIB 1.2 benchmarks of expressions: the values of a model read
 back into the symbols that were declared.
\*******************************************************************/
#include "smt_conv.h"

#include <util/config.h>
#include <util/std_expr.h>

#include <solvers/flattening/boolbv_width.h>

exprt smt_convt::get(const exprt &expr) const
{
  if(expr.id() == "symbol")
  {
    const auto it = identifier_map.find(expr.get("identifier"));
    if(it != identifier_map.end())
      return it->second.value;
  }

  return static_cast<const exprt &>(get_nil_irep());
}

void smt_convt::set_value(identifiert &identifier, const std::string &value) const
{
  identifier.value.make_nil();

  // a value text is binary; anything else is no value
  if(value.find_first_not_of("01") != std::string::npos)
    return;

  const typet &type = identifier.type;
  const irep_idt &type_id = type.id();

  if(type_id == "signedbv" || type_id == "unsignedbv" || type_id == "bv" || type_id == "fixedbv")
  {
    // a text of another length is no value of the type
    if(value.size() == bv_width(type))
      identifier.value = constant_exprt(value, type);
  }
  else if(type_id == "bool")
  {
    if(value == "1")
      identifier.value.make_true();
    else if(value == "0")
      identifier.value.make_false();
  }
  else if(type_id == "pointer")
  {
    const std::size_t pw = config.ansi_c.pointer_width;
    if(value.size() == 8 + pw)
    {
      const pointer_logict::pointert pointer(
        static_cast<unsigned>(integer2long(binary2integer(value.substr(0, 8), false))),
        binary2integer(value.substr(8), true));
      identifier.value = pointer_logic.pointer_expr(pointer, type);
    }
  }
  else if(type_id == "struct" || type_id == "union")
    identifier.value = binary2struct(to_struct_union_type(type), value);
}

exprt smt_convt::binary2struct(const struct_union_typet &type, const std::string &binary) const
{
  unsigned width;
  if(boolbv_get_width(type, width))
    throw "failed to get struct width";

  exprt result(type.id(), type);

  // the slices below would run past the start of a shorter text
  if(binary.size() != width)
  {
    result.make_nil();
    return result;
  }

  const bool is_union = type.id() == "union";
  std::size_t p = binary.size();

  for(const auto &component : type.components())
  {
    const typet &component_type = component.type();
    unsigned c;
    if(boolbv_get_width(component_type, c))
      throw "failed to get component width";

    // struct components follow one another from the least significant
    // end; every union member lies at the least significant end
    std::string text;
    if(is_union)
      text = binary.substr(binary.size() - c);
    else
    {
      p -= c;
      text = binary.substr(p, c);
    }

    if(component_type.id() == "struct" || component_type.id() == "union")
    {
      exprt value = binary2struct(to_struct_union_type(component_type), text);
      result.move_to_operands(value);
    }
    else
      result.copy_to_operands(constant_exprt(text, component_type));
  }

  return result;
}
