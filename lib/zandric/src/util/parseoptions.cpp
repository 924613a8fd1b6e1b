/*******************************************************************\
 The base of the command-line programs.
\*******************************************************************/
#include "parseoptions.h"

#include <iostream>

#include "signal_catcher.h"

// Parses the command line on construction but only records a failure; main() acts on it later,
// when the derived class's virtual help and execute can be reached.
parseoptions_baset::parseoptions_baset(const std::string &optstring, int argc, const char **argv)
{
  std::string spec = "?hb:(help)" + optstring;
  parse_failed = cmdline.parse(argc, argv, spec.c_str());
}

void parseoptions_baset::usage_error()
{
  std::cerr << "Usage error!\n\n";
  help();
}

int parseoptions_baset::main()
{
  if(parse_failed)
  {
    usage_error();
    return 64;
  }

  if(cmdline.isset('?') || cmdline.isset('h') || cmdline.isset("help"))
  {
    help();
    return 0;
  }

  // Reached only when the program really runs, not for usage errors or help.
  install_signal_catcher();

  return execute();
}
