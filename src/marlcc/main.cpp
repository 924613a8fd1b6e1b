/*******************************************************************\
 The marlcc command.
\*******************************************************************/
#include <util/aborting_error.h>
#include <util/safe_output.h>

#include "marlcc.h"

int main(int argc, const char **argv)
{
  fail_writes_beyond_file_size_limit();
  return run_reporting_errors(
    [&]()
    {
      marlcc_message_handlert message_handler;
      return marlcc_main(argc, argv, message_handler);
    });
}
