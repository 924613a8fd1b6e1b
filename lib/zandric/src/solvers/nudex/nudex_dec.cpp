/*******************************************************************\
 The nudex decision procedure.
\*******************************************************************/
#include "nudex_dec.h"

#include <solvers/cvc/text_dec.h>

decision_proceduret::resultt nudex_dect::dec_solve()
{
  end_text_query(query_stream);
  post_process();
  run_text_tool(*this, "nudexl", *this);
  return read_nudex_result();
}

decision_proceduret::resultt nudex_dect::read_nudex_result()
{
  // the table covers every name, up to the highest
  return read_text_answer(answer_file_name, nudex_prop, *this);
}
