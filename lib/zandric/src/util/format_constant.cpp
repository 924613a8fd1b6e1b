/*******************************************************************\
 The text of a constant expression as shown in messages and traces.
\*******************************************************************/
#include "format_constant.h"

#include "arith_tools.h"
#include "fixedbv.h"
#include "ieee_float.h"

// A constant read from a file may carry a malformed format; it is
// reported like any other constant that cannot be printed.
static bool is_float_format(const typet &type)
{
  const std::string &f = type.get_string("f");
  if(f.empty())
    return false;
  unsigned fraction_bits = get_unsigned_child(type, "f");
  unsigned width = get_unsigned_child(type, "width");
  return fraction_bits != 0 && fraction_bits < width;
}

std::string format_constantt::operator()(const exprt &expr)
{
  if(expr.is_constant())
  {
    const irep_idt &type_id = expr.type().id();

    if(type_id == "natural" || type_id == "integer" || type_id == "unsignedbv" ||
       type_id == "signedbv")
    {
      mp_integer i;
      if(to_integer(expr, i))
        return "(number conversion failed)";
      return integer2string(i, 10);
    }
    else if(type_id == "fixedbv")
    {
      return fixedbvt(expr).format(*this);
    }
    else if(type_id == "floatbv" && is_float_format(expr.type()))
    {
      ieee_floatt f;
      f.from_expr(expr);
      return f.format(*this);
    }
  }
  else if(expr.id() == "string-constant")
    return expr.get_string("value");

  return "(format-constant failed: " + expr.id_string() + ")";
}
