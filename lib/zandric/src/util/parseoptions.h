/*******************************************************************\
 The base of the command-line programs: parses the argument vector
 (the options ?, h, b: and --help come first) and runs the program
 with the usual help and usage-error handling.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_PARSEOPTIONS_H
#define ZANDRIC_UTIL_PARSEOPTIONS_H

#include "cmdline.h"

class parseoptions_baset
{
public:
  // an unknown option throws the command line's runtime error
  parseoptions_baset(const std::string &optstring, int argc, const char **argv);
  parseoptions_baset(const std::string &optstring, int argc, char **argv):
      parseoptions_baset(optstring, argc, const_cast<const char **>(argv))
  {
  }

  cmdlinet cmdline;

  virtual void help() { }
  virtual void usage_error();

  // the program itself
  virtual int execute() = 0;

  // 64 after a failed parse, 0 after help, otherwise execute()'s result
  virtual int main();

  virtual ~parseoptions_baset() { }

protected:
  bool parse_failed;
};

#endif
