/*******************************************************************\
 The base of the type checkers.
\*******************************************************************/
#include "typecheck.h"

bool typecheckt::typecheck_main()
{
  try
  {
    typecheck();
  }
  catch(int)
  {
    // the checker composed its message in text_stream
    error();
  }
  catch(const char *e)
  {
    send_msg(1, e);
  }
  catch(const std::string &e)
  {
    send_msg(1, e);
  }

  return had_error;
}
