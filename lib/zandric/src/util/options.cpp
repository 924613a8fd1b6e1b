/*******************************************************************\
 Named option values.
\*******************************************************************/
#include "options.h"

#include <cstdlib>

#include "i2string.h"

// Keeps option values as text in one map: the typed setters convert and pass on to the virtual
// string setter, the one place that writes. Reads convert the text back on demand.
const std::string optionst::get_option(const std::string &option) const
{
  option_mapt::const_iterator it = option_map.find(option);
  if(it == option_map.end())
    return std::string();
  return it->second;
}

bool optionst::get_bool_option(const std::string &option) const
{
  const std::string value = get_option(option);
  // "12x" reads as 12 and so true; "true" or an unset option reads as 0, false.
  return std::strtol(value.c_str(), nullptr, 10) != 0;
}

void optionst::set_option(const std::string &option, bool value)
{
  set_option(option, std::string(value ? "1" : "0"));
}

void optionst::set_option(const std::string &option, const char *value)
{
  // The explicit std::string picks the other overload; passing value itself would recurse forever.
  set_option(option, std::string(value));
}

void optionst::set_option(const std::string &option, int value)
{
  set_option(option, i2string(value));
}

void optionst::set_option(const std::string &option, const std::string &value)
{
  option_map[option] = value;
}
