/*******************************************************************\
 The transfer of a value set along one control-flow edge.
\*******************************************************************/
#include "value_set_domain.h"

#include <cassert>

void value_set_domaint::transform(const namespacet &ns, locationt from, locationt to)
{
  switch(from->type)
  {
  case OTHER:
  case RETURN:
  case ASSIGN: value_set.apply_code(to_code(from->code), ns); break;

  case END_FUNCTION: value_set.do_end_function(get_return_lhs(to), ns); break;

  case FUNCTION_CALL:
  {
    // to is the first instruction of the called body
    const code_function_callt &call = to_code_function_call(to_code(from->code));
    value_set.do_function_call(to->function, call.arguments(), ns);
    break;
  }

  default:
    // guards do not refine value sets
    break;
  }
}
