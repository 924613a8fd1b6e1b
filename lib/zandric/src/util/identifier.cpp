#include "identifier.h"

void identifiert::parse(const std::string &s)
{
  std::string component;
  std::size_t i = 0;
  const std::size_t n = s.size();

  while(i < n)
  {
    // the character after the last one reads as the terminating NUL,
    // so a single trailing ':' is an ordinary character
    while(true)
    {
      if(s[i] == ':' && i + 1 < n && s[i + 1] == ':')
      {
        i += 2;
        break;
      }
      component += s[i];
      i++;
      if(i >= n)
        break;
    }
    components.push_back(component);
    component.clear();
  }
}

std::string identifiert::as_string() const
{
  std::string result;
  for(componentst::const_iterator it = components.begin(); it != components.end(); it++)
  {
    if(it != components.begin())
      result += "::";
    result += *it;
  }
  return result;
}
