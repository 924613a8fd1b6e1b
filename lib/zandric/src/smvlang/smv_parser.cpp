/*******************************************************************\
 The state of the SMV parser.
\*******************************************************************/
#include "smv_parser.h"

// Holds the one global parser and links it to the generated grammar, turning a nonzero result into
// true and messages into parse errors.
smv_parsert smv_parser;

int yysmverror(const std::string &message)
{
  smv_parser.parse_error(message, yysmvtext == nullptr ? "" : yysmvtext);
  return 0;
}

bool smv_parsert::parse()
{
  return yysmvparse() != 0;
}

std::string smv_module_symbol(const std::string &name)
{
  return "smv::" + name;
}
