/*******************************************************************\
 The base of the type checkers.
\*******************************************************************/
#include "typecheck.h"

bool typecheckt::typecheck_main()
{
  return report_exceptions(*this, [this] { typecheck(); });
}
