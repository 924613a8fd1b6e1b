#include "ansi_c_language.h"

#include <util/message.h>

#include "expr2c.h"

languaget *new_ansi_c_language()
{
  return new ansi_c_languaget;
}

static bool not_available(message_handlert &message_handler, const char *what)
{
  messaget message(message_handler);
  message.print(1, std::string("C front end: ")+what+" is not available");
  return true;
}

bool ansi_c_languaget::parse(std::istream &, const std::string &, message_handlert &message_handler)
{
  return not_available(message_handler, "reading C files");
}

bool ansi_c_languaget::typecheck(contextt &, const std::string &, message_handlert &message_handler)
{
  return not_available(message_handler, "type checking");
}

bool ansi_c_languaget::to_expr(const std::string &, const std::string &, exprt &,
                               message_handlert &message_handler, const namespacet &)
{
  return not_available(message_handler, "reading C expressions");
}

void ansi_c_languaget::show_parse(std::ostream &)
{
}

bool ansi_c_languaget::from_expr(const exprt &expr, std::string &code, const namespacet &ns)
{
  code=expr2c(expr, ns);
  return false;
}

bool ansi_c_languaget::from_type(const typet &type, std::string &code, const namespacet &ns)
{
  code=type2c(type, ns);
  return false;
}
