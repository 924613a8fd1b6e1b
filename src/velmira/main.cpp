/*******************************************************************\
 The velmira command: the driver is built from the command line and
 runs; an error that ends the run is printed as "error: " and its text
 on standard error, with exit status 1.
\*******************************************************************/
#include <algorithm>
#include <iostream>
#include <string>

#include <util/aborting_error.h>
#include <util/line_tracker.h>
#include <util/meta_string.h>
#include <util/safe_output.h>
#include <util/signal_catcher.h>

#include <velmira/base/velmira.h>

namespace
{

// An argument as the report shows it: a control character (a line end
// above all, which would make a line of its own) and the backslash in C's
// escapes, every other character as it is.
std::string shown_argument(const std::string &argument)
{
  std::string shown;
  for(char c : argument)
  {
    const unsigned char u = static_cast<unsigned char>(c);
    if(u < 32 || u == 127 || c == '\\')
      MetaChar(shown, c, true);
    else
      shown += c;
  }
  return shown;
}

}

int main(int argc, const char **argv)
{
  fail_writes_beyond_file_size_limit();
  // an interrupted run leaves no temporary file of its outputs
  install_signal_catcher();
  // the messages and the report begin their lines after the diagnostics
  // that leave one open
  const tracked_linest standard_output(std::cout);
  const int result = run_reporting_errors(
    [argc, argv]()
    {
      // Recursion is unrolled to few levels first, and to more only where
      // the run's game reaches a call below them: the levels no run takes
      // cost every pass of the abstraction. After a game at d levels that
      // reached one, the runs at d + 1 up to 2d levels go on to one level
      // more before their game while the analysis of the program's values
      // reaches a call below them: the first that it shows needs no more
      // plays its game.
      for(unsigned depth = 2, probe = 0;;)
      {
        velmira::velmirat driver(argc, argv);
        driver.recursion_depth = std::min(depth, driver.options.limits.recursion_depth);
        driver.recursion_probe_depth = probe;

        // the command as typed, for the report of an experiment
        if(driver.options.experiment_file)
          for(int i = 0; i < argc; i++)
            driver.experiment_command += shown_argument(argv[i]) + " ";

        const int status = driver.run();
        // what was written to the file of -e decides the status as well
        driver.close_experiment_stream();
        if(!driver.deeper_recursion)
          return status;
        if(driver.next_recursion_depth == 0)
          probe = 2 * depth;
        depth++;
      }
    });
  // a report that standard output could not take is lost: the run failed
  std::cout.flush();
  if(!std::cout)
  {
    std::cerr << "error: failed to write standard output" << std::endl;
    return 1;
  }
  return result;
}
