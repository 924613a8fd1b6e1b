#include "ansi_c_language.h"

#include <sstream>

#include <util/message.h>

#include "ansi_c_convert.h"
#include "ansi_c_parser.h"
#include "ansi_c_typecheck.h"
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

// Sets the global parser up for one parse of the text in 'in'.
static void start_parse(
  std::istream &in,
  const irep_idt &filename,
  message_handlert &message_handler,
  int grammar,
  int mode)
{
  ansi_c_parser.clear();
  ansi_c_parser.filename=filename;
  ansi_c_parser.function=irep_idt();
  ansi_c_parser.in=&in;
  ansi_c_parser.set_message_handler(&message_handler);
  ansi_c_parser.grammar=grammar;
  ansi_c_parser.mode=mode;
  ansi_c_scanner_init();
}

// Clears the global parser and lets go of the stream and the handler
// of the last parse, which belong to the caller.
static void end_parse()
{
  ansi_c_parser.clear();
  ansi_c_parser.in=nullptr;
  ansi_c_parser.set_message_handler(nullptr);
}

bool ansi_c_languaget::to_expr(const std::string &code, const std::string &, exprt &expr,
                               message_handlert &message_handler, const namespacet &ns)
{
  expr.make_nil();

  std::istringstream in(code);
  start_parse(in, irep_idt(), message_handler, ansi_c_parsert::EXPRESSION, ansi_c_parsert::GCC);

  bool result=ansi_c_parser.parse() || ansi_c_parser.parse_tree.items.empty();

  if(!result)
  {
    // the first item holds the parsed expression
    expr.swap(ansi_c_parser.parse_tree.items.front());
    result=ansi_c_convert(expr, "", message_handler) || ansi_c_typecheck(expr, message_handler, ns);
  }

  end_parse();
  return result;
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
