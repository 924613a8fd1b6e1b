/*******************************************************************\
 The command line: the argument vector split into declared options
 and plain arguments, guided by an option string such as
 "b:v(help)(bound):" (a letter or a parenthesised long name, a
 colon for an option that takes a value).
\*******************************************************************/
#ifndef ZANDRIC_UTIL_CMDLINE_H
#define ZANDRIC_UTIL_CMDLINE_H

#include <list>
#include <string>
#include <vector>

class cmdlinet
{
public:
  cmdlinet(): strict(false) { }

  // false on success, true when a value is missing (parsing stops at that
  // option, which missing_value then holds as it was given); an argument
  // that names no declared option throws "unknown option '<argument>'"
  bool parse(int argc, const char **argv, const char *optstring);
  bool parse(int argc, char **argv, const char *optstring)
  {
    return parse(argc, const_cast<const char **>(argv), optstring);
  }

  void clear();
  void set_strict(bool _strict) { strict = _strict; }

  bool isset(char option) const;
  bool isset(const char *option) const;

  const char *getval(char option) const;
  const char *getval(const char *option) const;

  const std::list<std::string> &get_values(char option) const;
  const std::list<std::string> &get_values(const char *option) const;

  int getoptnr(char option) const;
  int getoptnr(const char *option) const;

  struct optiont
  {
    bool given;
    bool has_value;
    bool is_long;
    char letter;
    std::string long_name;
    std::list<std::string> values;

    optiont(): given(false), has_value(false), is_long(false), letter(0) { }
  };

  typedef std::vector<std::string> argst;

  cmdlinet(const cmdlinet &other):
      strict(other.strict), args(other.args), arguments(args), options(other.options),
      missing_value(other.missing_value)
  {
  }

  cmdlinet &operator=(const cmdlinet &other)
  {
    strict = other.strict;
    args = other.args;
    options = other.options;
    missing_value = other.missing_value;
    return *this;
  }

protected:
  bool strict;

public:
  argst args;              // the plain arguments, in the order given
  argst &arguments = args; // the same vector, by its long name
  std::vector<optiont> options;
  // the option whose value is missing, "" when none is
  std::string missing_value;

protected:
  void parse_spec(const char *optstring);
};

#endif
