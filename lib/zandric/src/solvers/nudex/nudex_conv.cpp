/*******************************************************************\
 The spellings of the nudex converter.
\*******************************************************************/
#include "nudex_conv.h"

#include <ostream>

namespace
{

const text_conv_dialectt nudex_conv_dialect = {
  "convert_nudex_expr",
  "// ",
  "AXIOM ",
  "! (",
  "boolean",
  "int",
  "signed[",
  "unsigned[",
  "bv[",
  "]",
  "SIGNED [32]",
  false,
  false,
  true,
  true,
};

}

nudex_convt::nudex_convt(std::ostream &_out):
    nudex_prop_wrappert(_out), text_convt(nudex_prop, nudex_conv_dialect)
{
}

void nudex_convt::tie(literalt l, const exprt &expr)
{
  out << "ASSERT " << nudex_propt::nudex_literal(l) << " <=> (";
  if((expr.id() == "=" || expr.id() == "notequal") && expr.operands().size() == 2)
  {
    convert_expr(expr.op0());
    out << (expr.id() == "=" ? "=" : "/=");
    convert_expr(expr.op1());
  }
  else
    convert_expr(expr);
  out << ");";
  line_end();
}
