/*******************************************************************\
 Sizes of C types in bytes.
\*******************************************************************/
#include "c_sizeof.h"

#include <vector>

#include <util/arith_tools.h>
#include <util/config.h>
#include <util/std_types.h>

#include "c_typecast.h"
#include "c_types.h"

static exprt nil_expr()
{
  exprt result;
  result.make_nil();
  return result;
}

static unsigned width_of(const typet &type)
{
  // a width that is not a number reads as 0
  return unsigned(string2integer(type.get_string("width"), 10).to_long());
}

exprt c_sizeoft::array_size(const array_typet &type, const exprt &element_size)
{
  if(element_size.is_nil())
    return element_size;

  const exprt &size = type.size();
  mp_integer element_value, size_value;
  if(!to_integer(element_size, element_value) && !to_integer(size, size_value))
    return from_integer(element_value * size_value, size_type());

  // a length known only at run time
  exprt result("*", size_type());
  result.copy_to_operands(size, element_size);
  c_implicit_typecast(result.op0(), size_type(), ns);
  c_implicit_typecast(result.op1(), size_type(), ns);
  return result;
}

exprt c_sizeoft::sizeof_rec(const typet &type)
{
  const irep_idt &id = type.id();

  if(id == "signedbv" || id == "unsignedbv" || id == "floatbv" || id == "fixedbv")
    return from_integer(width_of(type) / 8, size_type());

  if(id == "c_enum" || id == "incomplete_c_enum")
    return from_integer(config.ansi_c.int_width / 8, size_type());

  if(id == "pointer")
  {
    if(type.get_bool("#reference"))
      return sizeof_rec(type.subtype());
    if(config.ansi_c.pointer_width % 8 != 0)
      return nil_expr();
    return from_integer(config.ansi_c.pointer_width / 8, size_type());
  }

  if(id == "bool")
    return from_integer(1, size_type());

  if(id == "array")
  {
    // arrays of arrays nest as deep as their declarators: the chain is
    // walked with a list of its own, from the innermost element out
    std::vector<const array_typet *> chain;
    const typet *element = &type;
    for(; element->id() == "array"; element = &element->subtype())
      chain.push_back(&to_array_type(*element));

    exprt size = sizeof_rec(*element);
    for(auto it = chain.rbegin(); it != chain.rend() && size.is_not_nil(); ++it)
      size = array_size(**it, size);
    return size;
  }

  if(id == "struct" || id == "union")
  {
    mp_integer total = 0;
    for(const auto &component : to_struct_union_type(type).components())
    {
      if(component.type().id() == "code")
        continue;

      exprt size = sizeof_rec(component.type());
      mp_integer value;
      if(size.is_nil() || to_integer(size, value))
        return nil_expr();

      if(id == "struct")
        total += value;
      else if(value > total)
        total = value;
    }
    return from_integer(total, size_type());
  }

  if(id == "symbol")
    return sizeof_rec(ns.follow(type));

  return nil_expr();
}
