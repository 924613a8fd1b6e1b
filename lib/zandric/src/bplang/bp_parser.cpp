/*******************************************************************\
 The state of the boolean-program parser.
\*******************************************************************/
#include "bp_parser.h"

// Holds the one global parser state, through which syntax errors are reported and the grammar's
// nonzero result becomes true.
bp_parsert bp_parser;

int yybperror(const std::string &message)
{
  bp_parser.parse_error(message, yybptext == nullptr ? "" : yybptext);
  return 0;
}

bool bp_parsert::parse()
{
  return yybpparse() != 0;
}
