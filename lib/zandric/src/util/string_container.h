/*******************************************************************\
 The global table of interned texts. Every text ever interned is kept
 once, for the whole run, and numbered in the order of first interning;
 "" is number 0.
\*******************************************************************/
#ifndef ZANDRIC_UTIL_STRING_CONTAINER_H
#define ZANDRIC_UTIL_STRING_CONTAINER_H

#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "string_hash.h"

// A key of the string table: the first character and the length.
struct string_ptrt
{
  const char *s;
  unsigned len;

  explicit string_ptrt(const char *_s): s(_s), len(static_cast<unsigned>(std::strlen(_s))) { }
  explicit string_ptrt(const std::string &_s): s(_s.data()), len(static_cast<unsigned>(_s.size()))
  {
  }
};

bool operator==(const string_ptrt &a, const string_ptrt &b);

// Hashes the key's characters up to its first NUL.
struct string_ptr_hash
{
  std::size_t operator()(const string_ptrt &s) const { return hash_string(s.s); }
};

class string_containert
{
public:
  string_containert();

  unsigned get(const char *s) { return get(string_ptrt(s)); }
  unsigned get(const std::string &s) { return get(string_ptrt(s)); }

  const std::string &get_string(unsigned no) const { return *string_vector[no]; }
  const char *c_str(unsigned no) const { return string_vector[no]->c_str(); }

  std::size_t size() const { return string_vector.size(); }

private:
  unsigned get(const string_ptrt &key);

  typedef std::unordered_map<string_ptrt, unsigned, string_ptr_hash> hash_tablet;
  hash_tablet hash_table;
  // A deque never moves its elements, so the stored texts keep their
  // addresses for the whole run.
  std::deque<std::string> string_list;
  std::vector<const std::string *> string_vector;
};

// The one table of the process. It is set up before any other global
// object of the framework, so static names may be interned safely.
extern string_containert string_container;

#endif
