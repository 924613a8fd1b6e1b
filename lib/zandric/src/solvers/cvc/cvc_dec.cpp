/*******************************************************************\
 The CVC Lite decision procedure.
\*******************************************************************/
#include "cvc_dec.h"

#include "text_dec.h"

// Ends the query, runs cvcl and only then reads the answer file, since the verdict does not exist
// before the tool has run.
decision_proceduret::resultt cvc_dect::dec_solve()
{
  end_text_query(query_stream);
  post_process();
  run_text_tool(*this, "cvcl", *this);
  return read_cvcl_result();
}

decision_proceduret::resultt cvc_dect::read_cvcl_result()
{
  return read_text_answer(answer_file_name, cvc_prop, *this);
}
