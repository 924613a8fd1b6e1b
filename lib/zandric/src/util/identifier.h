/*******************************************************************\
 Qualified identifiers: components separated by "::".
\*******************************************************************/
#ifndef ZANDRIC_UTIL_IDENTIFIER_H
#define ZANDRIC_UTIL_IDENTIFIER_H

#include <string>
#include <vector>

class identifiert
{
public:
  typedef std::vector<std::string> componentst;
  componentst components;

  identifiert() { }
  explicit identifiert(const std::string &s) { parse(s); }

  // Appends the components of s; the list is not cleared first.
  void parse(const std::string &s);
  std::string as_string() const;
};

#endif
