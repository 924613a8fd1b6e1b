/*******************************************************************\
 The velmira command: the driver is built from the command line and
 runs; an error that ends the run is printed as "error: " and its text
 on standard error, with exit status 1.
\*******************************************************************/
#include <string>

#include <util/aborting_error.h>

#include <velmira/base/velmira.h>

int main(int argc, const char **argv)
{
  return run_reporting_errors(
    [argc, argv]()
    {
      velmira::velmirat driver(argc, argv);

      // the command as typed, for the report of an experiment
      if(driver.cmdline.isset('e'))
        for(int i = 0; i < argc; i++)
          driver.experiment_command += std::string(argv[i]) + " ";

      const int status = driver.run();
      // what was written to the file of -e decides the status as well
      driver.close_experiment_stream();
      return status;
    });
}
