#include "location.h"

#include <ostream>

std::string locationt::as_string() const
{
  static const char *const parts[][2] = {
    {"file", "file "}, {"line", "line "}, {"column", "column "}, {"function", "function "}};

  std::string result;
  for(const auto &part : parts)
  {
    const irep_idt &text = get(part[0]);
    if(text.empty())
      continue;
    // The space goes only between entries, so the text never starts with one.
    if(!result.empty())
      result += ' ';
    result += part[1];
    result += text.as_string();
  }
  return result;
}

std::ostream &operator<<(std::ostream &out, const locationt &location)
{
  if(location.is_nil())
    return out;
  return out << location.as_string();
}
