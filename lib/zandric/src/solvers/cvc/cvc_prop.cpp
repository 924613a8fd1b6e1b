/*******************************************************************\
 The spellings of the CVC Lite literal writer.
\*******************************************************************/
#include "cvc_prop.h"

namespace
{

// Values are matched to the fields by position. In the gate patterns %a and %b stand for the
// inputs and %o for the output literal.
const text_prop_dialectt cvc_prop_dialect = {
  "CVC",
  "BOOLEAN",
  "%% ",
  "ASSERT ",
  "QUERY FALSE;",
  0,
  0,
  true,
  " AND ",
  " OR ",
  "%a XOR %b",
  "(%a AND %b) <=> %o",
  "(%a OR %b) <=> %o",
  "(%a XOR %b) <=> %o",
  "(NOT (%a AND %b)) <=> %o",
  "(NOT (%a OR %b)) <=> %o",
  "(%a <=> %b) <=> %o",
  "(%a => %b) <=> %o",
};

}

cvc_propt::cvc_propt(std::ostream &_out): text_propt(_out, cvc_prop_dialect)
{
}
