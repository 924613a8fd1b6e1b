/*******************************************************************\
 The C type checker: implicit conversions, with refused and suspicious
 conversions reported as messages.
\*******************************************************************/
#include "c_typecheck_base.h"

#include "c_typecast.h"

void c_typecheck_baset::implicit_typecast(exprt &expr, const typet &type)
{
  // Both types are copied before the conversion, which may rewrite expr: the messages need the
  // type it had before, and the type parameter may refer to a part of expr itself.
  const typet old_type = expr.type();
  const typet dest_type = type;

  c_typecastt c_typecast(*this);
  c_typecast.implicit_typecast(expr, dest_type);

  const std::string conversion =
    "conversion from `" + to_string(old_type) + "' to `" + to_string(dest_type) + "': ";

  for(const std::string &text : c_typecast.errors)
  {
    err_location(expr);
    str << conversion << text;
    error();
  }

  // Thrown only after the loop, so every error is printed first; the plain 0 carries no text.
  // Warnings of a failed conversion are not printed.
  if(!c_typecast.errors.empty())
    throw 0; // reported already

  for(const std::string &text : c_typecast.warnings)
  {
    err_location(expr);
    str << "warning: " << conversion << text;
    warning();
  }
}

void c_typecheck_baset::implicit_typecast_arithmetic(exprt &expr)
{
  c_typecastt c_typecast(*this);
  c_typecast.implicit_typecast_arithmetic(expr);
}

void c_typecheck_baset::implicit_typecast_arithmetic(exprt &expr1, exprt &expr2)
{
  c_typecastt c_typecast(*this);
  c_typecast.implicit_typecast_arithmetic(expr1, expr2);
}

// Going through implicit_typecast gives a refused conversion to bool the same messages and the
// same throw.
void c_typecheck_baset::implicit_typecast_bool(exprt &expr)
{
  implicit_typecast(expr, typet("bool"));
}
