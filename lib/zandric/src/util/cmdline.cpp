/*******************************************************************\
 The command line.
\*******************************************************************/
#include "cmdline.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

// The strict setting survives, so it may be chosen before parse, which calls this.
void cmdlinet::clear()
{
  args.clear();
  options.clear();
  missing_value.clear();
}

// The result is an index into options, good until the next clear or parse. If a letter is declared
// twice, the first declaration is found.
int cmdlinet::getoptnr(char option) const
{
  for(std::size_t i = 0; i < options.size(); i++)
    if(options[i].letter == option)
      return static_cast<int>(i);
  return -1;
}

int cmdlinet::getoptnr(const char *option) const
{
  for(std::size_t i = 0; i < options.size(); i++)
    if(options[i].long_name == option)
      return static_cast<int>(i);
  return -1;
}

// the lookups by letter and by name share these two
static bool option_given(const std::vector<cmdlinet::optiont> &options, int optnr, bool strict,
                         const std::string &option)
{
  // Strict mode objects only to undeclared options; a declared option that was not given is simply
  // false.
  if(optnr < 0)
  {
    if(strict)
      throw std::runtime_error("unknown option '" + option + "'");
    return false;
  }
  return options[optnr].given;
}

static const char *option_value(const std::vector<cmdlinet::optiont> &options, int optnr,
                                bool strict, const std::string &option)
{
  // Unlike option_given, strict mode here also throws for a declared option without a value.
  if(optnr < 0 || options[optnr].values.empty())
  {
    if(strict)
      throw std::runtime_error("unable to retrieve value for option '" + option + "'");
    return nullptr;
  }
  // The first value wins: "-b 1 -b 2" gives "1", and get_values has both. The pointer refers into
  // options and ends with the next clear or parse.
  return options[optnr].values.front().c_str();
}

bool cmdlinet::isset(char option) const
{
  return option_given(options, getoptnr(option), strict, std::string(1, option));
}

bool cmdlinet::isset(const char *option) const
{
  return option_given(options, getoptnr(option), strict, option);
}

const char *cmdlinet::getval(char option) const
{
  return option_value(options, getoptnr(option), strict, std::string(1, option));
}

const char *cmdlinet::getval(const char *option) const
{
  return option_value(options, getoptnr(option), strict, option);
}

const std::list<std::string> &cmdlinet::get_values(char option) const
{
  int i = getoptnr(option);
  // The option must be declared, whatever the strict setting. One that is declared but not given
  // yields an empty list.
  assert(i >= 0);
  return options[i].values;
}

const std::list<std::string> &cmdlinet::get_values(const char *option) const
{
  int i = getoptnr(option);
  assert(i >= 0);
  return options[i].values;
}

// Appends one entry per declaration: "b:v(help)" gives b with a value, v without one and the long
// name help.
void cmdlinet::parse_spec(const char *optstring)
{
  while(*optstring != 0)
  {
    optiont option;

    // An option's own colon is consumed at the end of its round, so a colon seen here belongs to
    // no option, as in ":b" or "b::".
    if(*optstring == ':')
    {
      std::cerr << "cmdlinet::parse: Invalid option string" << std::endl;
      abort();
    }

    if(*optstring == '(')
    {
      option.is_long = true;
      optstring++;
      const char *end = std::strchr(optstring, ')');
      // Without a closing parenthesis the rest of the string is the name.
      if(end == nullptr)
      {
        option.long_name = optstring;
        optstring += std::strlen(optstring);
      }
      else
      {
        option.long_name = std::string(optstring, end);
        optstring = end + 1;
      }
    }
    else
    {
      option.letter = *optstring;
      optstring++;
    }

    if(*optstring == ':')
    {
      option.has_value = true;
      optstring++;
    }

    options.push_back(option);
  }
}

bool cmdlinet::parse(int argc, const char **argv, const char *optstring)
{
  // Clearing comes first because parse_spec appends to options, and the second parse would
  // otherwise keep the first one's declarations and values.
  clear();
  parse_spec(optstring);

  bool options_ended = false;

  // Starts at 1 to skip the program name.
  for(int i = 1; i < argc; i++)
  {
    const char *arg = argv[i];

    // a lone dash is a plain argument (commonly standard input), and
    // everything after a lone "--" is a plain argument
    if(options_ended || arg[0] != '-' || arg[1] == 0)
    {
      args.push_back(arg);
      continue;
    }

    if(arg[1] == '-' && arg[2] == 0)
    {
      options_ended = true;
      continue;
    }

    int optnr;
    // The whole rest after "--" is the name, so "--bound=5" looks for an option called "bound=5";
    // the value belongs in the next argument.
    if(arg[1] == '-')
      optnr = getoptnr(arg + 2);
    else
      optnr = getoptnr(arg[1]);

    // also the long options have the letter NUL and the letter
    // options the empty name; neither can match here, as "-" and
    // "--" were taken above
    if(optnr < 0)
      throw std::runtime_error(std::string("unknown option '") + arg + "'");

    optiont &option = options[optnr];
    option.given = true;

    if(option.has_value)
    {
      // A letter option takes its value attached, "-b5", or from the next argument, "-b 5"; a long
      // option only from the next.
      if(std::strlen(arg) == 2 || option.is_long)
      {
        // A next argument starting with a dash counts as a missing value, so "-b -5" fails while
        // "-b-5" gives "-5".
        if(i + 1 >= argc || argv[i + 1][0] == '-')
        {
          missing_value = arg;
          return true;
        }
        i++;
        option.values.push_back(argv[i]);
      }
      else
        option.values.push_back(arg + 2);
    }
  }

  return false;
}
