/*******************************************************************\
 Named option values, all stored as text: booleans as "1" and "0",
 numbers in decimal.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_OPTIONS_H
#define ZANDRIC_UTIL_OPTIONS_H

#include <map>
#include <string>

class optionst
{
public:
  // the stored text, empty when never set
  virtual const std::string get_option(const std::string &option) const;
  // the leading decimal number of the text is not 0
  virtual bool get_bool_option(const std::string &option) const;

  // these go through the string setter
  virtual void set_option(const std::string &option, bool value);
  virtual void set_option(const std::string &option, const char *value);
  virtual void set_option(const std::string &option, int value);
  virtual void set_option(const std::string &option, const std::string &value);

  virtual ~optionst() { }

  typedef std::map<std::string, std::string> option_mapt;
  option_mapt option_map;
};

#endif
