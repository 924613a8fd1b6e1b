/*******************************************************************\
 The spellings of the nudex literal writer.
\*******************************************************************/
#include "nudex_prop.h"

#include <ostream>

namespace
{

const text_prop_dialectt nudex_prop_dialect = {
  "NUDEX",
  "boolean",
  "// ",
  "AXIOM ",
  "THEOREM false;",
  1,
  1,
  false,
  " & ",
  " | ",
  "!(%a <-> %b)",
  "(%a & %b) <=> %o",
  "(%a | %b) <=> %o",
  "(%a <=> %b) <=> !%o",
  "(%a & %b) <=> !%o",
  "(%a | %b) <=> !%o",
  "(%a <=> %b) <=> %o",
  "(%a => %b) <=> %o",
};

}

nudex_propt::nudex_propt(std::ostream &_out): text_propt(_out, nudex_prop_dialect)
{
}

void nudex_propt::finish()
{
  out_stream << "THEOREM false;";
  line_end();
}
