/*******************************************************************\
 The spellings of the CVC Lite converter.
\*******************************************************************/
#include "cvc_conv.h"

namespace
{

// The values are matched to the fields of text_conv_dialectt by position, so their order must
// follow that struct; a swapped pair of strings or flags would still compile.
const text_conv_dialectt cvc_conv_dialect = {
  "convert_cvc_expr", "%% ", "ASSERT ",       "NOT (", "BOOLEAN", "INT", "BITVECTOR(", "BITVECTOR(",
  "BITVECTOR(",       ")",   "BITVECTOR(32)", true,    true,      false, false,
};

}

cvc_convt::cvc_convt(std::ostream &_out):
    cvc_prop_wrappert(_out), text_convt(cvc_prop, cvc_conv_dialect)
{
}
