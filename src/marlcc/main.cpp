/*******************************************************************\
 The marlcc command.
\*******************************************************************/
#include <util/aborting_error.h>
#include <util/safe_output.h>
#include <util/signal_catcher.h>

#include "marlcc.h"

int main(int argc, const char **argv)
{
  fail_writes_beyond_file_size_limit();
  // an interrupted run leaves no temporary file of its output
  install_signal_catcher();
  return run_reporting_errors(
    [&]()
    {
      marlcc_message_handlert message_handler;
      return marlcc_main(argc, argv, message_handler);
    });
}
