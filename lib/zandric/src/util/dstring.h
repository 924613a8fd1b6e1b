/*******************************************************************\
 Interned strings: a name is a number into the global string table,
 so equality, ordering and hashing of names are integer operations.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_DSTRING_H
#define ZANDRIC_UTIL_DSTRING_H

#include <cstring>
#include <iosfwd>
#include <string>

#include "string_container.h"

class dstring
{
public:
  dstring(): no(0) { }
  // NOLINTNEXTLINE(google-explicit-constructor): names are written as literals
  dstring(const char *s): no(string_container.get(s)) { }
  // NOLINTNEXTLINE(google-explicit-constructor)
  dstring(const std::string &s): no(string_container.get(s)) { }

  bool empty() const { return no == 0; }

  const std::string &as_string() const { return string_container.get_string(no); }
  const char *c_str() const { return string_container.c_str(no); }
  std::size_t size() const { return as_string().size(); }

  // Compares the stored text with a NUL-terminated text; interns nothing.
  bool operator==(const char *s) const { return std::strcmp(c_str(), s) == 0; }
  bool operator!=(const char *s) const { return !(*this == s); }
  bool operator==(const std::string &s) const { return as_string() == s; }
  bool operator!=(const std::string &s) const { return as_string() != s; }

  bool operator==(const dstring &b) const { return no == b.no; }
  bool operator!=(const dstring &b) const { return no != b.no; }
  // Order of first interning, not alphabetical order.
  bool operator<(const dstring &b) const { return no < b.no; }

  unsigned get_no() const { return no; }
  std::size_t hash() const { return no; }

  void clear() { no = 0; }
  void swap(dstring &b)
  {
    unsigned t = no;
    no = b.no;
    b.no = t;
  }

private:
  unsigned no;
};

typedef dstring irep_idt;
typedef dstring irep_namet;

struct dstring_hash
{
  std::size_t operator()(const dstring &s) const { return s.hash(); }
};

std::ostream &operator<<(std::ostream &out, const dstring &s);

inline std::string operator+(const std::string &a, const dstring &b)
{
  return a + b.as_string();
}
inline std::string operator+(const dstring &a, const std::string &b)
{
  return a.as_string() + b;
}
inline std::string operator+(const char *a, const dstring &b)
{
  return a + b.as_string();
}
inline std::string operator+(const dstring &a, const char *b)
{
  return a.as_string() + b;
}

#endif
